/*
 * Converts points and rectangles between page and window coordinates and computes the page origin
 * that these conversions use. A rectangle is converted by mapping its top-left corner and scaling
 * its size separately. The origin is chosen per axis by a chain of cases, from the roomiest client
 * to the tightest.
 */
#include "editors/page/model/KelPageMapping.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

KelPoint KelPageMapping::PageToClient(int x, int y) const
{
    const int m = magnification;
    return {(x + area.x) * m + origin.x - scroll.x, (y + area.y) * m + origin.y - scroll.y};
}

KelPoint KelPageMapping::ClientToPage(int x, int y) const
{
    const int m = magnification;
    // With magnification 2, origin 4 and no area offset or scroll, client pixels 24 and 25 both
    // give page pixel 10. The magnification must not be 0.
    return {(scroll.x + x - origin.x) / m - area.x, (scroll.y + y - origin.y) / m - area.y};
}

KelRect KelPageMapping::PageRectToClient(const KelRect& rect) const
{
    const KelPoint topLeft = PageToClient(rect.left, rect.top);
    const int m = magnification;
    return {topLeft.x, topLeft.y, topLeft.x + m * (rect.right - rect.left),
            topLeft.y + m * (rect.bottom - rect.top)};
}

KelRect KelPageMapping::ClientRectToPage(const KelRect& rect) const
{
    const KelPoint topLeft = ClientToPage(rect.left, rect.top);
    // The size is divided on its own, not taken from two mapped corners, so it does not vary with
    // position: a width of 5 at magnification 2 is always 2.
    const int m = magnification;
    return {topLeft.x, topLeft.y, topLeft.x + (rect.right - rect.left) / m,
            topLeft.y + (rect.bottom - rect.top) / m};
}

KelPoint KelComputePageOrigin(const KelRect& page, KelSize display, KelPoint area, int magnification,
                              KelSize client)
{
    const int m = magnification;
    KelPoint origin;

    const int lm = m * page.left;
    const int rm = m * page.right;
    const int wm = m * display.cx;
    // Half the client must exceed the page's reach from the display's centre on both sides, or
    // centring the display would cut off part of the page rectangle.
    if (client.cx / 2 > wm / 2 + std::abs(lm) && client.cx / 2 > std::abs(rm) - wm / 2) {
        // A display of 100 at magnification 2 in a client of 300, with a page from 0 to 100,
        // starts at (300 - 200) / 2 = 50.
        origin.x = (client.cx - wm) / 2;
    } else if (client.cx >= rm - lm) {
        // The page fits but the centred display would not show all of it: a page from -20 to 120
        // at magnification 2 in a client of 280 gives 40 + 0 = 40.
        origin.x = std::abs(lm) + (client.cx - rm + lm) / 2;
    } else if (lm < 0) {
        origin.x = std::abs(lm) + m * area.x;
    } else {
        origin.x = 4;
    }

    const int tm = m * page.top;
    const int bm = m * page.bottom;
    const int hm = m * display.cy;
    const int k = std::abs(tm) - m * area.y;
    if (client.cy / 2 > hm / 2 + k && client.cy / 2 > std::abs(bm) - hm / 2) {
        origin.y = (client.cy - hm) / 2;
    } else if (client.cy >= bm - tm) {
        origin.y = k + (client.cy - bm + tm) / 2;
    } else if (tm < 0) {
        origin.y = k;
    } else {
        origin.y = 4;
    }
    return origin;
}

KelRect KelUnionRect(const KelRect& a, const KelRect& b)
{
    // An empty rectangle still has coordinates, and taking them into the minimum and maximum would
    // stretch the result towards them. When both are empty the answer is b.
    if (a.IsEmpty()) {
        return b;
    }
    if (b.IsEmpty()) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

KelRect KelNormalizeRect(const KelRect& rect)
{
    KelRect r = rect;
    if (r.left > r.right) {
        std::swap(r.left, r.right);
    }
    if (r.top > r.bottom) {
        std::swap(r.top, r.bottom);
    }
    return r;
}
