#pragma once
// A drop-down list of colour swatches: each item's data is a colour value (0x00BBGGRR); the swatch fills
// the item less 4 pixels left and right and 2 at the bottom.

#include <wx/odcombo.h>

#include <cstdint>

class KelColorCombo : public wxOwnerDrawnComboBox {
public:
    KelColorCombo(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);

    void SetItemSize(int width, int height);
    int AppendColor(std::uint32_t color);
    std::uint32_t GetColorAt(int item) const;

    // How an item is drawn in a state: the item's rectangle filled with the highlight colour or the
    // background, the swatch rectangle, and whether the focus frame is drawn around it.
    struct DrawPlan {
        bool highlight = false;
        bool swatch = false;
        bool focusFrame = false;
        wxRect swatchRect;
    };
    static DrawPlan PlanItem(const wxRect& item, int index, bool selected, bool focused);

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;

private:
    int m_itemWidth;
    int m_itemHeight;
};
