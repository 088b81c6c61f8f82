#pragma once
// The Rectangle tab of a rectangle event's sheet: the rectangle's width, height and colour with the
// shared controls (parameter, transparency, time and display groups). The sheet's OK is on while both
// sides read as numbers other than 0. The Banner, Blink and Fade tabs keep the lifetime at or above their
// times; the Banner tab takes a parameter set's background colour, the rectangle keeps its own colour.

#include "app/colorsheet/KelColorField.h"
#include "pages/KelEventPage.h"
#include "pages/KelFirstPageControls.h"

#include <cstdint>
#include <memory>

class KelParameterBackgroundPartner;
class KelSpinBinding;

namespace KelRectangleIds {
constexpr int kWidth = 1131;
constexpr int kWidthSpin = 1137;
constexpr int kHeight = 1132;
constexpr int kHeightSpin = 1134;
constexpr int kColor = 1135;
constexpr int kColorButton = 1136;
constexpr int kMixColorCheck = 3505;
} // namespace KelRectangleIds

// The Size group of both Rectangle tabs: width and height, 1 to 319 in three characters, either may be
// left empty.
struct KelRectangleSizeFields {
    std::unique_ptr<KelSpinBinding> width;
    std::unique_ptr<KelSpinBinding> height;

    KelRectangleSizeFields();
    ~KelRectangleSizeFields();
    // The group with both fields, under the string of `labelBase` ("Size"), + 1 "Width", + 2 "Height".
    wxSizer* Create(wxWindow* panel, std::uint32_t labelBase);
    void SetRanges();
    // Each edit normalises its text (an empty one stays empty).
    void Normalize();
    bool AllowsOk() const;
};

class KelRectanglePage : public KelEventPage {
public:
    KelRectanglePage();
    ~KelRectanglePage() override;

    void SetLinkedPages(const KelSheetPages& pages) override;
    void LoadFromEvent(KelEvent& event, KelTrack& track, KelBlock* block) override;
    void ApplyToEvent(KelEvent& event) override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    KelColorField& GetColorField() { return m_color; }
    KelFirstPageControls& Shared() { return m_shared; }

protected:
    void CreateControls(wxWindow* panel) override;

private:
    KelFirstPageControls m_shared;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    KelColorField m_color;
    KelRectangleSizeFields m_size;
    KelParameterBackgroundPartner* m_banner = nullptr;
};
