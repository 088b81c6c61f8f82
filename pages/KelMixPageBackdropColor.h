#pragma once
// The Backdrop Color tab of the "Multiple Events" sheet: the one page that works on the selected
// backdrop colour entries rather than on events. Their common time shows (empty when they differ), and
// the colour is written only once "Backdrop color" is checked.

#include "app/base/KelPropertyPage.h"
#include "app/colorsheet/KelColorField.h"
#include "app/controls/KelTimeField.h"
#include "pages/KelMixPage.h"

#include <cstdint>

class wxCheckBox;

class KelMixPageBackdropColor : public KelPropertyPage, public KelMixPage {
public:
    KelMixPageBackdropColor();

    void BindSelection(const std::vector<KelTrackItem*>& items, KelDataRoot* root, KelTrack* track) override;
    void ApplyToItems(const std::vector<KelTrackItem*>& items) override;

    std::uint32_t GetTime() const { return m_time; }
    bool IsTimeDecided() const { return m_timeDecided; }
    bool IsColorChecked() const { return m_colorCheck; }
    KelColorField& GetColorField() { return m_color; }
    KelTimeField& GetTimeField() { return m_timeField; }

    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

protected:
    void CreateControls(wxWindow* panel) override;

private:
    void OnColorCheck(wxCommandEvent& event);

    std::uint32_t m_time = 0;
    bool m_timeDecided = false;
    bool m_colorCheck = false;
    KelTimeField m_timeField;
    wxCheckBox* m_check = nullptr;
    KelColorField m_color;
};
