/*
 * Manages 16-bit pixel surfaces and draws on them by filling, recolouring, copying, expanding
 * one-bit images and tiling. Surfaces sit in fixed slots of the graphics state, with pixels from
 * its pool and rows packed at exactly the surface width. Drawing first clips in 32-bit boxes whose
 * right and bottom edges are exclusive, then touches just the rows and columns left. The copying,
 * expanding and tiling calls all get their clipping from QuorClipCopy.
 */
#include "libs/quormmsemu/engine/QuorSurface.h"

#include <algorithm>
#include <cstring>

namespace quormms {

namespace {

struct Box {
    std::int32_t x0, y0, x1, y1;
};

Box BoxOf(const QuorRect16& r)
{
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// Shrinks a to its overlap with b and returns false if nothing is left; a may then hold crossed
// edges and must not be used.
bool Cut(Box& a, const Box& b)
{
    a.x0 = std::max(a.x0, b.x0);
    a.y0 = std::max(a.y0, b.y0);
    a.x1 = std::min(a.x1, b.x1);
    a.y1 = std::min(a.y1, b.y1);
    return a.x0 < a.x1 && a.y0 < a.y1;
}

QuorRect16 RectOf(const Box& b)
{
    return {static_cast<std::int16_t>(b.x0), static_cast<std::int16_t>(b.y0),
            static_cast<std::int16_t>(b.x1 - b.x0), static_cast<std::int16_t>(b.y1 - b.y0)};
}

// The part of `rect` (none: all) inside the surface.
bool ClipToSurface(const QuorSurface& s, const QuorRect16* rect, Box& out)
{
    out = {0, 0, s.width, s.height};
    if (s.pixels == nullptr) {
        return false;
    }
    return rect == nullptr ? (s.width > 0 && s.height > 0) : Cut(out, BoxOf(*rect));
}

} // namespace

// Widens 3-3-2 colour bits to 5-5-5 by repeating the high bits, so full intensity stays full. 0xB6
// has parts 5, 5 and 2, which become 22, 22 and 21, giving 0x5AD5.
std::uint16_t QuorColorTo16(std::uint8_t color)
{
    const unsigned r = (color >> 5) & 7;
    const unsigned g = (color >> 2) & 7;
    const unsigned b = color & 3;
    const unsigned r5 = (r << 2) | (r >> 1);
    const unsigned g5 = (g << 2) | (g >> 1);
    const unsigned b5 = (b << 3) | (b << 1) | (b >> 1);
    return static_cast<std::uint16_t>((r5 << 10) | (g5 << 5) | b5);
}

// Scales are fixed point with 4096 as one: 6144 times 10 gives 15. The shift rounds down, so 2048
// times -3 gives -2.
std::int32_t QuorScale(std::int32_t scale, std::int32_t value)
{
    return static_cast<std::int32_t>((std::int64_t{value} * scale) >> 12);
}

// Gives a / b as such a scale: 3 over 2 is 6144. A zero divisor yields 0.
std::int32_t QuorScaleRatio(std::int32_t a, std::int32_t b)
{
    return b == 0 ? 0 : static_cast<std::int32_t>(std::int64_t{a} * 4096 / b);
}

std::int32_t QuorScaleMul(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>((std::int64_t{a} * b) >> 12);
}

QuorSurface* QuorCreateSurface(QuorGraphics& g, std::int64_t width, std::int64_t height)
{
    // Sizes are kept in 16 signed bits, so a larger one is refused before it could be cut.
    if (width < 1 || width > 32767 || height < 1 || height > 32767) {
        return nullptr;
    }
    const std::int64_t bytes = width * height * 2;
    if (bytes > std::int64_t{g.pool.UnitCount()} * kQuorBlockUnit) {
        return nullptr;
    }
    // Takes the first free slot and marks it used after the pool has delivered, so a failed
    // allocation leaves the slot free. Pixels start at 0. The slot stays in the graphics state;
    // the caller returns it through QuorFreeSurface.
    for (QuorSurface& s : g.surfaces) {
        if (s.used) {
            continue;
        }
        void* data = g.pool.AllocLocked(static_cast<std::uint32_t>(bytes));
        if (data == nullptr) {
            return nullptr;
        }
        std::memset(data, 0, static_cast<std::size_t>(bytes));
        s.used = true;
        s.width = static_cast<std::int16_t>(width);
        s.height = static_cast<std::int16_t>(height);
        s.pixels = static_cast<std::uint16_t*>(data);
        return &s;
    }
    return nullptr;
}

// Clearing the slot makes it free again, and a second call on it does nothing.
void QuorFreeSurface(QuorGraphics& g, QuorSurface* surface)
{
    if (surface == nullptr || !surface->used) {
        return;
    }
    g.pool.FreeData(surface->pixels);
    *surface = QuorSurface{};
}

// Forgets the slots without returning their pixels to the pool, unlike QuorFreeSurface.
void QuorResetSurfaces(QuorGraphics& g)
{
    for (QuorSurface& s : g.surfaces) {
        s = QuorSurface{};
    }
}

int QuorIntersect(QuorRect16& out, const QuorRect16& a, const QuorRect16& b)
{
    // Both inputs are read before out is written, so out may be the same object as a or b, as
    // QuorCopySurface relies on.
    Box box = BoxOf(a);
    if (!Cut(box, BoxOf(b))) {
        out = {};
        return 0;
    }
    out = RectOf(box);
    return 1;
}

// Trims a copy on both sides: the window to the source bounds, then the destination to clip,
// moving the other side by the same amount. A source 10 wide placed at -3 comes back as source x
// 3, width 7, at 0. On a 0 result the outputs are not written.
int QuorClipCopy(QuorRect16& source, std::int16_t& outX, std::int16_t& outY, const QuorRect16& bounds,
                 const QuorRect16* window, const QuorRect16& clip, std::int32_t dx, std::int32_t dy)
{
    const Box win = BoxOf(window != nullptr ? *window : bounds);
    Box inside = win;
    if (!Cut(inside, BoxOf(bounds))) {
        return 0;
    }
    // A window starting before the source shifts the destination as well: a window at -2 placed at
    // 50 starts copying at 52.
    const std::int32_t destX = dx + (inside.x0 - win.x0);
    const std::int32_t destY = dy + (inside.y0 - win.y0);
    Box dest{destX, destY, destX + (inside.x1 - inside.x0), destY + (inside.y1 - inside.y0)};
    if (!Cut(dest, BoxOf(clip))) {
        return 0;
    }
    const std::int32_t sx = inside.x0 + (dest.x0 - destX);
    const std::int32_t sy = inside.y0 + (dest.y0 - destY);
    source = RectOf({sx, sy, sx + (dest.x1 - dest.x0), sy + (dest.y1 - dest.y0)});
    outX = static_cast<std::int16_t>(dest.x0);
    outY = static_cast<std::int16_t>(dest.y0);
    return 1;
}

void QuorFillRect16(QuorSurface& s, const QuorRect16* rect, std::uint16_t value)
{
    Box b;
    if (!ClipToSurface(s, rect, b)) {
        return;
    }
    for (std::int32_t y = b.y0; y < b.y1; ++y) {
        std::uint16_t* row = s.pixels + std::int64_t{y} * s.width;
        std::fill(row + b.x0, row + b.x1, value);
    }
}

void QuorFillRect(QuorSurface& s, const QuorRect16* rect, std::uint8_t color)
{
    QuorFillRect16(s, rect, QuorColorTo16(color));
}

void QuorReplaceColors(QuorSurface& s, const QuorRect16* rect, const QuorColorSet& from,
                       const QuorColorSet& to)
{
    Box b;
    if (!ClipToSurface(s, rect, b)) {
        return;
    }
    const std::uint16_t oldText = QuorColorTo16(from.text), newText = QuorColorTo16(to.text);
    const std::uint16_t oldBack = QuorColorTo16(from.back), newBack = QuorColorTo16(to.back);
    for (std::int32_t y = b.y0; y < b.y1; ++y) {
        std::uint16_t* row = s.pixels + std::int64_t{y} * s.width;
        for (std::int32_t x = b.x0; x < b.x1; ++x) {
            // A pixel changes at most once, so text and back colours can be swapped in one call;
            // if both old colours are equal, the text colour wins.
            if (row[x] == oldText) {
                row[x] = newText;
            } else if (row[x] == oldBack) {
                row[x] = newBack;
            }
        }
    }
}

void QuorCopySurface(const QuorSurface& source, const QuorRect16* window, QuorSurface& dest, std::int32_t x,
                     std::int32_t y, bool useKey, std::uint16_t key, const QuorRect16* clip)
{
    if (source.pixels == nullptr || dest.pixels == nullptr) {
        return;
    }
    QuorRect16 target = QuorBoundsOf(dest);
    if (clip != nullptr && !QuorIntersect(target, target, *clip)) {
        return;
    }
    QuorRect16 from;
    std::int16_t dx = 0, dy = 0;
    if (!QuorClipCopy(from, dx, dy, QuorBoundsOf(source), window, target, x, y)) {
        return;
    }
    for (std::int32_t row = 0; row < from.height; ++row) {
        const std::uint16_t* src = source.pixels + std::int64_t{from.y + row} * source.width + from.x;
        std::uint16_t* dst = dest.pixels + std::int64_t{dy + row} * dest.width + dx;
        if (!useKey) {
            std::memcpy(dst, src, std::size_t(from.width) * 2);
            continue;
        }
        for (std::int32_t i = 0; i < from.width; ++i) {
            // With a key, source pixels of that value leave the destination as it was.
            if (src[i] != key) {
                dst[i] = src[i];
            }
        }
    }
}

void QuorExpandBits(const std::uint8_t* bits, std::int32_t width, std::int32_t height, QuorSurface& dest,
                    std::int32_t x, std::int32_t y, std::uint16_t one, std::uint16_t zero)
{
    if (bits == nullptr || dest.pixels == nullptr || width <= 0 || height <= 0 || width > 32767 ||
        height > 32767) {
        return;
    }
    const QuorRect16 bounds{0, 0, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)};
    QuorRect16 from;
    std::int16_t dx = 0, dy = 0;
    if (!QuorClipCopy(from, dx, dy, bounds, nullptr, QuorBoundsOf(dest), x, y)) {
        return;
    }
    // Rows are padded to whole bytes, so a width of 10 takes 2 bytes.
    const std::int64_t stride = (width + 7) / 8;
    for (std::int32_t row = 0; row < from.height; ++row) {
        const std::uint8_t* src = bits + (from.y + row) * stride;
        std::uint16_t* dst = dest.pixels + std::int64_t{dy + row} * dest.width + dx;
        for (std::int32_t i = 0; i < from.width; ++i) {
            const std::int32_t bx = from.x + i;
            // The leftmost pixel is the highest bit: column 9 is bit 0x40 of byte 1. Zero bits are
            // drawn too, so the image covers what was below.
            dst[i] = (src[bx >> 3] & (0x80 >> (bx & 7))) != 0 ? one : zero;
        }
    }
}

// An image narrower than the target gets half the spare width on its left, 35 for 30 in 100; a
// larger one starts at 0. Clipping is to dest, not to the target size.
void QuorDrawBitsCentred(const std::uint8_t* bits, std::int32_t width, std::int32_t height,
                         std::int32_t targetWidth, std::int32_t targetHeight, QuorSurface& dest,
                         std::uint16_t one, std::uint16_t zero)
{
    const std::int32_t x = targetWidth > width ? (targetWidth - width) / 2 : 0;
    const std::int32_t y = targetHeight > height ? (targetHeight - height) / 2 : 0;
    QuorExpandBits(bits, width, height, dest, x, y, one, zero);
}

void QuorTileSurface(const QuorSurface& pattern, QuorSurface& dest, std::int32_t originX,
                     std::int32_t originY)
{
    // An empty pattern would divide by zero below and give loops that do not advance.
    if (pattern.width <= 0 || pattern.height <= 0) {
        return;
    }
    // The first copy at or left of and above 0.
    std::int32_t startX = originX % pattern.width;
    std::int32_t startY = originY % pattern.height;
    // An origin of 5 with a pattern 8 wide starts at -3, so columns 0 to 4 are covered too; a
    // negative remainder already lies left of 0.
    if (startX > 0) {
        startX -= pattern.width;
    }
    if (startY > 0) {
        startY -= pattern.height;
    }
    for (std::int32_t y = startY; y < dest.height; y += pattern.height) {
        for (std::int32_t x = startX; x < dest.width; x += pattern.width) {
            QuorCopySurface(pattern, nullptr, dest, x, y, false, 0);
        }
    }
}

} // namespace quormms
