/*
 * Translates the model's drawing calls into painter calls, shifting each coordinate by the
 * viewport origin and resolving system colours through a small cache. Lines are held back and
 * stroked together while their colour stays the same. Whatever else is drawn, and handing out the
 * painter or the context, first flushes the waiting lines, so that the painting order is kept.
 */
#include "views/sound/KelWxChartDc.h"

#include <wx/settings.h>

#include <iterator>

wxString KelWxChartDc::ToWx(const std::string& text)
{
    // The model's labels are plain ASCII; other bytes are shown one by one rather than dropped.
    const wxString utf8 = wxString::FromUTF8(text);
    // An empty result from text that is not empty means the bytes are no valid UTF-8. Latin-1
    // accepts any byte, so a lone 0xE9 comes out as one accented letter.
    return utf8.empty() && !text.empty() ? wxString(text.c_str(), wxConvISO8859_1) : utf8;
}

wxColour KelWxChartDc::ToColour(KelChartColor color)
{
    switch (color.system) {
    case KelChartColor::kButtonFace:
        return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    case KelChartColor::kButtonHighlight:
        return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    case KelChartColor::kButtonShadow:
        return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    case KelChartColor::kButtonText:
        return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    default:
        return wxColour(color.r, color.g, color.b);
    }
}

wxColour KelWxChartDc::Colour(KelChartColor color)
{
    // An index outside the four cached colours, negative ones included, means that r, g and b hold
    // the colour.
    if (color.system < 0 || color.system >= static_cast<int>(std::size(m_system))) {
        return wxColour(color.r, color.g, color.b);
    }
    wxColour& known = m_system[color.system];
    // A default wxColour is not Ok, which marks an entry not yet looked up.
    if (!known.IsOk()) {
        known = ToColour(color);
    }
    return known;
}

wxRect KelWxChartDc::ToRect(const KelChartRect& rect) const
{
    // Right and bottom lie just outside the rectangle: left 5 and right 25 with an origin of 10
    // give x 15 and width 20.
    return wxRect(rect.left + m_origin.x, rect.top + m_origin.y, rect.right - rect.left, rect.bottom - rect.top);
}

bool KelWxChartDc::GetClipBox(KelChartRect& box) const
{
    // A device made without a clip has an empty one and answers false, leaving the box untouched.
    if (m_clip.IsEmpty()) {
        return false;
    }
    // GetRight() is the last column inside, hence the + 1. A clip at x 100, 50 wide, with an
    // origin of 30 gives left 70 and right 120.
    box = {m_clip.x - m_origin.x, m_clip.y - m_origin.y, m_clip.GetRight() + 1 - m_origin.x,
           m_clip.GetBottom() + 1 - m_origin.y};
    return true;
}

void KelWxChartDc::EndLines()
{
    if (m_lineStarts.empty()) {
        return;
    }
    m_painter.Lines(m_lineStarts, m_lineEnds, Colour(m_lineColor));
    m_lineStarts.clear();
    m_lineEnds.clear();
}

void KelWxChartDc::Line(int x1, int y1, int x2, int y2, KelChartColor color)
{
    // Flushed before m_lineColor is overwritten, or the waiting lines would take the new colour.
    // The origin is added on queueing, so a later change of origin does not move them.
    if (!m_lineStarts.empty() && !(m_lineColor == color)) {
        EndLines();
    }
    m_lineColor = color;
    m_lineStarts.emplace_back(x1 + m_origin.x, y1 + m_origin.y);
    m_lineEnds.emplace_back(x2 + m_origin.x, y2 + m_origin.y);
}

void KelWxChartDc::FillRect(const KelChartRect& rect, KelChartColor color)
{
    EndLines();
    const wxRect r = ToRect(rect);
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    m_painter.FillRect(r, Colour(color));
}

void KelWxChartDc::Gradient(const KelChartRect& rect, KelChartColor top, KelChartColor bottom)
{
    EndLines();
    const wxRect r = ToRect(rect);
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    m_painter.GradientDown(r, Colour(top), Colour(bottom));
}

void KelWxChartDc::Frame(const KelChartRect& rect, KelChartColor color)
{
    EndLines();
    const wxRect r = ToRect(rect);
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    m_painter.Frame(r, Colour(color));
}

void KelWxChartDc::Frame3d(const KelChartRect& rect, KelChartColor topLeft, KelChartColor bottomRight)
{
    EndLines();
    const wxRect r = ToRect(rect);
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    const int right = r.GetRight();
    const int bottom = r.GetBottom();
    // Four lines of their own, as four calls of the toolkit draw them.
    const wxColour light = Colour(topLeft);
    const wxColour dark = Colour(bottomRight);
    m_painter.Line(r.x, r.y, right, r.y, light);
    m_painter.Line(r.x, r.y, r.x, bottom, light);
    // Runs one pixel past the bottom because a line leaves out its end point; this gives the
    // bottom right corner to the dark colour.
    m_painter.Line(right, r.y, right, bottom + 1, dark);
    m_painter.Line(r.x, bottom, right, bottom, dark);
}

void KelWxChartDc::Text(const KelChartRect& rect, const std::string& text, KelChartColor color, int flags)
{
    EndLines();
    const wxRect r = ToRect(rect);
    if (r.width <= 0 || r.height <= 0 || text.empty()) {
        return;
    }
    const int align = (flags & kKelTextCentre) != 0 ? wxALIGN_CENTRE_HORIZONTAL : wxALIGN_LEFT;
    // No mnemonic: an ampersand is shown as it stands.
    wxString shown = ToWx(text);
    shown.Replace("&", "&&");
    // Text with line breaks needs DrawLabel, which lays out several lines; the path below places a
    // single line.
    if (!m_painter.IsDirect() || shown.find_first_of("\r\n") != wxString::npos) {
        wxDC& dc = m_painter.GetDc();
        dc.SetTextForeground(Colour(color));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        wxDCClipper clip(dc, r);
        dc.DrawLabel(shown, r, align | wxALIGN_CENTRE_VERTICAL);
        return;
    }
    // Placed as wxDC::DrawLabel places one line in the rectangle.
    const wxFont& font = m_dc.GetFont();
    const wxSize extent = m_painter.TextExtent(shown, font);
    // In a rectangle at x 10, 100 wide, a text 40 wide starts at (10 + 110 - 40) / 2 = 40, with 30
    // pixels free on either side.
    const int x = align == wxALIGN_CENTRE_HORIZONTAL ? (r.x + r.GetRight() + 1 - extent.x) / 2 : r.x;
    const int y = (r.y + r.GetBottom() + 1 - extent.y) / 2;
    m_painter.Text(shown, x, y, font, Colour(color), r);
}
