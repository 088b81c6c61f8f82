/*
 * Keeps each colour inside its item's client data pointer, so the list itself is the only store.
 * AppendColor writes the value and GetColorAt reads it back when OnDrawItem paints a row. PlanItem
 * decides what to draw without touching a device context, and OnDrawItem then carries out that
 * plan.
 */
#include "app/bars/KelColorCombo.h"

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>

namespace {

int MenuButtonSize()
{
    // The height of a menu-bar button stands for both sides; the toolkit knows no such width.
    const int size = wxSystemSettings::GetMetric(wxSYS_MENU_Y);
    return size > 0 ? size : 19;
}

wxColour FromColorRef(std::uint32_t c)
{
    // Red is the lowest byte here, unlike the Rgb of KelBarArt.cpp: 0x0000FF is pure red.
    return wxColour(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
}

} // namespace

KelColorCombo::KelColorCombo(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, pos, size, 0, nullptr, wxCB_READONLY),
      m_itemWidth(MenuButtonSize()), m_itemHeight(MenuButtonSize())
{
}

void KelColorCombo::SetItemSize(int width, int height)
{
    m_itemWidth = width;
    m_itemHeight = height;
}

int KelColorCombo::AppendColor(std::uint32_t color)
{
    return Append(wxString::Format("%06X", color),
                  reinterpret_cast<void*>(static_cast<std::uintptr_t>(color)));
}

std::uint32_t KelColorCombo::GetColorAt(int item) const
{
    // An index outside the list, such as -1 for no selection, gives 0, which cannot be told from
    // black.
    if (item < 0 || static_cast<unsigned int>(item) >= GetCount()) {
        return 0;
    }
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(GetClientData(item)));
}

KelColorCombo::DrawPlan KelColorCombo::PlanItem(const wxRect& item, int index, bool selected, bool focused)
{
    DrawPlan plan;
    // An item of 100 x 20 at (0, 0) gives a swatch of 92 x 18 at (4, 0). With a negative index
    // only this rectangle is filled in and the flags stay false.
    plan.swatchRect = wxRect(item.x + 4, item.y, item.width - 8, item.height - 2);
    if (index < 0) {
        return plan;
    }
    plan.swatch = true;
    plan.highlight = selected;
    plan.focusFrame = selected || focused;
    return plan;
}

void KelColorCombo::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    const bool focused = selected && (flags & wxODCB_PAINTING_CONTROL) == 0;
    const DrawPlan plan = PlanItem(rect, item, selected, focused);
    const wxBrush oldBrush = dc.GetBrush();
    const wxPen oldPen = dc.GetPen();
    // Without a pen the rectangles get no outline. The background goes first, so its colour stays
    // visible around the smaller swatch.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(
        wxBrush(wxSystemSettings::GetColour(plan.highlight ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(rect);
    if (plan.swatch) {
        dc.SetBrush(wxBrush(FromColorRef(GetColorAt(item))));
        dc.DrawRectangle(plan.swatchRect);
        if (plan.focusFrame) {
            wxRendererNative::Get().DrawFocusRect(const_cast<KelColorCombo*>(this), dc, plan.swatchRect);
        }
    }
    // The background of the device context is left as it was found.
    dc.SetBrush(oldBrush);
    dc.SetPen(oldPen);
}

wxCoord KelColorCombo::OnMeasureItem(size_t) const
{
    return m_itemHeight;
}

wxCoord KelColorCombo::OnMeasureItemWidth(size_t) const
{
    return m_itemWidth;
}
