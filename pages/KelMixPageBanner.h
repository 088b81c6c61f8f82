#pragma once
// The Banner tab of the "Multiple Events" sheet, over the selected text, bitmap, image, rectangle and
// text block events: each value is shown where they agree and written where the author decides it; the
// style and direction behind their boxes, the turns three-state, and the backdrop colour (image and
// rectangle events only) behind "Background color". Off switches the banner off and leaves the rest.

#include "app/colorsheet/KelColorField.h"
#include "pages/KelBannerForm.h"
#include "pages/KelMixEffectPage.h"
#include "pages/KelMixParamColorsPartner.h"

#include <memory>

class KelSpinBinding;
class wxCheckBox;
class wxRadioButton;

class KelMixPageBanner : public KelMixEffectPage, public KelMixParamColorsPartner {
public:
    KelMixPageBanner();
    ~KelMixPageBanner() override;

    void LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root, KelTrack* track) override;
    void ApplyToEvents(const std::vector<KelEvent*>& events) override;

    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    // A parameter set taken on the Base tab: its background colour while the banner is on and the
    // backdrop colour decided.
    void TakeParamSetColors(const KelParamType& set) override;

    bool IsColorAvailable() const { return m_colorAvailable; }
    const KelMixValue<KelColorRef>& GetBackdropColor() const { return m_color; }
    const KelMixValue<int>& GetStartPosition() const { return m_start; }
    KelColorField& GetColorField() { return m_backdrop; }

protected:
    void AddOtherRow(wxWindow* panel, wxFlexGridSizer* grid, const KelEffectRow& row) override;
    std::uint8_t ReadDesignation(const KelDisplayObject& object) const override;
    std::uint32_t ReadField(const KelDisplayObject& object, std::size_t field) const override;
    void EnableOthers(bool enable) override;

private:
    void ReadOwnControls();
    void EnableChoices();

    KelMixValue<int> m_style;
    KelMixValue<int> m_direction;
    int m_turns[2] = {0, 0};
    KelMixValue<KelColorRef> m_color;
    bool m_colorAvailable = false;
    KelMixValue<int> m_start;
    KelColorField m_backdrop;
    wxCheckBox* m_styleCheck = nullptr;
    wxCheckBox* m_directionCheck = nullptr;
    wxCheckBox* m_colorCheck = nullptr;
    wxRadioButton* m_radios[4] = {};
    wxCheckBox* m_turnChecks[2] = {};
    std::unique_ptr<KelSpinBinding> m_startField;
};
