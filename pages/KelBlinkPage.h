#pragma once
// The Blink tab of one event's sheet: whether the event blinks, how long it is shown and hidden each
// time, and how many times.

#include "pages/KelEffectPage.h"

class KelBlinkPage : public KelEffectPage {
public:
    enum Field : std::size_t { kDisplayTime, kNonDisplayTime, kCount };

    KelBlinkPage();

    void LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block) override;
    void ApplyToEvent(KelEvent& event) override;
};

// The form of both Blink tabs, their labels from `textBase` + 1 on; the one event's times start at 100.
KelEffectForm KelMakeBlinkForm(std::uint32_t textBase, std::uint32_t minimum, bool threeState);
