/*
 * Draws one empty, labelled gauge for each known bit set in the mask. kIndicators fixes the order
 * and names, and both the width in RelayoutBar and the drawing in OnPaint go through it, so they
 * agree on the count. A new mask resizes the bar and repaints it.
 */
#include "app/bars/KelLoadMonitorBar.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

struct Indicator {
    std::uint32_t bit;
    const char* name;
};
constexpr Indicator kIndicators[] = {{1, "Dynamic"}, {2, "Static"}, {4, "Image"}, {8, "Integration"}};

int CountOf(std::uint32_t mask)
{
    int n = 0;
    for (const Indicator& i : kIndicators) {
        n += (mask & i.bit) != 0;
    }
    return n;
}

} // namespace

KelLoadMonitorBar::KelLoadMonitorBar(wxWindow* parent, wxWindowID barId) : KelDialogBar(parent, barId)
{
    Bind(wxEVT_PAINT, &KelLoadMonitorBar::OnPaint, this);
    RelayoutBar();
}

void KelLoadMonitorBar::SetIndicatorMask(std::uint32_t mask)
{
    m_mask = mask;
    RelayoutBar();
}

void KelLoadMonitorBar::RelayoutBar()
{
    // At least one gauge's width is kept, so mask 0 gives a bar of 108 pixels without gauges. Mask
    // 5 has two bits set and gives 8 + 2 * 100 = 208.
    const int count = std::max(1, CountOf(m_mask));
    SetMinSize(wxSize(8 + count * (kGaugeWidth + 4), 22));
    SetSize(GetMinSize());
    Refresh();
}

void KelLoadMonitorBar::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Smaller());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    int x = 6;
    for (const Indicator& i : kIndicators) {
        if (!(m_mask & i.bit)) {
            continue;
        }
        const wxRect gauge(x, 3, kGaugeWidth, GetClientSize().y - 6);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        dc.DrawRectangle(gauge);
        dc.DrawLabel(i.name, gauge, wxALIGN_CENTER);
        x += kGaugeWidth + 4;
    }
}
