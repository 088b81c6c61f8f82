#pragma once
// 16-bit pictures in the block memory and the drawing primitives over them. Every primitive clips
// through QuorIntersect and QuorClipCopy, so no pixel outside a surface is ever touched.

#include "libs/quormmsemu/engine/QuorGraphics.h"

#include <cstdint>

namespace quormms {

// 8-bit RRRGGGBB widened by repeating bits into 0RRRRRGGGGGBBBBB.
std::uint16_t QuorColorTo16(std::uint8_t color);

std::int32_t QuorScale(std::int32_t scale, std::int32_t value);
std::int32_t QuorScaleRatio(std::int32_t a, std::int32_t b);
std::int32_t QuorScaleMul(std::int32_t a, std::int32_t b);

// A surface of width x height, all 0; none when the size is outside 1..32767, no slot or no block.
QuorSurface* QuorCreateSurface(QuorGraphics& g, std::int64_t width, std::int64_t height);
void QuorFreeSurface(QuorGraphics& g, QuorSurface* surface);
void QuorResetSurfaces(QuorGraphics& g);

// 1 when the intersection is not empty (touching edges are empty).
int QuorIntersect(QuorRect16& out, const QuorRect16& a, const QuorRect16& b);
// The part of the window (none: the bounds) inside the bounds, placed with the window's origin at
// (dx, dy) and clipped to the clip: the source rectangle and its destination position; 0 when nothing.
int QuorClipCopy(QuorRect16& source, std::int16_t& outX, std::int16_t& outY, const QuorRect16& bounds,
                 const QuorRect16* window, const QuorRect16& clip, std::int32_t dx, std::int32_t dy);

inline QuorRect16 QuorBoundsOf(const QuorSurface& s)
{
    return {0, 0, s.width, s.height};
}

void QuorFillRect(QuorSurface& s, const QuorRect16* rect, std::uint8_t color);
void QuorFillRect16(QuorSurface& s, const QuorRect16* rect, std::uint16_t value);
void QuorReplaceColors(QuorSurface& s, const QuorRect16* rect, const QuorColorSet& from,
                       const QuorColorSet& to);
// With a clip, the destination is cut to it as well.
void QuorCopySurface(const QuorSurface& source, const QuorRect16* window, QuorSurface& dest, std::int32_t x,
                     std::int32_t y, bool useKey, std::uint16_t key, const QuorRect16* clip = nullptr);
// A 1-bit picture of width x height (rows padded to bytes, most significant bit first): 1 in `one`, 0 in
// `zero`.
void QuorExpandBits(const std::uint8_t* bits, std::int32_t width, std::int32_t height, QuorSurface& dest,
                    std::int32_t x, std::int32_t y, std::uint16_t one, std::uint16_t zero);
void QuorDrawBitsCentred(const std::uint8_t* bits, std::int32_t width, std::int32_t height,
                         std::int32_t targetWidth, std::int32_t targetHeight, QuorSurface& dest,
                         std::uint16_t one, std::uint16_t zero);
// Repeats the pattern over the destination with one copy's corner at the origin.
void QuorTileSurface(const QuorSurface& pattern, QuorSurface& dest, std::int32_t originX,
                     std::int32_t originY);

} // namespace quormms
