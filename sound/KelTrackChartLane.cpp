#include "sound/KelTrackChartLane.h"

bool KelTrackChartLane::TakeViewZoom(const KelChartViewport& view)
{
    if (view.GetZoom() == GetZoom()) {
        return false;
    }
    SetZoom(view.GetZoom());
    return true;
}

std::pair<std::int32_t, std::int32_t> KelTrackChartLane::VisibleRange(const KelChartViewport& view) const
{
    const int x = view.GetScrollX() - GetLeft();
    return {view.PixelToTime(x), view.PixelToTime(x + view.GetClientWidth())};
}
