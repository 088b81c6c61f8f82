#include "views/sound/KelWxChartDc.h"

#include <wx/settings.h>

wxString KelWxChartDc::ToWx(const std::string& text)
{
    // The model's labels are plain ASCII; other bytes are shown one by one rather than dropped.
    const wxString utf8 = wxString::FromUTF8(text);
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

wxRect KelWxChartDc::ToRect(const KelChartRect& rect) const
{
    return wxRect(rect.left + m_origin.x, rect.top + m_origin.y, rect.right - rect.left, rect.bottom - rect.top);
}

bool KelWxChartDc::GetClipBox(KelChartRect& box) const
{
    if (m_clip.IsEmpty()) {
        return false;
    }
    box = {m_clip.x - m_origin.x, m_clip.y - m_origin.y, m_clip.GetRight() + 1 - m_origin.x,
           m_clip.GetBottom() + 1 - m_origin.y};
    return true;
}

void KelWxChartDc::StrokeLines()
{
    if (m_lineStarts.empty()) {
        return;
    }
    m_gc->StrokeLines(m_lineStarts.size(), m_lineStarts.data(), m_lineEnds.data());
    m_lineStarts.clear();
    m_lineEnds.clear();
}

void KelWxChartDc::UsePen(KelChartColor color)
{
    if (!m_hasPen || !(m_pen == color)) {
        StrokeLines();
        m_dc.SetPen(wxPen(ToColour(color), 1));
        m_pen = color;
        m_hasPen = true;
    }
}

void KelWxChartDc::Line(int x1, int y1, int x2, int y2, KelChartColor color)
{
    UsePen(color);
    if (m_gc == nullptr) {
        m_dc.DrawLine(x1 + m_origin.x, y1 + m_origin.y, x2 + m_origin.x, y2 + m_origin.y);
        return;
    }
    m_lineStarts.emplace_back(x1 + m_origin.x, y1 + m_origin.y);
    m_lineEnds.emplace_back(x2 + m_origin.x, y2 + m_origin.y);
}

void KelWxChartDc::FillRect(const KelChartRect& rect, KelChartColor color)
{
    StrokeLines();
    const wxRect r = ToRect(rect);
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    m_hasPen = false;
    m_dc.SetBrush(wxBrush(ToColour(color)));
    m_dc.DrawRectangle(r);
}

void KelWxChartDc::Gradient(const KelChartRect& rect, KelChartColor top, KelChartColor bottom)
{
    StrokeLines();
    const wxRect r = ToRect(rect);
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    // The colour of the first named edge is the one the direction points away from.
    m_dc.GradientFillLinear(r, ToColour(top), ToColour(bottom), wxSOUTH);
    m_hasPen = false;
}

void KelWxChartDc::Frame(const KelChartRect& rect, KelChartColor color)
{
    StrokeLines();
    const wxRect r = ToRect(rect);
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    UsePen(color);
    m_dc.SetBrush(*wxTRANSPARENT_BRUSH);
    m_dc.DrawRectangle(r);
}

void KelWxChartDc::Frame3d(const KelChartRect& rect, KelChartColor topLeft, KelChartColor bottomRight)
{
    StrokeLines();
    const wxRect r = ToRect(rect);
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    const int right = r.GetRight();
    const int bottom = r.GetBottom();
    m_hasPen = false;
    m_dc.SetPen(wxPen(ToColour(topLeft), 1));
    m_dc.DrawLine(r.x, r.y, right, r.y);
    m_dc.DrawLine(r.x, r.y, r.x, bottom);
    m_dc.SetPen(wxPen(ToColour(bottomRight), 1));
    m_dc.DrawLine(right, r.y, right, bottom + 1);
    m_dc.DrawLine(r.x, bottom, right, bottom);
}

void KelWxChartDc::Text(const KelChartRect& rect, const std::string& text, KelChartColor color, int flags)
{
    StrokeLines();
    const wxRect r = ToRect(rect);
    if (r.width <= 0 || r.height <= 0 || text.empty()) {
        return;
    }
    m_dc.SetTextForeground(ToColour(color));
    m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxDCClipper clip(m_dc, r);
    const int align = (flags & kKelTextCentre) != 0 ? wxALIGN_CENTRE_HORIZONTAL : wxALIGN_LEFT;
    // No mnemonic: an ampersand is shown as it stands.
    wxString shown = ToWx(text);
    shown.Replace("&", "&&");
    m_dc.DrawLabel(shown, r, align | wxALIGN_CENTRE_VERTICAL);
}
