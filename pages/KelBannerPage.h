#pragma once
// The Banner tab of one event's sheet: the event scrolls through a window, horizontally or vertically,
// either way, turning at the ends or not, within the banner time. Image and rectangle events also have
// the backdrop colour behind the banner; for the others the swatch shows the button face and stays
// disabled. The banner time runs from 100 to the lifetime limit; a limit below 100 still leaves 100, so
// the main page keeps the lifetime at 100 or more while the banner is on.

#include "app/colorsheet/KelColorField.h"
#include "pages/KelBannerForm.h"
#include "pages/KelEffectPage.h"

#include <memory>

class KelSpinBinding;
class wxRadioButton;
class wxCheckBox;

class KelBannerPage : public KelEffectPage {
public:
    KelBannerPage();
    ~KelBannerPage() override;

    void LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block) override;
    void ApplyToEvent(KelEvent& event) override;
    // From the Image and Rectangle tabs when the author takes a parameter set's attributes.
    void SetParameterBackgroundColor(KelColorRef color) { m_backdrop.SetColor(color); }

    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    KelColorRef GetBackdropColor() const { return m_backdrop.GetColor(); }
    std::int32_t GetStartPosition() const { return m_start; }

protected:
    std::uint32_t AdjustLimit(std::uint32_t limit) const override;
    void AddOtherRow(wxWindow* panel, wxFlexGridSizer* grid, const KelEffectRow& row) override;
    void EnableOthers(bool enable) override;

private:
    bool HasBackdrop() const { return KelHasBannerBackdrop(m_kind); }

    std::uint32_t m_kind = 0;
    int m_style = -1;
    int m_direction = -1;
    bool m_turnPositive = false;
    bool m_turnNegative = false;
    std::int32_t m_start = 0;
    KelColorField m_backdrop;
    wxRadioButton* m_radios[4] = {};
    wxCheckBox* m_turns[2] = {};
    std::unique_ptr<KelSpinBinding> m_startField;
};
