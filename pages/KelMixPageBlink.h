#pragma once
// The Blink tab of the "Multiple Events" sheet, over the selected text, bitmap, image, rectangle and
// text block events.

#include "pages/KelMixEffectPage.h"

class KelMixPageBlink : public KelMixEffectPage {
public:
    enum Field : std::size_t { kDisplayTime, kNonDisplayTime, kCount };

    KelMixPageBlink();

    void ApplyToEvents(const std::vector<KelEvent*>& events) override;

protected:
    std::uint8_t ReadDesignation(const KelDisplayObject& object) const override;
    std::uint32_t ReadField(const KelDisplayObject& object, std::size_t field) const override;
};
