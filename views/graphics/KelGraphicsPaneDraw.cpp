/*
 * Paints the track pane and the time ruler above it. Layout objects give positions in pane pixels;
 * the drawing functions add the offsets ox and oy to reach the device, while clips stay in pane
 * pixels. The pane goes down in layers, backdrop colours, grid, backdrop markers and then block
 * rows with their items, so the order of calls decides what covers what. The current-time marker
 * can be drawn by the toolkit or written into a pixel buffer from a stamp learnt from that same
 * drawing. Fixed bitmaps and fonts are made on first use and kept.
 */
#include "views/graphics/KelGraphicsPaneDraw.h"

#include "app/drawing/KelPainter.h"
#include "core/KelAnsiText.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEventAccessor.h"
#include "views/graphics/KelGraphicsTrackView.h"
#include "views/graphics/KelLearntPixels.h"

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
    // A width of 0 leaves the toolkit to choose the one that goes with the height.
    static const wxFont fonts[2] = {
        wxFont(wxFontInfo(wxSize(0, 14)).Family(wxFONTFAMILY_TELETYPE).Weight(wxFONTWEIGHT_SEMIBOLD)),
        wxFont(wxFontInfo(wxSize(0, 8)).Family(wxFONTFAMILY_TELETYPE).Weight(wxFONTWEIGHT_THIN))};
    return fonts[small ? 1 : 0];
}

// Right and bottom are one past the filled area: 10 to 12 fills columns 10 and 11. Empty or
// reversed spans draw nothing, which callers rely on for narrow bars and clipped bands.
void FillRect(KelPainter& p, int left, int top, int right, int bottom, const wxColour& colour)
{
    if (right <= left || bottom <= top)
        return;
    p.FillRect(wxRect(left, top, right - left, bottom - top), colour);
}

// Right and bottom are one past the box, so its last sides lie in column right - 1 and row bottom
// - 1. These are drawn last and take the top-right and bottom-left corners for the second colour.
void Draw3dRect(KelPainter& p, int left, int top, int right, int bottom, const wxColour& topLeft,
                const wxColour& bottomRight)
{
    p.Line(left, top, right - 1, top, topLeft);
    p.Line(left, top, left, bottom - 1, topLeft);
    p.Line(right - 1, top, right - 1, bottom, bottomRight);
    p.Line(left, bottom - 1, right, bottom - 1, bottomRight);
}

// The desktop colours a pane drawing uses, asked once for it.
struct PaneColours {
    wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    wxColour buttonHighlight = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
};

// Our own art: the change-colour mark (7 x 19), the wipe-entry mark (3 x 17) and the two 8 x 8 grips.
const wxBitmap& ColorMarkBitmap()
{
    // Laid on in layers: a dark block, a lighter inside one pixel smaller all round, then a dark
    // stem through the middle column.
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

// The background is painted into the bitmap, which has no mask, so a grip suits only the fill it
// was made for.
wxBitmap GripBitmap(bool right, const wxColour& background)
{
    wxImage image(8, 8);
    image.SetRGB(wxRect(0, 0, 8, 8), background.Red(), background.Green(), background.Blue());
    // Three diagonal ridges towards the corner they sit in.
    for (int i = 0; i < 3; ++i) {
        // Ridge i has 2 * i + 2 pixels. On the left the first is (0,6) and (1,7), the third runs
        // from (0,2) to (5,7); on the right x is mirrored, giving (7,6) and (6,7).
        for (int k = 0; k <= 2 * i + 1 && k < 8; ++k) {
            const int x = right ? 7 - k : k;
            const int y = 7 - (2 * i + 1 - k);
            if (y >= 0 && y < 8)
                image.SetRGB(x, y, 0xE0, 0xE0, 0xE0);
        }
    }
    return wxBitmap(image);
}

// The halves round down, so marks of odd size have their middle pixel on the point: the 7 x 19
// mark starts at x - 3, y - 9, with its stem in column x.
void DrawCentred(KelPainter& p, const wxBitmap& bitmap, int x, int y)
{
    p.Bitmap(bitmap, x - bitmap.GetWidth() / 2, y - bitmap.GetHeight() / 2);
}

// Runs from four fifths of the colour at the top to black at the bottom. The division comes first,
// so 128 starts at 25 * 4 = 100 and a component below 5 starts at 0.
void FillGradient(KelPainter& p, int left, int top, int right, int bottom, KelColor colour)
{
    if (right <= left || bottom <= top)
        return;
    const KelColorRef c = colour.GetValue();
    const wxColour start((KelColorRed(c) / 5) * 4, (KelColorGreen(c) / 5) * 4, (KelColorBlue(c) / 5) * 4);
    p.GradientDown(wxRect(left, top, right - left, bottom - top), start, *wxBLACK);
}

// Paints one bar from the bottom layer up: frame, body, kind cell, label, wipe marks and, last,
// the hatch. The bar's x is in pane pixels but its y counts from the row's item origin, which is
// why yo is not the pane's own offset.
void DrawItem(KelPainter& p, const KelEventItem& item, const KelWxPaneTextMeasure& fonts, int xo, int yo)
{
    const KelRowRect bar = item.GetBarRect();
    const int left = bar.left + xo;
    const int right = bar.right + xo;
    const int top = ClampY(bar.top + yo, 2);
    const int bottom = ClampY(bar.bottom + yo, 2);
    const bool selected = item.IsSelected();
    p.Frame(wxRect(left, top, right - left, bottom - top),
            selected ? wxColour(0xF0, 0xF0, 0xF0) : wxColour(0x40, 0x40, 0x40));
    const KelEventItem::BodyColors colors = item.GetBodyColors();
    if (colors.split) {
        // Held inside the frame. A split at or before the bar's start leaves the first part empty,
        // one at or past the end the second, and FillGradient skips an empty part.
        const int split = std::clamp(item.TimeToPixel(colors.splitTime) + xo, left + 1, right - 1);
        FillGradient(p, left + 1, top + 1, split, bottom - 1, colors.before);
        FillGradient(p, split, top + 1, right - 1, bottom - 1, colors.after);
    } else {
        FillGradient(p, left + 1, top + 1, right - 1, bottom - 1, colors.before);
    }
    // The kind icon's cell: a small framed box with the kind's first letter.
    const int iconTop = ClampY(top + 1, 32);
    const wxRect icon(left + 1, iconTop, kKelKindIconWidth, kKelKindIconHeight);
    p.FramedFill(icon, wxColour(0x90, 0x90, 0x90), wxColour(0x30, 0x30, 0x30));
    const wxFont& font = fonts.GetFont(KelPaneTextMeasure::kLargeFont);
    const wxColour ink = selected ? wxColour(0xF0, 0xF0, 0xF0) : wxColour(0xD0, 0xD0, 0xD0);
    const std::string kind = KelEventAccessor(item.GetEvent()).GetKindName();
    if (!kind.empty())
        p.Text(wxString(kind.substr(0, 1)), left + 5, iconTop, font, ink);
    // The label begins right of the kind cell and ends one pixel before the frame: a bar 30 wide
    // leaves 11 pixels, one of 19 or less leaves none and shows no label.
    const wxRect labelRect(left + 18, ClampY(top + 1, 0), std::max(0, right - left - 19), bottom - top - 2);
    // Visibility is asked before the text is converted, so bars outside the drawn area cost
    // little.
    if (!labelRect.IsEmpty() && p.IsVisible(labelRect)) {
        const int textHeight = p.CharHeight(font);
        p.Text(KelPaneDisplayText(item.GetLabel()), labelRect.x,
               labelRect.y + (labelRect.height - textHeight) / 2, font, ink, labelRect);
    }
    const int middle = (top + bottom) / 2;
    // A single wipe takes precedence; the sequence's entries are marked only when there is none.
    if (item.HasWipe()) {
        DrawCentred(p, ColorMarkBitmap(),
                    item.TimeToPixel(KelEventAccessor(item.GetEvent()).GetAbsoluteWipeTime()) + xo, middle);
    } else if (item.HasWipeSequence()) {
        for (std::uint32_t t : item.GetWipeEntryTimes()) {
            // Stops at the first entry past the bar's end, so the times have to come in ascending
            // order, or later ones that fit would go unmarked.
            if (t > item.GetEndTime())
                break;
            DrawCentred(p, WipeEntryBitmap(), item.TimeToPixel(t) + xo, middle);
        }
    }
    // Lies over everything drawn for the bar so far. The pen and brush are set on the device
    // context itself and stay there afterwards.
    if (item.IsGraphics() && !item.IsShown() && p.IsVisible(wxRect(left, top, right - left, bottom - top))) {
        wxDC& dc = p.GetDc();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(0x80, 0x80, 0x80), wxBRUSHSTYLE_CROSSDIAG_HATCH));
        dc.DrawRectangle(left, top, right - left, bottom - top);
    }
}

// Paints a row as a box with a name tab, then its items, then the grips. The visible area is in
// pane pixels while left and right already carry the offset, hence the xo added to it in the
// comparisons below.
void DrawRow(KelPainter& p, const KelBlockRow& row, const KelWxPaneTextMeasure& fonts, int xo, int yo,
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
    // The box begins five pixels below the row's top, so that the name tab stands out above it.
    Draw3dRect(p, left, top + 5, right, bottom, topLeft, edge);
    FillRect(p, left + 1, top + 6, right - 1, bottom - 1, fill);
    // The name's extent as the layout measured it (header = text + 8): the tab is text + 16 by text + 2.
    const wxSize extent(row.GetHeaderWidth() - 8, row.GetHeaderHeight() - 8);
    // For a name 40 wide the header is 48 and the tab runs from left + 2 to left + 58. On a short
    // row it is cut two pixels before the row's right edge.
    const int tabRight = std::min(left + 2 + extent.x + 16, right - 2);
    const int tabBottom = top + extent.y + 2;
    Draw3dRect(p, left + 2, top, tabRight, tabBottom, topLeft, edge);
    const wxColour tabFill = highlight ? wxColour(0xC0, 0xC0, 0xC0) : wxColour(0x40, 0x40, 0x40);
    FillRect(p, left + 3, top + 1, tabRight - 1, tabBottom - 1, tabFill);
    const wxRect nameRect(left + 6, top, tabRight - left - 6, tabBottom - top);
    // The cheap comparisons come first. A tab cut down to left + 6 or less has no room for its
    // name.
    if (tabRight > left + 6 && left + 6 <= visible.right + xo && tabRight >= visible.left + xo &&
        p.IsVisible(nameRect)) {
        std::string name = row.GetBlockName();
        if (name.empty())
            name = " ";
        p.Text(KelPaneDisplayText(name), left + 6, top + 1, fonts.GetFont(KelPaneTextMeasure::kSmallFont),
               highlight ? *wxBLACK : wxColour(0xF0, 0xF0, 0xF0), nameRect);
    }
    // Taken from the unclamped top, as DrawItem clamps the sum itself; clamping here as well would
    // shift the items of a row that starts far above the view.
    const int itemTop = r.top + row.GetOrigin().y + yo;
    // Only the bars (with the marks around them) that reach into what is drawn: a scroll draws a strip.
    KelForEach(row.GetItems(), [&](const KelEventItem& item) {
        const KelRowRect bar = item.GetBarRect();
        if (bar.right + 10 < visible.left || bar.left - 10 > visible.right)
            return;
        DrawItem(p, item, fonts, xo, itemTop);
    });
    // Two fills only: the grips are made once for each.
    static const wxBitmap grips[2][2] = {
        {GripBitmap(false, wxColour(0x40, 0x40, 0x40)), GripBitmap(true, wxColour(0x40, 0x40, 0x40))},
        {GripBitmap(false, wxColour(0xA0, 0xA0, 0xA0)), GripBitmap(true, wxColour(0xA0, 0xA0, 0xA0))}};
    // Each grip is drawn only where its eight columns may meet the visible area.
    if (right - 9 <= visible.right + xo && right - 1 >= visible.left + xo)
        p.Bitmap(grips[highlight][1], right - 1 - 8, bottom - 1 - 8);
    if (left + 1 <= visible.right + xo && left + 9 >= visible.left + xo)
        p.Bitmap(grips[highlight][0], left + 1, bottom - 1 - 8);
}

// Fills the clip with one rectangle per stretch of constant backdrop colour, stepping from each
// item's time to the next.
void DrawBackdropBands(KelPainter& p, const PaneColours& colours, const KelGraphicsPaneBase& pane,
                       const wxRect& clip, int ox, int oy)
{
    // Left of pixel 0 there is no time to show, so that part takes the plain face colour.
    if (clip.x < 0)
        FillRect(p, clip.x + ox, clip.y + oy, std::min(0, clip.GetRight() + 1) + ox,
                 clip.GetBottom() + 1 + oy, colours.face);
    // The walk covers ten pixels more than the clip on both sides, so that rounding between pixels
    // and times leaves no bare column at its edges.
    std::int64_t t = std::max<std::int64_t>(0, pane.PixelToTime(clip.x - 10));
    const std::int64_t t1 = pane.PixelToTime(clip.GetRight() + 10);
    // The count is a backstop: together with the break on a next time that does not advance, it
    // keeps the loop finite whatever the pane returns.
    for (int guard = 0; t < t1 && guard < 100000; ++guard) {
        const auto at = pane.FindBackdropItemAt(t);
        const std::int64_t next = std::min(at.nextTime, t1);
        const KelColorRef colour = pane.GetBackdropColorAt(t).GetValue();
        // One pixel wider than the stretch, so that neighbours leave no gap; the next band, drawn
        // later, covers the extra column.
        FillRect(p, pane.TimeToPixel(t) + ox, clip.y + oy, pane.TimeToPixel(next) + 1 + ox,
                 clip.GetBottom() + 1 + oy, FromRef(colour));
        if (next <= t)
            break;
        t = next;
    }
}

void DrawBackdropMarkers(KelPainter& p, const PaneColours& colours, const KelGraphicsPaneBase& pane,
                         const wxRect& clip, int ox, int oy)
{
    // The lines start above the clip, so that their round ends never show: a strip drawn after a
    // scroll joins what was drawn before without a seam.
    const int top = clip.y - 1 + oy;
    const int bottom = clip.GetBottom() + 1 + oy;
    KelForEach(pane.GetBackdropItems(), [&](const KelBackdropItem& item) {
        // A marker takes five columns. At x = 100 they are 98 in the highlight colour, 99 and 100
        // in the face colour, 101 in shadow and 102 in black; the test below drops a marker when
        // none of them reaches the clip.
        const int x = item.GetLeft() + ox;
        if (x + 2 < clip.x + ox || x - 2 > clip.GetRight() + ox)
            return;
        p.Line(x - 2, top, x - 2, bottom, colours.highlight);
        FillRect(p, x - 1, top, x + 1, bottom, colours.face);
        p.Line(x + 1, top, x + 1, bottom, colours.shadow);
        p.Line(x + 2, top, x + 2, bottom, *wxBLACK);
    });
}

// Draws the pane's top line, then the vertical time lines, spaced evenly in milliseconds mode and
// by the tempo map's beats otherwise.
void DrawGrid(KelPainter& p, const KelGraphicsPaneBase& pane, const wxRect& clip, int ox, int oy)
{
    const int top = oy;
    const int bottom = clip.GetBottom() + 1 + oy;
    // From left of the clip, so that the line's round end never shows at a strip's edge.
    p.Line(clip.x - 1 + ox, top, clip.GetRight() + 1 + ox, top, *wxBLACK);
    const wxColour dark(0x80, 0x80, 0x80);
    const wxColour light(0xC0, 0xC0, 0xC0);
    const std::int64_t t0 = pane.PixelToTime(clip.x);
    const std::int64_t t1 = pane.PixelToTime(clip.GetRight() + 1);
    if (pane.GetTimeMode() == KelTimeScale::kMsMode) {
        const wxColour third(0xC0, 0xC0, 0xC0);
        // At least 1, as the spacing is a divisor below.
        const std::int64_t s = std::max(1, pane.GetTickSpacing());
        // Starts at the multiple of the spacing at or before the clip: with a spacing of 100, 1234
        // starts at 1200. Every tenth line, here each 1000, is dark.
        for (std::int64_t t = s * (t0 / s); t < t1; t += s) {
            if (t < 0)
                continue;
            const int x = pane.TimeToPixel(t) + ox;
            p.Line(x, top, x, bottom, t % (10 * s) == 0 ? dark : t % (5 * s) == 0 ? third : light);
        }
        return;
    }
    // Ticks: a line per beat of the tempo map, dark where a measure starts; below zoom 50 a dotted line
    // halves each beat. The grid does not follow the quantize value, which may be off.
    if (!pane.GetTempoMap())
        return;
    const bool fine = pane.GetZoom() < 50;
    const std::int64_t s = fine ? 1 : 2;
    // The grid hands MsToTick a beat number and takes one from TickToMsInt, so p0, p1 and the loop
    // variable count beats, not milliseconds.
    const auto beatTime = [&](std::int64_t beat) { return pane.MsToTick(static_cast<double>(beat)); };
    const std::int64_t p0 = pane.TickToMsInt(std::max<std::int64_t>(0, t0));
    // One beat past the clip is visited too: its own line may lie outside, but the dotted line
    // halving the beat before it can lie inside.
    const std::int64_t p1 = pane.TickToMsInt(std::max<std::int64_t>(0, t1)) + 1;
    wxPen dotted(light, 1, wxPENSTYLE_DOT);
    for (std::int64_t beat = s * (p0 / s); beat <= p1; ++beat) {
        const int x = pane.TimeToPixel(beatTime(beat)) + ox;
        p.Line(x, top, x, bottom, pane.IsMeasureStart(beat) ? dark : light);
        // Beat 0 has nothing before it to halve. With lines at 20 and 50 the dotted one stands at
        // 50 - 15 = 35.
        if (fine && beat >= 1) {
            const int previous = pane.TimeToPixel(beatTime(beat - s)) + ox;
            wxDC& dc = p.GetDc();
            dc.SetPen(dotted);
            dc.DrawLine(x - (x - previous) / 2, top, x - (x - previous) / 2, bottom);
        }
    }
}

} // namespace

wxString KelPaneDisplayText(const std::string& text)
{
    // The document's bytes are in the system code page.
    const std::string utf8 = KelAnsiToUtf8(text);
    // An empty result for a text that is not empty is taken as a failed conversion; the bytes are
    // then shown one character each instead of a blank.
    return utf8.empty() && !text.empty() ? wxString::From8BitData(text.c_str()) : wxString::FromUTF8(utf8);
}

// The clip is in pane pixels and may be just the strip a scroll uncovered. The rows come last
// because they cover the grid and the backdrop markers.
void KelDrawTrackPane(wxDC& dc, const KelGraphicsPaneBase& pane, const KelWxPaneTextMeasure& fonts,
                      const wxRect& clip, int ox, int oy)
{
    if (clip.IsEmpty())
        return;
    KelPainter p(dc);
    const PaneColours colours;
    DrawBackdropBands(p, colours, pane, clip, ox, oy);
    DrawGrid(p, pane, clip, ox, oy);
    DrawBackdropMarkers(p, colours, pane, clip, ox, oy);
    // A wxRect's right and bottom are its last pixels, a row rectangle's are one past: a clip at
    // 10 that is 5 wide ends at 14 and gives 15 here.
    const KelRowRect visible{clip.x, clip.y, clip.GetRight() + 1, clip.GetBottom() + 1};
    KelForEach(pane.GetBlockRows(), [&](const KelBlockRow& row) {
        // A row's size is measured from its items: rows that start past the right or the bottom are not.
        if (row.GetLeft() >= visible.right || row.GetTop() >= visible.bottom ||
            !KelRectsIntersect(row.GetRect(), visible))
            return;
        // A selected row is not highlighted while one of its events is selected, unless the row is
        // marked as highlighted in its own right.
        const bool highlight = (row.IsSelected() && !row.HasSelectedEvent()) || row.IsHighlighted();
        DrawRow(p, row, fonts, ox, oy, highlight, visible);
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
                                            // Narrows by two pixels every second row: 7 wide in
                                            // rows 0 and 1, then 5, then 3, and 1 in row 6, each
                                            // centred on the stem in column 3.
                                            for (int y = 0; y < 7; ++y)
                                                image.SetRGB(wxRect(y / 2, y, 7 - y / 2 * 2, 1), 0x20, 0xA0,
                                                             0x30);
                                            image.SetRGB(wxRect(3, 0, 1, 12), 0x10, 0x10, 0x10);
                                            return wxBitmap(image);
                                        }()};
    return bitmaps[play ? 1 : 0];
}

// Paints the ruler's ground, then the labels of the current time mode, then the marks over both.
// The strip reaches one pixel past the clip on either side, so that line ends stay out of sight.
void KelDrawTimeRuler(wxDC& dc, const KelTimeRulerPane& ruler, const KelWxPaneTextMeasure& /*fonts*/,
                      const wxRect& clip, int ox, int oy)
{
    KelPainter p(dc);
    const int height = KelTimeRulerPane::kHeight;
    const int left = clip.x - 1 + ox;
    const int right = clip.GetRight() + 2 + ox;
    p.Line(left, oy, right, oy, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
    FillRect(p, left, oy + 1, right, oy + height, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // After the fill, which covers this last row as well.
    p.Line(left, oy + height - 1, right, oy + height - 1,
           wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    const wxFont& font = RulerFont(false);
    const auto label = [&](const wxString& text, int x) {
        const wxSize extent = p.TextExtent(text, font);
        p.Text(text, x - extent.x / 2, oy + ((height - extent.y) >> 1), font, *wxBLACK);
    };
    if (ruler.GetTimeMode() == KelTimeScale::kMsMode) {
        for (const KelTimeRulerPane::Label& l : ruler.GetSecondLabels(clip.x, clip.GetRight() + 1)) {
            // Labels are a few characters wide: those far from the strip are not measured.
            if (l.x + 60 < clip.x || l.x - 60 > clip.GetRight())
                continue;
            label(l.text, l.x + ox);
        }
    } else {
        // The ruler spaces its measure numbers by this width, so it has to measure with the font
        // that the label function draws with.
        const auto width = [&](const std::string& text) { return p.TextExtent(text, font).x; };
        const wxFont& small = RulerFont(true);
        for (const KelTimeRulerPane::MeasureLabel& m :
             ruler.GetMeasureLabels(clip.x, clip.GetRight() + 1, width)) {
            const int x = m.x + ox;
            // A measure may carry a time signature without a number, so the two are tested apart.
            if (!m.number.empty())
                label(m.number, x);
            if (m.fraction) {
                // The time signature as a fraction in the small face, left of a number drawn here.
                const wxSize top = p.TextExtent(m.numerator, small);
                const wxSize bottom = p.TextExtent(m.denominator, small);
                const int fx = m.fractionX + ox;
                const int w = std::max(top.x, bottom.x);
                // Both figures and the bar are centred on fx. With figures 8 high, the numerator
                // starts at row 1, the bar is row 9 and the denominator starts at row 10.
                p.Text(m.numerator, fx - top.x / 2, oy + 1, small, *wxBLACK);
                p.Text(m.denominator, fx - bottom.x / 2, oy + top.y + 2, small, *wxBLACK);
                p.Line(fx - w / 2, oy + top.y + 1, fx + w / 2, oy + top.y + 1, *wxBLACK);
            }
        }
    }
    const auto mark = [&](std::int64_t time, bool play) {
        const KelRowRect r = ruler.GetMarkRect(time);
        if (r.right + ox < left || r.left + ox > right)
            return;
        p.Bitmap(RulerMarkBitmap(play), r.left + ox, oy + r.top);
    };
    // The play marker goes first, so a time mark at the same place covers it.
    mark(ruler.GetPlayMarker(), true);
    for (std::uint32_t time : ruler.GetMarks())
        mark(time, false);
}

void KelDrawSelectedMarks(wxDC& dc, const KelTimeRulerPane& ruler, int ox, int oy)
{
    // Returns before the pen and brush are touched, so nothing selected leaves the device context
    // as it was.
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

// x is the column of the marker's tip and top the ruler's first row.
void KelDrawTimeMarker(wxDC& dc, int x, int top)
{
    // The current-time marker at the ruler's foot, drawn over the blit like the cursor under it.
    const int height = KelTimeRulerPane::kHeight;
    // A triangle pointing down: for x = 100 the base runs from 95 to 105, nine rows above the
    // ruler's foot, and the tip is at 100, two rows above it.
    const wxPoint marker[] = {{x - 5, top + height - 9}, {x + 5, top + height - 9}, {x, top + height - 2}};
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(wxColour(0xE0, 0x20, 0x20)));
    dc.DrawPolygon(3, marker);
}

namespace {

// Learnt once from the toolkit's polygon: its edges blend with what lies under them.
const KelLearntStamp& TimeMarkerStamp()
{
    const int height = KelTimeRulerPane::kHeight;
    // The area learnt, relative to the marker's x and the ruler's top. It leaves two pixels beyond
    // the triangle's corners for blended edges: columns -7 to 7 around a base of -5 to 5. A larger
    // marker needs a larger area here.
    static const KelLearntStamp marker(wxRect(-7, height - 11, 15, 12),
                                       [](wxDC& dc, const wxPoint& at) { KelDrawTimeMarker(dc, at.x, at.y); });
    return marker;
}

} // namespace

// True when the stamp was learnt and the marker lies wholly inside the bounds, or wholly outside,
// where nothing of it shows. A marker cut by an edge gives false.
bool KelCanWriteTimeMarker(const wxRect& bounds, int x, int top)
{
    // The toolkit fills a polygon cut by the edge of what it draws on with other pixels near the cut.
    const KelLearntStamp& marker = TimeMarkerStamp();
    const wxRect reach = marker.Reach(wxPoint(x, top));
    return marker.IsLearnt() && (bounds.Contains(reach) || !bounds.Intersects(reach));
}

// The whole learnt area, a little larger than the triangle itself.
wxRect KelTimeMarkerReach(int x, int top)
{
    return TimeMarkerStamp().Reach(wxPoint(x, top));
}

// KelCanWriteTimeMarker is the test for whether a written marker matches a drawn one at this
// place.
void KelWriteTimeMarker(KelBufferPixels& pixels, int x, int top)
{
    TimeMarkerStamp().Write(pixels, wxPoint(x, top));
}

// Picks the cursor for what lies under the pointer. For the gate, the two marks and the start
// edge, control replaces the sizing cursor by a hand over an item and by wxNullCursor elsewhere;
// the other codes ignore both flags.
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
            // White is the mask, so the ground is transparent and only the dark pixels show.
            image.SetMaskColour(0xFF, 0xFF, 0xFF);
            image.SetRGB(wxRect(7, 2, 2, 12), 0, 0, 0);
            // Four columns, 2 to 5, centred on row 8, with heights 1, 3, 5 and 7.
            for (int i = 0; i < 4; ++i)
                image.SetRGB(wxRect(2 + i, 8 - i, 1, 2 * i + 1), 0x10, 0x10, 0x10);
            // The hot spot at (8,8) lies on the bar, which takes columns 7 and 8, so the bar marks
            // the place pointed at.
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
