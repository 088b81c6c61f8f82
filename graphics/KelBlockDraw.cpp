// The block's bar in the chart rows of the graphics track view.

#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "graphics/KelBlock.h"
#include "graphics/KelCanvasStrokes.h"
#include "graphics/KelTimeAxisView.h"

#include <algorithm>

namespace {
constexpr int kBarTopOffset = 7;
constexpr int kBarHeight = 10;
constexpr int kFirstShade = 176;
constexpr int kShadeStep = 17;
} // namespace

KelRect KelBlock::GetBarRect(const KelTimeAxisView& view, int row) const
{
    const int top = view.RowToY(row) + kBarTopOffset;
    // The sum is made in 64 bits, because a start near the 32-bit limit would wrap: 4294967295 +
    // 3000 would come out as 2999 and put the right edge before the left.
    return {view.TimeToX(m_startTime), top, view.TimeToX(std::int64_t{m_startTime} + m_length), top + kBarHeight};
}

KelRect KelBlock::GetTrackViewBarRect(const KelTimeAxisView& view) const
{
    // The row is the track's index in the data root, so without either of them the rectangle is
    // empty.
    if (!m_track || !m_dataRoot) {
        return {};
    }
    return GetBarRect(view, m_dataRoot->FindTrackIndex(m_track));
}

void KelBlock::DrawBar(KelPixelCanvas& canvas, const KelTimeAxisView& view, int row) const
{
    if (!m_track) {
        return;
    }
    // Limits the bar to one pixel past the client area, so a long block costs no drawing beyond
    // it.
    const int right = view.GetClientRect().right + 1;
    const int x0 = view.TimeToX(m_startTime);
    if (x0 > right) {
        return;
    }
    const int x1 = std::min(view.TimeToX(std::int64_t{m_startTime} + m_length), right);
    if (x0 < 0 && x1 < 0) {
        return;
    }
    const int y = view.RowToY(row) + kBarTopOffset;
    const int left = std::max(x0, 0);
    int shade = kFirstShade;
    // The shade falls from 176 to 23 over the ten lines. A taller bar needs a smaller step, as a
    // twelfth line would reach -11.
    for (int line = 0; line < kBarHeight; ++line, shade -= kShadeStep) {
        KelDrawHorizontalLine(canvas, left, x1, y + line,
                              IsSelected() ? KelRgb(255, shade, shade) : KelRgb(shade, shade, 255));
    }
    const KelRect bar{left, y, x1, y + kBarHeight};
    KelFrameRect(canvas, bar, 0x000000);
    // The name is left out when the bar starts at or before the left edge.
    if (x0 > 0) {
        KelTextStyle style;
        style.textRgb = 0xFFFFFF;
        style.format = kKelTextVCenter | kKelTextNoPrefix;
        view.DrawText(canvas, bar, m_name, style);
    }
}
