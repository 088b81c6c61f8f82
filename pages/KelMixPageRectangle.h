#pragma once
// The Rectangle tab of the "Multiple Events" sheet: the width, the height and the colour of the
// selected rectangle events. A side shows where they agree and is written, on its own, once it holds a
// number; the colour is written while "Color" is checked.

#include "app/base/KelPropertyPage.h"
#include "app/colorsheet/KelColorField.h"
#include "pages/KelMixPage.h"
#include "pages/KelRectanglePage.h"

#include <cstdint>

class wxCheckBox;

class KelMixPageRectangle : public KelPropertyPage, public KelMixPage {
public:
    KelMixPageRectangle();

    void LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root, KelTrack* track) override;
    void ApplyToEvents(const std::vector<KelEvent*>& events) override;

    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    bool IsWidthDecided() const { return m_widthDecided; }
    bool IsHeightDecided() const { return m_heightDecided; }
    bool IsColorChecked() const { return m_colorCheck; }
    KelColorField& GetColorField() { return m_color; }

protected:
    void CreateControls(wxWindow* panel) override;

private:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    bool m_widthDecided = false;
    bool m_heightDecided = false;
    bool m_colorCheck = false;
    KelColorField m_color;
    KelRectangleSizeFields m_size;
    wxCheckBox* m_check = nullptr;
};
