#pragma once
// What the XV page and the audio page share: the score track's data root and time base, the start time
// with its rounding, offset and maximum, the start edit and its spin, the offered channels and their
// combo, and the changed flag that ">>" sets when the registration dialog reports changes.

#include "app/base/KelPropertyPage.h"

#include <cstdint>
#include <vector>

class KelDataRoot;
class KelNumEdit;
class KelScoreTrack;
class wxChoice;
class wxSpinButton;
class wxSpinEvent;
class wxWindow;

class KelSoundEventPage : public KelPropertyPage {
public:
    KelSoundEventPage(int dialogId, const wxString& tabLabel, bool uniqueChannels);

    void AddChannel(int channel);
    int GetChannelCount() const { return static_cast<int>(m_channels.size()); }
    const std::vector<int>& GetChannels() const { return m_channels; }

    std::int64_t GetStartTime() const { return m_start; }
    int GetChannel() const { return m_channel; }
    int GetIndex() const { return m_index; }
    bool IsChanged() const { return m_changed; }
    std::int64_t GetTimeBase() const { return m_base; }
    std::int64_t GetStartOffset() const { return m_offset; }
    std::int64_t GetMaximumStart() const { return m_maximum; }

protected:
    // Stores the track's root and time base (nothing for a null track).
    bool StoreContext(KelScoreTrack* track, std::int64_t start, int channel, int index);
    KelDataRoot* GetRoot() const { return m_root; }
    // The document's score track, null without one.
    KelScoreTrack* FindScoreTrack() const;

    // The start row and the channel row, laid on the panel by the page.
    wxWindow* MakeStartRow(wxWindow* panel);
    wxWindow* MakeChannelRow(wxWindow* panel, int comboId);
    wxChoice* GetChannelCombo() const { return m_combo; }
    KelNumEdit* GetStartEdit() const { return m_edit; }

    // Steps 1 to 3 of the first show: rounding, offset, spin.
    void InitStart();
    // The maximum from the play length, the edit's range, step and limit, and the start kept below it.
    void ApplyMaximum(std::int64_t playLength);
    void FillChannels();
    // The combo's selected channel, or the stored one without a selection.
    int SelectedChannel() const;
    void SetIndex(int index) { m_index = index; }
    void SetChanged() { m_changed = true; }
    void SetChannel(int channel) { m_channel = channel; }
    // Asked when the start edit loses the focus and when the page is left: whether the typed start is
    // taken (else the previous start is written back).
    virtual bool AcceptsStart(std::int64_t typed) = 0;
    void CheckStart();
    // The sheet's OK button.
    void EnableSheetOk(bool enable);

private:
    void OnSpin(wxSpinEvent& event);
    void ShowStart();

    KelDataRoot* m_root = nullptr;
    std::int64_t m_base = 4;
    std::int64_t m_start = 0;
    std::int64_t m_offset = 0;
    std::int64_t m_maximum = 0x1FFFFF;
    int m_index = -1;
    int m_channel = -1;
    bool m_uniqueChannels;
    bool m_changed = false;
    std::vector<int> m_channels;
    wxChoice* m_combo = nullptr;
    KelNumEdit* m_edit = nullptr;
    wxSpinButton* m_spin = nullptr;
};
