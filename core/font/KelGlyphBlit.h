#pragma once
// Sets the ink of the glyph last loaded into a FreeType face (1-bit, or 8-bit grey at half level) into a
// 1-bit image, its origin at x on the baseline.

#include "core/font/KelMonoGlyph.h"

#include <ft2build.h>
#include FT_FREETYPE_H

void KelBlitGlyph(FT_Face face, KelMonoImage& image, int x, int baseline);
