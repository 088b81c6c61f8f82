#pragma once
// The Color Blink tab of the "Multiple Events" sheet, over the selected text, bitmap and text block
// events. Switching it on switches the sheet's wipe and wipe sequence off.

#include "pages/KelMixEffectPage.h"

class KelMixPageReverse : public KelMixEffectPage {
public:
    enum Field : std::size_t { kNormalTime, kWipedTime, kCount };

    KelMixPageReverse();

    void SetLinkedPages(const KelMixSheetPages& pages) override;
    void ApplyToEvents(const std::vector<KelEvent*>& events) override;
    bool OnSetActive() override;

protected:
    void AddBelowGroups(wxWindow* panel, wxSizer* top) override;
    std::uint8_t ReadDesignation(const KelDisplayObject& object) const override;
    std::uint32_t ReadField(const KelDisplayObject& object, std::size_t field) const override;
    void OnSwitchedOn() override;

private:
    KelMixEffectPage* m_changeColor = nullptr;
    KelMixEffectPage* m_wipeSequence = nullptr;
};
