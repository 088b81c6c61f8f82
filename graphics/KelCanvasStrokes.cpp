/*
 * Draws solid strokes with FillRect and inverting strokes by flipping the 24 colour bits of single
 * pixels. An inverting stroke drawn twice restores the canvas, which holds only while one call
 * touches no pixel twice; the inverted frame therefore takes care of its corners.
 */
#include "graphics/KelCanvasStrokes.h"

#include <cstdlib>

namespace {
void InvertPixel(KelPixelCanvas& canvas, int x, int y)
{
    canvas.ForEachPixel({x, y, x + 1, y + 1}, [](int, int, std::uint32_t& pixel) { pixel ^= 0xFFFFFF; });
}
} // namespace

// From 2 to 5 this fills 2, 3 and 4; from 5 to 2 it fills 5, 4 and 3.
void KelDrawHorizontalLine(KelPixelCanvas& canvas, int x0, int x1, int y, std::uint32_t rgb)
{
    if (x1 < x0) {
        // A line drawn leftwards leaves out its left end instead.
        canvas.FillRect({x1 + 1, y, x0 + 1, y + 1}, rgb);
        return;
    }
    canvas.FillRect({x0, y, x1, y + 1}, rgb);
}

// The four strips overlap at the corners, which does no harm with a solid colour.
void KelFrameRect(KelPixelCanvas& canvas, const KelRect& rect, std::uint32_t rgb)
{
    if (rect.IsEmpty()) {
        return;
    }
    canvas.FillRect({rect.left, rect.top, rect.right, rect.top + 1}, rgb);
    canvas.FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, rgb);
    canvas.FillRect({rect.left, rect.top, rect.left + 1, rect.bottom}, rgb);
    canvas.FillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, rgb);
}

// Steps by an error term without division. From (0, 0) to (3, 1) it inverts (0, 0), (1, 0) and (2,
// 1). Equal end points invert nothing.
void KelInvertLine(KelPixelCanvas& canvas, int x0, int y0, int x1, int y1)
{
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    int x = x0;
    int y = y0;
    while (x != x1 || y != y1) {
        InvertPixel(canvas, x, y);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void KelInvertFrame(KelPixelCanvas& canvas, const KelRect& rect)
{
    if (rect.IsEmpty()) {
        return;
    }
    for (int x = rect.left; x < rect.right; ++x) {
        InvertPixel(canvas, x, rect.top);
        // In a rectangle one row high, top and bottom are the same row, and a second inversion
        // would undo the first.
        if (rect.bottom - 1 != rect.top) {
            InvertPixel(canvas, x, rect.bottom - 1);
        }
    }
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
        InvertPixel(canvas, rect.left, y);
        if (rect.right - 1 != rect.left) {
            InvertPixel(canvas, rect.right - 1, y);
        }
    }
}

void KelXorRectangle(KelPixelCanvas& canvas, const KelRect& rect)
{
    canvas.ForEachPixel({rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1},
                        [](int, int, std::uint32_t& pixel) { pixel ^= 0xFFFFFF; });
}
