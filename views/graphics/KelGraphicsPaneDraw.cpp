#include "views/graphics/KelGraphicsPaneDraw.h"

#include "core/KelAnsiText.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEventAccessor.h"
#include "views/graphics/KelGraphicsTrackView.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

wxColour FromRef(KelColorRef c)
{
    return wxColour(KelColorRed(c), KelColorGreen(c), KelColorBlue(c));
}

int ClampY(int y, int margin)
{
    return KelTrackChartRow::ClampCoordinate(y, margin);
}

// The ruler's faces: labels 14 pixels semibold, time-signature fractions 8 pixels thin, both fixed pitch.
const wxFont& RulerFont(bool small)
{
    static const wxFont fonts[2] = {
        wxFont(wxFontInfo(wxSize(0, 14)).Family(wxFONTFAMILY_TELETYPE).Weight(wxFONTWEIGHT_SEMIBOLD)),
        wxFont(wxFontInfo(wxSize(0, 8)).Family(wxFONTFAMILY_TELETYPE).Weight(wxFONTWEIGHT_THIN))};
    return fonts[small ? 1 : 0];
}

void FillRect(wxDC& dc, int left, int top, int right, int bottom, const wxColour& colour)
{
    if (right <= left || bottom <= top)
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(left, top, right - left, bottom - top);
}

void Draw3dRect(wxDC& dc, int left, int top, int right, int bottom, const wxColour& topLeft,
                const wxColour& bottomRight)
{
    dc.SetPen(wxPen(topLeft));
    dc.DrawLine(left, top, right - 1, top);
    dc.DrawLine(left, top, left, bottom - 1);
    dc.SetPen(wxPen(bottomRight));
    dc.DrawLine(right - 1, top, right - 1, bottom);
    dc.DrawLine(left, bottom - 1, right, bottom - 1);
}

// Our own art: the change-colour mark (7 x 19), the wipe-entry mark (3 x 17) and the two 8 x 8 grips.
const wxBitmap& ColorMarkBitmap()
{
    static const wxBitmap bitmap = [] {
        wxImage image(7, 19);
        image.SetRGB(wxRect(0, 0, 7, 19), 0x20, 0x20, 0x20);
        image.SetRGB(wxRect(1, 1, 5, 17), 0xFF, 0xE0, 0x40);
        image.SetRGB(wxRect(3, 0, 1, 19), 0x20, 0x20, 0x20);
        return wxBitmap(image);
    }();
    return bitmap;
}

const wxBitmap& WipeEntryBitmap()
{
    static const wxBitmap bitmap = [] {
        wxImage image(3, 17);
        image.SetRGB(wxRect(0, 0, 3, 17), 0x00, 0x00, 0x00);
        image.SetRGB(wxRect(1, 1, 1, 15), 0x40, 0xE0, 0xFF);
        return wxBitmap(image);
    }();
    return bitmap;
}

wxBitmap GripBitmap(bool right, const wxColour& background)
{
    wxImage image(8, 8);
    image.SetRGB(wxRect(0, 0, 8, 8), background.Red(), background.Green(), background.Blue());
    // Three diagonal ridges towards the corner they sit in.
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k <= 2 * i + 1 && k < 8; ++k) {
            const int x = right ? 7 - k : k;
            const int y = 7 - (2 * i + 1 - k);
            if (y >= 0 && y < 8)
                image.SetRGB(x, y, 0xE0, 0xE0, 0xE0);
        }
    }
    return wxBitmap(image);
}

void DrawCentred(wxDC& dc, const wxBitmap& bitmap, int x, int y)
{
    dc.DrawBitmap(bitmap, x - bitmap.GetWidth() / 2, y - bitmap.GetHeight() / 2);
}

void FillGradient(wxDC& dc, int left, int top, int right, int bottom, KelColor colour)
{
    if (right <= left || bottom <= top)
        return;
    const KelColorRef c = colour.GetValue();
    const wxColour start((KelColorRed(c) / 5) * 4, (KelColorGreen(c) / 5) * 4, (KelColorBlue(c) / 5) * 4);
    dc.GradientFillLinear(wxRect(left, top, right - left, bottom - top), start, *wxBLACK, wxDOWN);
}

void DrawItem(wxDC& dc, const KelEventItem& item, const KelWxPaneTextMeasure& fonts, int xo, int yo)
{
    const KelRowRect bar = item.GetBarRect();
    const int left = bar.left + xo;
    const int right = bar.right + xo;
    const int top = ClampY(bar.top + yo, 2);
    const int bottom = ClampY(bar.bottom + yo, 2);
    const bool selected = item.IsSelected();
    dc.SetPen(wxPen(selected ? wxColour(0xF0, 0xF0, 0xF0) : wxColour(0x40, 0x40, 0x40)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(left, top, right - left, bottom - top);
    const KelEventItem::BodyColors colors = item.GetBodyColors();
    if (colors.split) {
        const int split = std::clamp(item.TimeToPixel(colors.splitTime) + xo, left + 1, right - 1);
        FillGradient(dc, left + 1, top + 1, split, bottom - 1, colors.before);
        FillGradient(dc, split, top + 1, right - 1, bottom - 1, colors.after);
    } else {
        FillGradient(dc, left + 1, top + 1, right - 1, bottom - 1, colors.before);
    }
    // The kind icon's cell: a small framed box with the kind's first letter.
    const int iconTop = ClampY(top + 1, 32);
    dc.SetPen(wxPen(wxColour(0x90, 0x90, 0x90)));
    dc.SetBrush(wxBrush(wxColour(0x30, 0x30, 0x30)));
    dc.DrawRectangle(left + 1, iconTop, kKelKindIconWidth, kKelKindIconHeight);
    dc.SetFont(fonts.GetFont(KelPaneTextMeasure::kLargeFont));
    dc.SetTextForeground(selected ? wxColour(0xF0, 0xF0, 0xF0) : wxColour(0xD0, 0xD0, 0xD0));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const std::string kind = KelEventAccessor(item.GetEvent()).GetKindName();
    if (!kind.empty())
        dc.DrawText(wxString(kind.substr(0, 1)), left + 5, iconTop);
    const wxString label = KelPaneDisplayText(item.GetLabel());
    const wxRect labelRect(left + 18, ClampY(top + 1, 0), std::max(0, right - left - 19), bottom - top - 2);
    dc.SetClippingRegion(labelRect);
    const int textHeight = dc.GetCharHeight();
    dc.DrawText(label, labelRect.x, labelRect.y + (labelRect.height - textHeight) / 2);
    dc.DestroyClippingRegion();
    const int middle = (top + bottom) / 2;
    if (item.HasWipe()) {
        DrawCentred(dc, ColorMarkBitmap(),
                    item.TimeToPixel(KelEventAccessor(item.GetEvent()).GetAbsoluteWipeTime()) + xo, middle);
    } else if (item.HasWipeSequence()) {
        for (std::uint32_t t : item.GetWipeEntryTimes()) {
            if (t > item.GetEndTime())
                break;
            DrawCentred(dc, WipeEntryBitmap(), item.TimeToPixel(t) + xo, middle);
        }
    }
    if (item.IsGraphics() && !item.IsShown()) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(0x80, 0x80, 0x80), wxBRUSHSTYLE_CROSSDIAG_HATCH));
        dc.DrawRectangle(left, top, right - left, bottom - top);
    }
}

void DrawRow(wxDC& dc, const KelBlockRow& row, const KelWxPaneTextMeasure& fonts, int xo, int yo,
             bool highlight, const KelRowRect& visible)
{
    const KelRowRect r = row.GetRect();
    const int left = r.left + xo;
    const int right = r.right + xo;
    const int top = ClampY(r.top + yo, 2);
    const int bottom = ClampY(r.bottom + yo, 2);
    const wxColour edge(0x60, 0x60, 0x60);
    const wxColour topLeft = highlight ? *wxBLACK : edge;
    const wxColour fill = highlight ? wxColour(0xA0, 0xA0, 0xA0) : wxColour(0x40, 0x40, 0x40);
    Draw3dRect(dc, left, top + 5, right, bottom, topLeft, edge);
    FillRect(dc, left + 1, top + 6, right - 1, bottom - 1, fill);
    // The name's extent as the layout measured it (header = text + 8): the tab is text + 16 by text + 2.
    const wxSize extent(row.GetHeaderWidth() - 8, row.GetHeaderHeight() - 8);
    const int tabRight = std::min(left + 2 + extent.x + 16, right - 2);
    const int tabBottom = top + extent.y + 2;
    Draw3dRect(dc, left + 2, top, tabRight, tabBottom, topLeft, edge);
    const wxColour tabFill = highlight ? wxColour(0xC0, 0xC0, 0xC0) : wxColour(0x40, 0x40, 0x40);
    FillRect(dc, left + 3, top + 1, tabRight - 1, tabBottom - 1, tabFill);
    dc.SetTextForeground(highlight ? *wxBLACK : wxColour(0xF0, 0xF0, 0xF0));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (tabRight > left + 6 && left + 6 <= visible.right + xo && tabRight >= visible.left + xo) {
        std::string name = row.GetBlockName();
        if (name.empty())
            name = " ";
        const wxString text = KelPaneDisplayText(name);
        dc.SetFont(fonts.GetFont(KelPaneTextMeasure::kSmallFont));
        dc.SetClippingRegion(wxRect(left + 6, top, tabRight - left - 6, tabBottom - top));
        dc.DrawText(text, left + 6, top + 1);
        dc.DestroyClippingRegion();
    }
    const int itemTop = r.top + row.GetOrigin().y + yo;
    // Only the bars (with the marks around them) that reach into what is drawn: a scroll draws a strip.
    KelForEach(row.GetItems(), [&](const KelEventItem& item) {
        const KelRowRect bar = item.GetBarRect();
        if (bar.right + 10 < visible.left || bar.left - 10 > visible.right)
            return;
        DrawItem(dc, item, fonts, xo, itemTop);
    });
    // Two fills only: the grips are made once for each.
    static const wxBitmap grips[2][2] = {
        {GripBitmap(false, wxColour(0x40, 0x40, 0x40)), GripBitmap(true, wxColour(0x40, 0x40, 0x40))},
        {GripBitmap(false, wxColour(0xA0, 0xA0, 0xA0)), GripBitmap(true, wxColour(0xA0, 0xA0, 0xA0))}};
    if (right - 9 <= visible.right + xo && right - 1 >= visible.left + xo)
        dc.DrawBitmap(grips[highlight][1], right - 1 - 8, bottom - 1 - 8);
    if (left + 1 <= visible.right + xo && left + 9 >= visible.left + xo)
        dc.DrawBitmap(grips[highlight][0], left + 1, bottom - 1 - 8);
}

void DrawBackdropBands(wxDC& dc, const KelGraphicsPaneBase& pane, const wxRect& clip, int ox, int oy)
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    if (clip.x < 0)
        FillRect(dc, clip.x + ox, clip.y + oy, std::min(0, clip.GetRight() + 1) + ox,
                 clip.GetBottom() + 1 + oy, face);
    std::int64_t t = std::max<std::int64_t>(0, pane.PixelToTime(clip.x - 10));
    const std::int64_t t1 = pane.PixelToTime(clip.GetRight() + 10);
    for (int guard = 0; t < t1 && guard < 100000; ++guard) {
        const auto at = pane.FindBackdropItemAt(t);
        const std::int64_t next = std::min(at.nextTime, t1);
        const KelColorRef colour = pane.GetBackdropColorAt(t).GetValue();
        FillRect(dc, pane.TimeToPixel(t) + ox, clip.y + oy, pane.TimeToPixel(next) + 1 + ox,
                 clip.GetBottom() + 1 + oy, FromRef(colour));
        if (next <= t)
            break;
        t = next;
    }
}

void DrawBackdropMarkers(wxDC& dc, const KelGraphicsPaneBase& pane, const wxRect& clip, int ox, int oy)
{
    const int top = clip.y + oy;
    const int bottom = clip.GetBottom() + 1 + oy;
    KelForEach(pane.GetBackdropItems(), [&](const KelBackdropItem& item) {
        const int x = item.GetLeft() + ox;
        if (x + 2 < clip.x + ox || x - 2 > clip.GetRight() + ox)
            return;
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        dc.DrawLine(x - 2, top, x - 2, bottom);
        FillRect(dc, x - 1, top, x + 1, bottom, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.DrawLine(x + 1, top, x + 1, bottom);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawLine(x + 2, top, x + 2, bottom);
    });
}

void DrawGrid(wxDC& dc, const KelGraphicsPaneBase& pane, const wxRect& clip, int ox, int oy)
{
    const int top = oy;
    const int bottom = clip.GetBottom() + 1 + oy;
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(clip.x + ox, top, clip.GetRight() + 1 + ox, top);
    const wxPen dark(wxColour(0x80, 0x80, 0x80));
    const wxPen light(wxColour(0xC0, 0xC0, 0xC0));
    const std::int64_t t0 = pane.PixelToTime(clip.x);
    const std::int64_t t1 = pane.PixelToTime(clip.GetRight() + 1);
    if (pane.GetTimeMode() == KelTimeScale::kMsMode) {
        const wxPen third(wxColour(0xC0, 0xC0, 0xC0));
        const std::int64_t s = std::max(1, pane.GetTickSpacing());
        for (std::int64_t t = s * (t0 / s); t < t1; t += s) {
            if (t < 0)
                continue;
            const int x = pane.TimeToPixel(t) + ox;
            dc.SetPen(t % (10 * s) == 0 ? dark : t % (5 * s) == 0 ? third : light);
            dc.DrawLine(x, top, x, bottom);
        }
        return;
    }
    // Ticks: a line per grid point, dark at measure starts.
    std::int64_t t = std::max<std::int64_t>(0, pane.PrevGridPoint(t0));
    for (int guard = 0; t <= t1 && guard < 20000; ++guard) {
        const int x = pane.TimeToPixel(t) + ox;
        dc.SetPen(pane.GetOffsetInMeasure(t) == 0 ? dark : light);
        dc.DrawLine(x, top, x, bottom);
        const std::int64_t next = pane.NextGridPoint(t);
        if (next <= t)
            break;
        t = next;
    }
}

} // namespace

wxString KelPaneDisplayText(const std::string& text)
{
    // The document's bytes are in the system code page.
    const std::string utf8 = KelAnsiToUtf8(text);
    return utf8.empty() && !text.empty() ? wxString::From8BitData(text.c_str()) : wxString::FromUTF8(utf8);
}

void KelDrawTrackPane(wxDC& dc, const KelGraphicsPaneBase& pane, const KelWxPaneTextMeasure& fonts,
                      const wxRect& clip, int ox, int oy)
{
    if (clip.IsEmpty())
        return;
    DrawBackdropBands(dc, pane, clip, ox, oy);
    DrawGrid(dc, pane, clip, ox, oy);
    DrawBackdropMarkers(dc, pane, clip, ox, oy);
    const KelRowRect visible{clip.x, clip.y, clip.GetRight() + 1, clip.GetBottom() + 1};
    KelForEach(pane.GetBlockRows(), [&](const KelBlockRow& row) {
        if (!KelRectsIntersect(row.GetRect(), visible))
            return;
        const bool highlight = (row.IsSelected() && !row.HasSelectedEvent()) || row.IsHighlighted();
        DrawRow(dc, row, fonts, ox, oy, highlight, visible);
    });
}

// Our own 7 x 12 markers: the play position (green) and a time mark (blue), each a flag on a stem.
const wxBitmap& RulerMarkBitmap(bool play)
{
    static const wxBitmap bitmaps[2] = {[] {
                                            wxImage image(7, 12);
                                            image.SetRGB(wxRect(0, 0, 7, 12), 0xD4, 0xD0, 0xC8);
                                            image.SetRGB(wxRect(0, 0, 7, 6), 0x20, 0x40, 0xC0);
                                            image.SetRGB(wxRect(3, 0, 1, 12), 0x10, 0x10, 0x10);
                                            return wxBitmap(image);
                                        }(),
                                        [] {
                                            wxImage image(7, 12);
                                            image.SetRGB(wxRect(0, 0, 7, 12), 0xD4, 0xD0, 0xC8);
                                            for (int y = 0; y < 7; ++y)
                                                image.SetRGB(wxRect(y / 2, y, 7 - y / 2 * 2, 1), 0x20, 0xA0,
                                                             0x30);
                                            image.SetRGB(wxRect(3, 0, 1, 12), 0x10, 0x10, 0x10);
                                            return wxBitmap(image);
                                        }()};
    return bitmaps[play ? 1 : 0];
}

void KelDrawTimeRuler(wxDC& dc, const KelTimeRulerPane& ruler, const KelWxPaneTextMeasure& /*fonts*/,
                      const wxRect& clip, int ox, int oy)
{
    const int height = KelTimeRulerPane::kHeight;
    const int left = clip.x - 1 + ox;
    const int right = clip.GetRight() + 2 + ox;
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
    dc.DrawLine(left, oy, right, oy);
    FillRect(dc, left, oy + 1, right, oy + height, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawLine(left, oy + height - 1, right, oy + height - 1);
    dc.SetFont(RulerFont(false));
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (ruler.GetTimeMode() == KelTimeScale::kMsMode) {
        for (const KelTimeRulerPane::Label& label : ruler.GetSecondLabels(clip.x, clip.GetRight() + 1)) {
            // Labels are a few characters wide: those far from the strip are not measured.
            if (label.x + 60 < clip.x || label.x - 60 > clip.GetRight())
                continue;
            const wxSize extent = dc.GetTextExtent(label.text);
            dc.DrawText(label.text, label.x + ox - extent.x / 2, oy + ((height - extent.y) >> 1));
        }
    } else {
        const auto width = [&](const std::string& text) { return dc.GetTextExtent(text).x; };
        dc.SetPen(*wxBLACK_PEN);
        for (const KelTimeRulerPane::MeasureLabel& label :
             ruler.GetMeasureLabels(clip.x, clip.GetRight() + 1, width)) {
            const int x = label.x + ox;
            if (!label.number.empty()) {
                const wxSize extent = dc.GetTextExtent(label.number);
                dc.DrawText(label.number, x - extent.x / 2, oy + ((height - extent.y) >> 1));
            }
            if (label.fraction) {
                // The time signature as a fraction in the small face, left of a number drawn here.
                dc.SetFont(RulerFont(true));
                const wxSize top = dc.GetTextExtent(label.numerator);
                const wxSize bottom = dc.GetTextExtent(label.denominator);
                const int fx = label.fractionX + ox;
                const int m = std::max(top.x, bottom.x);
                dc.DrawText(label.numerator, fx - top.x / 2, oy + 1);
                dc.DrawText(label.denominator, fx - bottom.x / 2, oy + top.y + 2);
                dc.DrawLine(fx - m / 2, oy + top.y + 1, fx + m / 2, oy + top.y + 1);
                dc.SetFont(RulerFont(false));
            }
        }
    }
    const auto mark = [&](std::int64_t time, bool play) {
        const KelRowRect r = ruler.GetMarkRect(time);
        if (r.right + ox < left || r.left + ox > right)
            return;
        dc.DrawBitmap(RulerMarkBitmap(play), r.left + ox, oy + r.top);
    };
    mark(ruler.GetPlayMarker(), true);
    for (std::uint32_t time : ruler.GetMarks())
        mark(time, false);
}

void KelDrawSelectedMarks(wxDC& dc, const KelTimeRulerPane& ruler, int ox, int oy)
{
    if (ruler.GetSelectedMarks().empty())
        return;
    // Selected marks stand out in the selection colour (the toolkit cannot invert them).
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    for (std::uint32_t time : ruler.GetSelectedMarks()) {
        const KelRowRect r = ruler.GetMarkRect(time);
        dc.DrawRectangle(r.left + ox, r.top + oy, r.right - r.left, r.bottom - r.top);
    }
}

void KelDrawTimeMarker(wxDC& dc, int x, int top)
{
    // The current-time marker at the ruler's foot, drawn over the blit like the cursor under it.
    const int height = KelTimeRulerPane::kHeight;
    const wxPoint marker[] = {{x - 5, top + height - 9}, {x + 5, top + height - 9}, {x, top + height - 2}};
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(wxColour(0xE0, 0x20, 0x20)));
    dc.DrawPolygon(3, marker);
}

wxCursor KelPaneCursor(int hitCode, bool control, bool overItem)
{
    switch (hitCode) {
    case kKelPaneHitGate:
    case kKelPaneHitColorMark:
    case kKelPaneHitWipeEntry:
        return control ? (overItem ? wxCursor(wxCURSOR_HAND) : wxNullCursor) : wxCursor(wxCURSOR_SIZEWE);
    case kKelPaneHitBar:
    case kKelPaneHitHeader:
        return wxCursor(wxCURSOR_HAND);
    case kKelPaneHitScaleRight:
        return wxCursor(wxCURSOR_SIZENWSE);
    case kKelPaneHitBackdrop:
        return wxCursor(wxCURSOR_SIZEWE);
    case kKelPaneHitStart: {
        if (control)
            return overItem ? wxCursor(wxCURSOR_HAND) : wxNullCursor;
        // Our own start-edge cursor: an arrow pointing right at a bar.
        static const wxCursor start = [] {
            wxImage image(16, 16);
            image.SetRGB(wxRect(0, 0, 16, 16), 0xFF, 0xFF, 0xFF);
            image.SetMaskColour(0xFF, 0xFF, 0xFF);
            image.SetRGB(wxRect(7, 2, 2, 12), 0, 0, 0);
            for (int i = 0; i < 4; ++i)
                image.SetRGB(wxRect(2 + i, 8 - i, 1, 2 * i + 1), 0x10, 0x10, 0x10);
            image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 8);
            image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 8);
            return wxCursor(image);
        }();
        return start;
    }
    case kKelPaneHitScaleLeft:
        return wxCursor(wxCURSOR_SIZENESW);
    default:
        return wxCursor(wxCURSOR_ARROW);
    }
}
