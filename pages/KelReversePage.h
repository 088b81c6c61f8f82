#pragma once
// The Color Blink tab of one event's sheet: the event alternates between its normal colours and its
// colours after wipe. The colour blink, the wipe and the wipe sequence exclude one another: switching
// one on (or showing its tab while it is on) switches the other two off.

#include "pages/KelEffectPage.h"

class KelReversePage : public KelEffectPage {
public:
    enum Field : std::size_t { kNormalTime, kWipedTime, kCount };

    KelReversePage();

    void SetLinkedPages(const KelSheetPages& pages) override;
    void LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block) override;
    void ApplyToEvent(KelEvent& event) override;
    bool OnSetActive() override;

protected:
    void AddBelowGroups(wxWindow* panel, wxSizer* top) override;
    void OnSwitchedOn() override;

private:
    KelEffectPage* m_changeColor = nullptr;
    KelEffectPage* m_wipeSequence = nullptr;
};

// The form of both Color Blink tabs, their labels from `textBase` + 1 on.
KelEffectForm KelMakeReverseForm(std::uint32_t textBase, bool threeState);
