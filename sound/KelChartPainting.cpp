// The chart lanes' drawings over the device's primitives: border lines, the two time rulers, the range
// bar, span items and header cells.
#include "core/timescale/KelTrackChartRow.h"
#include "sound/KelChartDrawing.h"
#include "sound/KelSpanItems.h"

#include <algorithm>

namespace {

using KelChartPaint::kBlack;
using KelChartPaint::kGrid;

// Where a ruler or bar begins: one pixel before the first visible time, but never left of the row.
int RulerLeft(const KelTrackChartRow& row, std::int64_t from)
{
    const int p = row.TimeToPixel(from);
    return p >= 2 ? row.GetLeft() + p - 1 : row.GetLeft();
}

// Draws a short stroke inwards from the top edge and another from the bottom edge, leaving the
// middle of the row free.
void Ticks(KelChartDc& dc, int x, int height, int length)
{
    dc.Line(x, 0, x, length, kGrid);
    dc.Line(x, height - length, x, height, kGrid);
}

void BeatRuler(KelChartDc& dc, const KelTrackChartRow& row, std::int64_t from, std::int64_t to)
{
    if (row.GetTempoMap() == nullptr) {
        return;
    }
    // The marks stand on beats: every spacing-th beat from the one at `from` to the one after `to`.
    const std::int64_t spacing = std::max(1, row.GetTickSpacing());
    const int height = row.GetHeight();
    // The extra beat covers the fraction lost when the end is converted to a whole number.
    const std::int64_t last = row.TickToMsInt(std::max<std::int64_t>(0, to)) + 1;
    int lastX = -1;
    // Rounding down to a multiple of the spacing keeps the marks on the same beats while the view
    // scrolls: with a spacing of 4, a start at beat 10 begins at 8. Negative times are raised to 0
    // first.
    for (std::int64_t n = row.TickToMsInt(std::max<std::int64_t>(0, from)) / spacing * spacing; n <= last;
         n += spacing) {
        const int x = row.GetLeft() + row.TimeToPixel(row.MsToTick(static_cast<double>(n)));
        // A measure start is exempt from the same-pixel skip below; otherwise a tick already drawn
        // at that x would suppress its full-height line.
        const bool measure = row.IsMeasureStart(n);
        // Positions closer than a pixel would only draw the same line again.
        if (x == lastX && !measure) {
            continue;
        }
        lastX = x;
        if (measure) {
            dc.Line(x, 0, x, height, kGrid);
        } else {
            Ticks(dc, x, height, 3);
        }
    }
}

void MsRuler(KelChartDc& dc, const KelTrackChartRow& row, std::int64_t from, std::int64_t to)
{
    const std::int64_t spacing = std::max(1, row.GetTickSpacing());
    const int height = row.GetHeight();
    // Starts at or before `from` when that is not negative: spacing 100 and from 250 begin at 200.
    // The end is exclusive here, unlike in the beat ruler.
    for (std::int64_t t = spacing * (from / spacing); t < to; t += spacing) {
        if (t < 0) {
            continue;
        }
        const int x = row.GetLeft() + row.TimeToPixel(t);
        // With a spacing of 100, multiples of 1000 get a full-height line, the remaining multiples
        // of 500 get 10-pixel ticks and the others 3-pixel ticks.
        if (t % (10 * spacing) == 0) {
            dc.Line(x, 0, x, height, kGrid);
        } else {
            Ticks(dc, x, height, t % (5 * spacing) == 0 ? 10 : 3);
        }
    }
}

} // namespace

void KelChartPaint::LeadBorder(KelChartDc& dc, const KelTrackChartRow& row)
{
    const int originX = row.GetOrigin().x;
    // The origin shifts the row's drawing to the right, and the lead border fills that margin in
    // front of time 0. With an origin of 25, a row whose left is below -25 has been scrolled far
    // enough that the border is left out.
    if (row.GetLeft() < -originX) {
        return;
    }
    const int x0 = row.GetLeft() + row.TimeToPixel(0);
    const int bottom = row.GetHeight() - 1;
    dc.Line(x0 - originX, 0, x0, 0, kGrid);
    dc.Line(x0 - originX, bottom, x0, bottom, kGrid);
}

// Draws the frame first and then the marks for the row's time mode. The frame has a top, a left
// and a bottom line but stays open on the right, where the time axis runs on.
void KelChartPaint::TimeRuler(KelChartDc& dc, const KelTrackChartRow& row, std::int64_t from, std::int64_t to)
{
    const int mode = row.GetTimeMode();
    if (mode != KelTimeScale::kTickMode && mode != KelTimeScale::kMsMode) {
        return;
    }
    // Checked here as well as in BeatRuler, because the frame is drawn before that call and would
    // otherwise appear without any marks.
    if (mode == KelTimeScale::kTickMode && row.GetTempoMap() == nullptr) {
        return;
    }
    const int x1 = RulerLeft(row, from);
    const int x2 = row.GetLeft() + row.TimeToPixel(to);
    const int height = row.GetHeight();
    dc.Line(x1, 0, x2, 0, kGrid);
    dc.Line(x1, 0, x1, height, kGrid);
    dc.Line(x1, height - 1, x2, height - 1, kGrid);
    if (mode == KelTimeScale::kTickMode) {
        BeatRuler(dc, row, from, to);
    } else {
        MsRuler(dc, row, from, to);
    }
}

void KelChartPaint::RangeBar(KelChartDc& dc, const KelTrackChartRow& row, std::int64_t from, std::int64_t to,
                             std::int64_t end)
{
    if (row.GetTimeMode() == KelTimeScale::kTickMode && row.GetTempoMap() == nullptr) {
        return;
    }
    const int x1 = RulerLeft(row, from);
    // The bar stops at `end` even when the visible range goes further. If that point lies left of
    // the bar's start, nothing is drawn.
    const int x2 = row.GetLeft() + row.TimeToPixel(std::min(to, end));
    if (x2 < x1) {
        return;
    }
    dc.Gradient({x1, 4, x2, 20}, KelChartColor::Rgb(176, 176, 176), kBlack);
    // The frame reaches one pixel further right than the gradient, so its right line stands at x2
    // and closes the bar there.
    dc.Frame({x1, 4, x2 + 1, 20}, kBlack);
}

void KelChartPaint::Span(KelChartDc& dc, const KelColorSpanItem& item, int left, int /*top*/)
{
    if (item.GetTimeMode() == KelTimeScale::kTickMode && item.GetTempoMap() == nullptr) {
        return;
    }
    // The device's origin already stands at the row's top.
    const int x1 = left + item.TimeToPixel(item.GetStart());
    const int x2 = left + item.TimeToPixel(item.GetEnd());
    dc.Gradient({x1, 4, x2, 20}, KelChartColor::Rgb(255, 255, 255), kBlack);
    // A span less than 2 pixels wide gets only a top and a bottom line, without the side lines of
    // a frame. For x1 10 and x2 11 these run from 10 to 12, at y 4 and y 19, the last pixel row
    // above the gradient's bottom of 20.
    if (x2 - x1 < 2) {
        dc.Line(x1, 4, x2 + 1, 4, kBlack);
        dc.Line(x1, 19, x2 + 1, 19, kBlack);
    } else {
        dc.Frame({x1, 4, x2 + 1, 20}, kBlack);
    }
}

// Paints from back to front: the fill covers the whole cell, the 3D frame goes over it and the
// text comes last, so the order must stay. Selection changes the fill and both frame colours but
// not the text colour.
void KelChartPaint::HeaderCell(KelChartDc& dc, const KelChartRect& rect, const std::string& text, bool selected)
{
    const KelChartColor fill = selected ? KelChartColor::Rgb(192, 160, 160) : KelChartColor::Sys(KelChartColor::kButtonFace);
    dc.FillRect(rect, fill);
    // A cell {0, 0, 100, 20} gives the frame {3, 2, 98, 18} and the text area {4, 3, 97, 17}, so
    // the text area starts one pixel inside the frame.
    const KelChartRect framed{rect.left + 3, rect.top + 2, rect.right - 2, rect.bottom - 2};
    if (selected) {
        dc.Frame3d(framed, KelChartColor::Rgb(255, 192, 192), KelChartColor::Rgb(128, 48, 48));
    } else {
        dc.Frame3d(framed, KelChartColor::Sys(KelChartColor::kButtonHighlight),
                   KelChartColor::Sys(KelChartColor::kButtonShadow));
    }
    const KelChartRect inner{framed.left + 1, framed.top + 1, framed.right - 1, framed.bottom - 1};
    dc.Text(inner, text, KelChartColor::Sys(KelChartColor::kButtonText), kKelTextLeft);
}

// The lead border depends only on the row's own geometry, so the time range is not used.
void KelChartDc::DrawGridLines(const KelTrackChartRow& row, std::int64_t, std::int64_t)
{
    KelChartPaint::LeadBorder(*this, row);
}

void KelChartDc::DrawTimeRuler(const KelTrackChartRow& row, std::int64_t from, std::int64_t to)
{
    KelChartPaint::TimeRuler(*this, row, from, to);
}

void KelChartDc::DrawRangeBar(const KelTrackChartRow& row, std::int64_t from, std::int64_t to, std::int64_t end)
{
    KelChartPaint::RangeBar(*this, row, from, to, end);
}

// The top is passed along, but Span places the item by the device's origin and ignores it.
void KelChartDc::DrawSpan(const KelColorSpanItem& item, int left, int top)
{
    KelChartPaint::Span(*this, item, left, top);
}
