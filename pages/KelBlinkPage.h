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
