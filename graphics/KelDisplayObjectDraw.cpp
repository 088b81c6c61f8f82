// The display object's drawings: its time bar with the wipe markers, the selection frame and the move
// path of the page views.

#include "core/pixeldraw/KelDcHelper.h"
#include "graphics/KelCanvasStrokes.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelTimeAxisView.h"

#include <algorithm>
#include <cstdio>

namespace {

// How far right of the view's clip reference a bar may reach. DrawTimeBar skips a bar that starts
// beyond this and cuts one that ends beyond it.
constexpr int kBarClipReach = 30000;
constexpr int kWideningForWipe = 3;
constexpr int kWipeMarkerWidth = 7;
constexpr int kWipeMarkerLead = 4;
constexpr int kSequenceMarkerWidth = 3;
constexpr int kSequenceMarkerLead = 2;
constexpr int kHandleSize = 5;

// Two offsets that GetMoveArrowWings adds to the arrow's head. The table's rows must stay in the
// order of ClassifyDirection's results, which index it directly.
struct Wing {
    int ax, ay, bx, by;
};

// The arrow's two wing points, as offsets from its head, by the direction of travel.
constexpr Wing kWings[8] = {
    {6, -8, -6, -8}, // down
    {-2, -8, -8, -2}, // down-right
    {-6, 8, -6, -8}, // right
    {-2, 8, -8, 2},  // up-right
    {8, 6, -8, 6},   // up
    {8, -2, 2, 8},   // up-left
    {8, -6, 6, 8},   // left
    {2, -8, 8, -2},  // down-left
};

// A null marker draws nothing, so a view without that bitmap still gets its bar.
void BlitMarker(KelPixelCanvas& canvas, const KelPixelCanvas* marker, int x, int y, int width)
{
    if (marker) {
        canvas.Blit(x, y, *marker, {0, 0, width, kKelTimeBarHeight});
    }
}

} // namespace

KelRect KelDisplayObject::GetTimeBarRect(const KelTimeAxisView& view) const
{
    KelRect rect = KelGraphicsEvent::GetTimeBarRect(view);
    // Only the returned rectangle widens. DrawTimeBar works out its own x0 and x1, so the bar body
    // keeps its width.
    if (GetWipeDesignation() == 1) {
        rect.left -= kWideningForWipe;
        rect.right += kWideningForWipe;
    }
    return rect;
}

void KelDisplayObject::DrawTimeBar(const KelTimeAxisView& view, KelPixelCanvas& canvas, bool shown) const
{
    // Held in 64 bits so that adding a lifetime or wipe time below cannot wrap at 32 bits.
    const auto start = static_cast<std::int64_t>(GetAbsoluteTime());
    const int limit = view.GetClipReference() + kBarClipReach;
    const int x0 = view.TimeToX(start);
    if (x0 > limit) {
        return;
    }
    const int x1 = std::min(view.TimeToX(start + GetLifetime()), limit);
    DrawBarBody(view, canvas, x0, x1);
    const int y = GetTimeEditPos();
    // A wipe time equal to the lifetime still gets its marker, at the bar's end; a later one gets
    // none. The lead shifts the bitmap left around the instant: for x = 100 it covers 96 to 102.
    if (GetWipeDesignation() == 1 && GetLifetime() >= GetWipeTime()) {
        BlitMarker(canvas, view.GetWipeMarker(), view.TimeToX(start + GetWipeTime()) - kWipeMarkerLead, y,
                   kWipeMarkerWidth);
    }
    if (GetWipeSequenceDesignation() != 0) {
        // The list holds durations, not times, so each marker stands at the running sum. With
        // lifetime 100 and durations 30, 40, 50 the markers fall at 30 and 70, and the sum 120
        // ends the loop.
        std::uint64_t sum = 0;
        for (std::uint32_t duration : GetWipeSequenceList()) {
            sum += duration;
            if (sum > GetLifetime()) {
                break;
            }
            BlitMarker(canvas, view.GetWipeSequenceMarker(),
                       view.TimeToX(start + static_cast<std::int64_t>(sum)) - kSequenceMarkerLead, y,
                       kSequenceMarkerWidth);
        }
    }
    // Comes last so that the halftone also covers the markers lying between x0 and x1.
    if (!shown) {
        KelDcHelper(canvas).FillHalftoneRect(x0, y, x1, y + kKelTimeBarHeight);
    }
}

void KelDisplayObject::DrawSelectionFrame(KelPixelCanvas& canvas, int left, int top, int right, int bottom) const
{
    KelInvertFrame(canvas, {left, top, right, bottom});
    if (!IsResizable()) {
        return;
    }
    // The handles lie inside the frame: with right = 100 they span 95 to 100. Their order here is
    // not that of the hit codes, which put bottom-right before bottom-left.
    const KelPoint corners[] = {
        {left, top}, {right - kHandleSize, top}, {left, bottom - kHandleSize},
        {right - kHandleSize, bottom - kHandleSize}};
    for (const KelPoint& corner : corners) {
        KelXorRectangle(canvas, {corner.x, corner.y, corner.x + kHandleSize, corner.y + kHandleSize});
    }
}

void KelDisplayObject::DrawMoveArrow(KelPixelCanvas& canvas, int fromX, int fromY, int toX, int toY)
{
    KelInvertLine(canvas, fromX, fromY, toX, toY);
    KelPoint a;
    KelPoint b;
    GetMoveArrowWings(fromX, fromY, toX, toY, a, b);
    KelInvertLine(canvas, toX, toY, a.x, a.y);
    KelInvertLine(canvas, toX, toY, b.x, b.y);
}

void KelDisplayObject::GetMoveArrowWings(int fromX, int fromY, int toX, int toY, KelPoint& first, KelPoint& second)
{
    // The head keeps its size whatever the arrow's length. From (10, 10) to (50, 10) the direction
    // is 2, right, and the wings are (44, 18) and (44, 2).
    const Wing& wing = kWings[ClassifyDirection(toX - fromX, toY - fromY)];
    first = {toX + wing.ax, toY + wing.ay};
    second = {toX + wing.bx, toY + wing.by};
}

void KelDisplayObject::DrawMovePath(KelPixelCanvas& canvas, const KelCanvasTextDrawer& text, int scale,
                                    const KelSize& displaySize, const KelRect& area) const
{
    if (!IsMovePathShown()) {
        return;
    }
    const KelPoint origin = ComputeOrigin(displaySize, area);
    // Positions are computed in unscaled display units and multiplied afterwards, so displaySize
    // and area must be passed unscaled. The path starts at the object's own position.
    KelPoint previous{origin.x * scale, origin.y * scale};
    KelTextStyle style;
    style.textRgb = 0x000000;
    style.opaque = true;
    style.backRgb = 0xFFFFFF;
    style.format = kKelTextCenter | kKelTextVCenter | kKelTextSingleLine | kKelTextNoClip | kKelTextNoPrefix;
    style.font = KelTextFont::MovePathLabel;
    int number = 1;
    // Each entry is placed by its own coordinate flags, not relative to the entry before; only the
    // arrows chain from one end to the next.
    for (const auto& entry : GetMoveStepList()) {
        const KelPoint at = ComputePosition(entry->coordinateFlags, entry->x, entry->y, displaySize, area);
        const KelPoint end{at.x * scale, at.y * scale};
        DrawMoveArrow(canvas, previous.x, previous.y, end.x, end.y);
        char label[48];
        std::snprintf(label, sizeof label, "%d:%d ms.", number, static_cast<int>(entry->time));
        // Ordered by min and max because a move may run left or up. A move from (100, 40) to (20,
        // 40) gives a span from 20 to 100 with no height, which is why the style asks for no
        // clipping.
        const KelRect span{std::min(previous.x, end.x), std::min(previous.y, end.y), std::max(previous.x, end.x),
                           std::max(previous.y, end.y)};
        text.DrawText(canvas, span, label, style);
        previous = end;
        ++number;
    }
    // A second pass, so that the opaque labels of later entries cannot paint over the point
    // markers.
    for (const auto& entry : GetMoveStepList()) {
        const KelPoint at = ComputePosition(entry->coordinateFlags, entry->x, entry->y, displaySize, area);
        const int x = at.x * scale;
        const int y = at.y * scale;
        KelXorRectangle(canvas, {x - 3, y - 3, x + 6, y + 6});
    }
}
