#pragma once
// Where a page lies in a page view's window. Page coordinates are terminal pixels counted from the
// drawing area's top-left corner; window coordinates are client pixels. With magnification m, drawing
// area origin A, page origin O (the window pixel of the display's corner at scroll position 0) and
// scroll position S: window = (page + A) x m + O - S. Divisions truncate toward zero, as the page views
// always did, so a point one pixel left of the origin still maps onto the display's first column.

#include "core/KelPixelCanvas.h"
#include "core/font/KelFont.h"

struct KelPageMapping {
    int magnification = 2;
    KelPoint area;
    KelPoint origin;
    KelPoint scroll;

    KelPoint PageToClient(int x, int y) const;
    KelPoint ClientToPage(int x, int y) const;
    KelRect PageRectToClient(const KelRect& rect) const;
    KelRect ClientRectToPage(const KelRect& rect) const;
};

// The page origin for a page rectangle (the page coordinates the view must show), the display size, the
// drawing area's origin, the magnification and the client size: the display centred where the client
// leaves room, else the page rectangle centred, else its negative part shown, else 4 pixels in.
KelPoint KelComputePageOrigin(const KelRect& page, KelSize display, KelPoint area, int magnification,
                              KelSize client);

// The smallest rectangle holding both; an empty one adds nothing.
KelRect KelUnionRect(const KelRect& a, const KelRect& b);
// Left not right of right and top not below bottom.
KelRect KelNormalizeRect(const KelRect& rect);
