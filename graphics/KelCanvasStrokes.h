#pragma once
// The pen work of the event and block drawings on the pixel canvas: solid lines and frames, and the
// inverting strokes that stand for the XOR raster operations (a black pen with NOTXOR and a white
// brush with XOR both invert), so that drawing a shape twice removes it.

#include "core/KelPixelCanvas.h"

#include <cstdint>

// A canvas pixel (0x00RRGGBB) from its channels.
constexpr std::uint32_t KelRgb(int red, int green, int blue)
{
    return (static_cast<std::uint32_t>(red & 0xFF) << 16) | (static_cast<std::uint32_t>(green & 0xFF) << 8) |
           static_cast<std::uint32_t>(blue & 0xFF);
}

// From x0 to x1, the last pixel left out as a line to it leaves it.
void KelDrawHorizontalLine(KelPixelCanvas& canvas, int x0, int x1, int y, std::uint32_t rgb);
// The one-pixel outline of the rectangle (right and bottom exclusive).
void KelFrameRect(KelPixelCanvas& canvas, const KelRect& rect, std::uint32_t rgb);
// Inverts the pixels of a line from (x0, y0) to (x1, y1), the end point left out.
void KelInvertLine(KelPixelCanvas& canvas, int x0, int y0, int x1, int y1);
// Inverts the outline of the rectangle, each pixel once.
void KelInvertFrame(KelPixelCanvas& canvas, const KelRect& rect);
// A rectangle drawn with a black pen and a white brush in XOR: the inside inverts, the outline stays.
void KelXorRectangle(KelPixelCanvas& canvas, const KelRect& rect);
