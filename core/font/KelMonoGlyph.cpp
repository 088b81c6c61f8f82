/*
 * Scales a packed glyph by mapping each target pixel back to a block of source pixels.
 */
#include "core/font/KelMonoGlyph.h"

#include <algorithm>

void KelStretchGlyph(std::span<const std::uint8_t> source, int sw, int sh, std::span<std::uint8_t> out,
                     int cw, int ch, int dx, int dy, int dw, int dh)
{
    std::fill(out.begin(), out.end(), 0);
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) {
        return;
    }
    for (int y = 0; y < dh; ++y) {
        const int ty = dy + y;
        if (ty < 0 || ty >= ch) {
            continue;
        }
        const int y0 = y * sh / dh;
        // Shrinking 24 rows to 12, y = 1 covers rows 2 and 3. Enlarging 12 to 24, y = 0 would give
        // the empty range 0 to 0 without the minimum of one row.
        const int y1 = std::max(y0 + 1, (y + 1) * sh / dh);
        for (int x = 0; x < dw; ++x) {
            const int tx = dx + x;
            // A column past cw would otherwise land in the next row's bits.
            if (tx < 0 || tx >= cw) {
                continue;
            }
            const int x0 = x * sw / dw;
            const int x1 = std::max(x0 + 1, (x + 1) * sw / dw);
            bool ink = false;
            for (int sy = y0; sy < y1 && !ink; ++sy) {
                for (int sx = x0; sx < x1 && !ink; ++sx) {
                    ink = KelGlyphBit(source, sw, sx, sy);
                }
            }
            if (ink) {
                KelSetGlyphBit(out, cw, tx, ty);
            }
        }
    }
}
