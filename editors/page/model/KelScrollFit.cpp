/*
 * Finds the scroll position that brings a rectangle into view. A rectangle already inside the
 * visible area leaves the position alone; otherwise each axis is worked out separately and its
 * move added to the current top-left.
 */
#include "editors/page/model/KelScrollFit.h"

#include "editors/page/model/KelPageMapping.h"

namespace {

// One axis: the visible span [vNear, vFar), the rectangle's [rNear, rFar); answers the move.
int AxisMove(int vNear, int vFar, int rNear, int rFar)
{
    // A rectangle exactly as large as the view does not count as smaller and takes the centring
    // path below.
    if (vFar - vNear > rFar - rNear) {
        if (rNear < vNear) {
            return rNear - vNear;
        }
        if (rFar > vFar) {
            return rFar - vFar;
        }
        return 0;
    }
    const int centre = (vNear + vFar) / 2;
    if (rFar <= vNear) {
        return rFar - centre;
    }
    if (rNear >= vFar) {
        // For a view from 0 to 100 and a rectangle from 150 to 300 the move is 150 - 50 = 100,
        // which puts the near edge at the middle of the new view.
        return rNear - centre;
    }
    return 0;
}

} // namespace

KelPoint KelScrollToShowRect(const KelRect& visible, const KelRect& rect)
{
    const KelPoint at{visible.left, visible.top};
    if (KelUnionRect(visible, rect) == visible) {
        return at;
    }
    return {at.x + AxisMove(visible.left, visible.right, rect.left, rect.right),
            at.y + AxisMove(visible.top, visible.bottom, rect.top, rect.bottom)};
}
