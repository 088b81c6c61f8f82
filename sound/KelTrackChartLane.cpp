/*
 * Lets a row adopt the view's zoom, skip drawing outside the clip box, and turn pixel edges into
 * the range of times to draw.
 */
#include "sound/KelTrackChartLane.h"

bool KelTrackChartLane::TakeViewZoom(const KelChartViewport& view)
{
    if (view.GetZoom() == GetZoom()) {
        return false;
    }
    SetZoom(view.GetZoom());
    return true;
}

bool KelTrackChartLane::IsClippedOut(const KelChartDc& dc) const
{
    // With no clip box to be had the answer is false, so the row is drawn.
    KelChartRect box;
    return dc.GetClipBox(box) && (box.bottom <= 0 || box.top >= GetHeight() || box.right <= box.left);
}

std::pair<std::int32_t, std::int32_t> KelTrackChartLane::ClipTimes(const KelChartDc& dc,
                                                                   std::pair<std::int32_t, std::int32_t> times) const
{
    constexpr int kMargin = 4;
    KelChartRect box;
    if (!dc.GetClipBox(box)) {
        return times;
    }
    // Tick mode needs the tempo map to convert; without one nothing is drawn anyway.
    if (GetTimeMode() == kTickMode && GetTempoMap() == nullptr) {
        return times;
    }
    // Pixels count from the row's left: with the row at 20, a clip box from 100 to 200 gives
    // pixels 76 and 184.
    const int left = box.left - GetLeft() - kMargin;
    const std::int32_t from = left > 0 ? PixelToTime(left) : times.first;
    const std::int32_t to = PixelToTime(std::max(box.right - GetLeft() + kMargin, 0));
    // Where clip and times don't meet, first can come out greater than second.
    return {std::max(times.first, from), std::min(times.second, to)};
}

std::pair<std::int32_t, std::int32_t> KelTrackChartLane::VisibleRange(const KelChartViewport& view) const
{
    const int x = view.GetScrollX() - GetLeft();
    return {view.PixelToTime(x), view.PixelToTime(x + view.GetClientWidth())};
}
