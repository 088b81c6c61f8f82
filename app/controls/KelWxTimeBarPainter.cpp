/*
 * Carries out the time bar's measuring and drawing requests on a borrowed wx device context, which
 * must outlive the painter. Text is converted to a wxString by the same helper for measuring and
 * for drawing, and both take their font from FontOf, so measured extents match what is drawn. The
 * drawing methods set the pen, brush or font they need on the context and leave it set, so none
 * may rely on the state before it.
 */
#include "app/controls/KelWxTimeBarPainter.h"

#include "core/KelAnsiText.h"
#include "core/font/KelDesktopFaces.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

wxString DisplayText(const std::string& text)
{
    return wxString::FromUTF8(KelAnsiToUtf8(text));
}

KelColorRef WxToColorRef(const wxColour& colour)
{
    return KelMakeColor(colour.Red(), colour.Green(), colour.Blue());
}

} // namespace

wxColour KelColorRefToWx(KelColorRef color)
{
    return wxColour(static_cast<unsigned char>(KelColorRed(color)),
                    static_cast<unsigned char>(KelColorGreen(color)),
                    static_cast<unsigned char>(KelColorBlue(color)));
}

wxFont KelWxTimeBarPainter::MakeFont(const KelTimeBarFont& font)
{
    const std::string face = font.fixedPitch && font.faceName.empty()
                                 ? std::string("DejaVu Sans Mono")
                                 : KelDesktopFaceNameOf(font.faceName, font.charSet);
    // A width of 0 lets the face keep its natural proportions at the given pixel height.
    wxFontInfo info(wxSize(0, font.height));
    info.FaceName(wxString::FromUTF8(face));
    // A weight of 0 or less leaves wxWidgets' normal weight.
    if (font.weight > 0) {
        info.Weight(font.weight);
    }
    return wxFont(info);
}

const wxFont& KelWxTimeBarPainter::FontOf(const KelTimeBarFont& font)
{
    // The key holds each field MakeFont reads; a field added there must be added here, or
    // different requests would share a font. References into a std::map stay valid as more fonts
    // are added.
    const auto key = std::make_tuple(font.faceName, font.height, font.weight, font.charSet, font.fixedPitch);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        it = m_fonts.emplace(key, MakeFont(font)).first;
    }
    return it->second;
}

KelTimeBarExtent KelWxTimeBarPainter::MeasureText(const std::string& text, const KelTimeBarFont& font)
{
    wxCoord width = 0;
    wxCoord height = 0;
    // Passing the font measures with it without selecting it into the context.
    m_dc.GetTextExtent(DisplayText(text), &width, &height, nullptr, nullptr, &FontOf(font));
    return {width, height};
}

KelColorRef KelWxTimeBarPainter::GetSysColor(KelTimeBarSysColor which) const
{
    switch (which) {
    case KelTimeBarSysColor::ButtonHighlight:
        return WxToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
    case KelTimeBarSysColor::ButtonShadow:
        return WxToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    // The button face doubles as the answer for a value outside the enumeration.
    case KelTimeBarSysColor::ButtonFace:
        break;
    }
    return WxToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

void KelWxTimeBarPainter::FillRect(const KelRect& rect, KelColorRef color)
{
    if (rect.IsEmpty()) {
        return;
    }
    // Without a pen the fill gets no outline in a colour left over from an earlier call.
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    m_dc.SetBrush(wxBrush(KelColorRefToWx(color)));
    m_dc.DrawRectangle(rect.left, rect.top, rect.Width(), rect.Height());
}

void KelWxTimeBarPainter::FrameRect(const KelRect& rect, KelColorRef color)
{
    if (rect.IsEmpty()) {
        return;
    }
    m_dc.SetPen(wxPen(KelColorRefToWx(color)));
    m_dc.SetBrush(*wxTRANSPARENT_BRUSH);
    m_dc.DrawRectangle(rect.left, rect.top, rect.Width(), rect.Height());
}

void KelWxTimeBarPainter::DrawLine(int x0, int y0, int x1, int y1, KelColorRef color, KelTimeBarPen pen)
{
    wxPen line(KelColorRefToWx(color));
    if (pen == KelTimeBarPen::Dot) {
        line.SetStyle(wxPENSTYLE_DOT);
    } else if (pen == KelTimeBarPen::DashDotDot) {
        // Dash and gap lengths in turn. The array is static because wxPen keeps the pointer
        // instead of copying the dashes.
        static wxDash dashDotDot[] = {4, 2, 1, 2, 1, 2};
        line.SetStyle(wxPENSTYLE_USER_DASH);
        line.SetDashes(6, dashDotDot);
    }
    m_dc.SetPen(line);
    m_dc.DrawLine(x0, y0, x1, y1);
}

void KelWxTimeBarPainter::DrawText(const std::string& text, const KelTimeBarFont& font, const KelRect& box,
                                   KelColorRef color, KelTimeBarAlign align)
{
    const wxString shown = DisplayText(text);
    m_dc.SetFont(FontOf(font));
    m_dc.SetTextForeground(KelColorRefToWx(color));
    m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxSize extent = m_dc.GetTextExtent(shown);
    // A 30-pixel text in a 50-pixel box at 10 starts at 20. A 70-pixel text starts at 0, left of
    // the box, and the clipper below cuts both ends equally.
    const int x = box.left + (box.Width() - extent.x) / 2;
    int y = box.top + (box.Height() - extent.y) / 2;
    if (align == KelTimeBarAlign::TopCentre) {
        y = box.top;
    } else if (align == KelTimeBarAlign::BottomCentre) {
        y = box.bottom - extent.y;
    }
    wxDCClipper clip(m_dc, wxRect(box.left, box.top, box.Width(), box.Height()));
    m_dc.DrawText(shown, x, y);
}
