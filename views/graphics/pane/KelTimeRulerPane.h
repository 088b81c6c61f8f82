#pragma once
// The time ruler above the graphics track pane: a 27-pixel strip with the time labels, the play marker,
// the current-time marker and the document's time marks. It keeps which marks are selected (never
// stored in the document), seeks the player from a click and deletes the selected marks on Delete.
// Coordinates are the pane's horizontally and from the ruler's top vertically.

#include "core/KelOwnerLink.h"
#include "core/timescale/KelTrackChartRow.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KelDataRoot;
class KelGraphicsPaneHost;

class KelTimeRulerPane : public KelTrackChartRow, public KelOwnerLink {
public:
    static constexpr int kHeight = 27;

    KelTimeRulerPane(KelDataRoot* root, KelGraphicsPaneHost* host) : m_root(root), m_host(host) {}

    KelRowRect CalcLayout();

    // Where a marker of the time sits: 7 by 12 at the strip's foot.
    KelRowRect GetMarkRect(std::int64_t time) const;

    struct Label {
        int x = 0; // the label's centre
        std::string text;
    };
    // The millisecond mode's second labels between two pane x.
    std::vector<Label> GetSecondLabels(int left, int right) const;

    // A label of tick mode at a beat: its measure number (n + 1, every 2 x tick spacing measures) and,
    // at 0 and where the time signature changes, the signature as a fraction, centred left of the
    // number by the number's width.
    struct MeasureLabel {
        int x = 0;
        std::string number; // empty: no number here
        bool fraction = false;
        int fractionX = 0; // the fraction's centre
        std::string numerator;
        std::string denominator;
    };
    // Between two pane x; `numberWidth` measures a number in the label font.
    std::vector<MeasureLabel>
    GetMeasureLabels(int left, int right, const std::function<int(const std::string&)>& numberWidth) const;

    // A click seeks the player (never while it plays) to the time rounded down to 100 ms, or to its
    // beat's start in tick mode.
    std::int64_t GetSeekTimeAt(int x) const;
    void SeekToPixel(int x);
    std::int64_t GetPlayMarker() const { return m_playMarker; }
    void SetPlayMarkerTime(std::int64_t time);

    // Time marks: the last at the point is hit; Ctrl on a selected mark leaves none selected.
    bool SelectMarkAt(int flags, int x, int y);
    void ClearMarkSelection();
    // The time of the last mark at the point, -1 when none.
    std::int64_t GetMarkAt(int x, int y) const;
    bool IsMarkSelected(std::uint32_t time) const;
    // The document's marks in list order (none without a data root).
    const std::vector<std::uint32_t>& GetMarks() const;
    const std::vector<std::uint32_t>& GetSelectedMarks() const { return m_selected; }
    // Delete removes the selected marks from the document; true when one went.
    bool OnKeyDown(int key);
    void RemoveMark(std::uint32_t time);
    void InvalidateMark(std::int64_t time);

    // What the ruler's tooltip says while a press in it is pending.
    static const char* GetToolTipText() { return "Underconstruction"; }

private:
    const std::vector<std::uint32_t>* Marks() const;
    // Whole beats of the tempo map at a time, and the time of a beat.
    std::int64_t TimeToBeatInt(std::int64_t time) const;
    std::int64_t BeatToTime(std::int64_t beat) const;

    KelDataRoot* m_root;
    KelGraphicsPaneHost* m_host;
    std::int64_t m_playMarker = 0;
    std::vector<std::uint32_t> m_selected;
};
