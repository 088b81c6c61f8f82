#pragma once
// The piano roll's bar that chooses whose notes it shows: a strip of tabs, "ALL Score Tracks" and one
// per chart row of each score track that holds notes. Choosing a tab sets the piano roll's filter
// through the target the piano roll registers (none until it does).

#include "app/base/KelDialogBar.h"

#include <memory>
#include <vector>

class KelDataRoot;
class KelTabStrip;
class KelTrack;
class KelTrackChartLane;

// What the bar reaches of the lower right pane.
class KelPianoRollFilterTarget {
public:
    virtual ~KelPianoRollFilterTarget() = default;
    // 2 while the piano roll shows.
    virtual int GetDisplayKind() const = 0;
    // None for either means everything.
    virtual void SetFilter(KelTrack* track, KelTrackChartLane* row) = 0;
};

class KelScoreTrackSelectBar : public KelDialogBar {
public:
    static constexpr int kStripId = 1193;

    struct Entry {
        KelTrack* track = nullptr;
        KelTrackChartLane* row = nullptr;
    };

    KelScoreTrackSelectBar(wxWindow* parent, wxWindowID barId);
    ~KelScoreTrackSelectBar() override;

    static void SetFilterTarget(KelPianoRollFilterTarget* target);
    void FillEntries(KelDataRoot* root);
    // Fills the entries from the main window's active document.
    void Refresh();
    // The selected tab's place in the entries; 0 when none is selected.
    int GetSelectedIndex() const;
    // An index past the end selects entry 0.
    void SelectEntry(int index);
    const std::vector<std::unique_ptr<Entry>>& GetEntries() const { return m_entries; }
    KelTabStrip* GetStrip() const { return m_strip; }
    KelDataRoot* GetDataRoot() const { return m_root; }

private:
    // The entry's track and row as they are now: a row the track no longer holds (its rows were made
    // anew) gives "ALL Score Tracks".
    Entry Checked(const Entry* entry) const;
    void ApplyFilter(const Entry* entry);
    void OnTabChanged(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);

    KelTabStrip* m_strip = nullptr;
    KelDataRoot* m_root = nullptr;
    std::vector<std::unique_ptr<Entry>> m_entries;
};
