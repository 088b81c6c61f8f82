/*
 * Adds a loaded glyph's ink to an image; blank pixels are skipped, so overlapping glyphs merge.
 */
#include "core/font/KelGlyphBlit.h"

#include <cstddef>

void KelBlitGlyph(FT_Face face, KelMonoImage& image, int x, int baseline)
{
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int left = x + face->glyph->bitmap_left;
    // bitmap_top counts upwards from the baseline while image rows run downwards: baseline 10 and
    // bitmap_top 9 start at row 1.
    const int top = baseline - face->glyph->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned col = 0; col < bitmap.width; ++col) {
            // The leftmost pixel is the highest bit: column 10 is mask 0x20 of byte 1.
            const bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                 ? (line[col / 8] & (0x80 >> (col % 8))) != 0
                                 : line[col] >= 128;
            if (ink) {
                image.Set(left + static_cast<int>(col), top + static_cast<int>(row));
            }
        }
    }
}
