// Where a display object and its move points stand on the display, and what a point hits.

#include "graphics/KelDisplayObject.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kHandleSize = 5;
// A reach counts to both sides and includes its end, so 2 accepts a square of 5 by 5 positions
// around the point, and 5 one of 11 by 11.
constexpr int kMovePointReach = 2;
constexpr int kMoveEntryReach = 5;
constexpr double kSteep = 1.5;
constexpr double kFlat = 0.5;

// The near edge plus the value, the far edge less the extent and the value, or a proportion (0 to 127)
// of the free space, rounded half away from zero.
int Place(std::uint32_t system, std::int32_t value, int nearEdge, int farEdge, int displayExtent, int extent)
{
    switch (system) {
    case kKelCoordStandard:
        return nearEdge + value;
    case kKelCoordSymmetrical:
        return farEdge - extent - value;
    case kKelCoordLayout:
        // The display's free space counts here, not the area's, and no near edge is added: 64 with
        // a 40 wide object on a 240 wide display gives 64 * 200 / 127 = 100.8, so 101.
        return static_cast<int>(std::round(static_cast<double>(value) * (displayExtent - extent) * (1.0 / 127)));
    default:
        return 0;
    }
}

bool Near(int x, int y, const KelPoint& point, int reach)
{
    return std::abs(x - point.x) <= reach && std::abs(y - point.y) <= reach;
}

} // namespace

int KelDisplayObject::PlaceOnAxis(std::uint32_t system, std::int32_t value, int nearEdge, int farEdge,
                                  int displayExtent, int extent)
{
    return Place(system, value, nearEdge, farEdge, displayExtent, extent);
}

KelPoint KelDisplayObject::ComputePosition(std::uint32_t flags, std::int32_t x, std::int32_t y,
                                           const KelSize& displaySize, const KelRect& area) const
{
    // Only the width and height of the object's own rectangle count here; where it stands plays no
    // part in the result.
    const KelRect own = GetDisplayRect();
    return {Place(KelXSystem(flags), x, area.left, area.right, displaySize.cx, own.Width()),
            Place(KelYSystem(flags), y, area.top, area.bottom, displaySize.cy, own.Height())};
}

KelPoint KelDisplayObject::ComputeOrigin(const KelSize& displaySize, const KelRect& area) const
{
    return ComputePosition(m_display.coordinateFlags, m_display.x, m_display.y, displaySize, area);
}

// Handles are tried first, then move points, then the body, because the first two can lie over the
// body and would be hidden there if it answered first.
int KelDisplayObject::HitTestGeometry(int x, int y, const KelSize& displaySize, const KelRect& area) const
{
    const KelRect rect = GetDisplayRect();
    if (IsResizable()) {
        const struct {
            KelRect square;
            int code;
        } handles[] = {
            {{rect.left, rect.top, rect.left + kHandleSize, rect.top + kHandleSize}, kKelHitTopLeft},
            {{rect.right - kHandleSize, rect.top, rect.right, rect.top + kHandleSize}, kKelHitTopRight},
            {{rect.left, rect.bottom - kHandleSize, rect.left + kHandleSize, rect.bottom}, kKelHitBottomLeft},
            {{rect.right - kHandleSize, rect.bottom - kHandleSize, rect.right, rect.bottom}, kKelHitBottomRight},
        };
        // On an object less than 10 wide or high the handles can overlap, and the earlier one in
        // the list answers.
        for (const auto& handle : handles) {
            if (handle.square.Contains(x, y)) {
                return handle.code;
            }
        }
    }
    if (IsMovePathShown()) {
        if (const int code = HitTestMovePoints(x, y, displaySize, area); code != kKelHitNone) {
            return code;
        }
    }
    return rect.Contains(x, y) ? kKelHitInside : kKelHitNone;
}

int KelDisplayObject::HitTestMovePoints(int x, int y, const KelSize& displaySize, const KelRect& area) const
{
    for (const auto& entry : m_moveEntries) {
        if (Near(x, y, ComputePosition(entry->coordinateFlags, entry->x, entry->y, displaySize, area),
                 kMovePointReach)) {
            return kKelHitMovePoint;
        }
    }
    return kKelHitNone;
}

// Answers the first entry in list order within reach, not the closest: with entries at x 10 and 14
// on one row, x 13 finds the one at 10. The entry stays owned by the object's list.
KelMoveEntry* KelDisplayObject::FindMoveEntryNear(int x, int y, const KelSize& displaySize,
                                                  const KelRect& area) const
{
    for (const auto& entry : m_moveEntries) {
        if (Near(x, y, ComputePosition(entry->coordinateFlags, entry->x, entry->y, displaySize, area),
                 kMoveEntryReach)) {
            return entry.get();
        }
    }
    return nullptr;
}

// The even results are the axes: 0 is dy positive, 2 dx positive, 4 dy negative, 6 dx negative;
// the odd ones are the diagonals between them. No movement at all counts as 4.
int KelDisplayObject::ClassifyDirection(int dx, int dy)
{
    if (dx == 0) {
        return dy <= 0 ? 4 : 0;
    }
    if (dy == 0) {
        return dx <= 0 ? 6 : 2;
    }
    // dx is not zero from here on, so the division holds. With dx 10, dy -20 gives ratio 2 and
    // direction 4, -10 gives 1 and 3, -4 gives 0.4 and 2; exactly 1.5 or 0.5 still counts as
    // diagonal.
    const double ratio = std::fabs(static_cast<double>(dy)) / std::fabs(static_cast<double>(dx));
    const bool steep = ratio > kSteep;
    const bool flat = ratio < kFlat;
    if (dy < 0) {
        if (dx > 0) {
            return steep ? 4 : flat ? 2 : 3;
        }
        return steep ? 4 : flat ? 6 : 5;
    }
    if (dx > 0) {
        return steep ? 0 : flat ? 2 : 1;
    }
    return steep ? 0 : flat ? 6 : 7;
}
