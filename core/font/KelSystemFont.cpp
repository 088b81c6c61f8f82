/*
 * Resolves a face request to a family of font files and draws single characters from it into a
 * one-byte-per-pixel image. Create must succeed before DrawChar can draw; it only proves that some
 * file opens, so each draw searches the family again, bitmap files first and outlines after. Both
 * work under the lock of the shared face cache.
 */
#include "core/font/KelSystemFont.h"

#include "core/font/KelGlyphBlit.h"
#include "platform/KelFaceCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

bool KelSystemFont::Create(int height, int averageWidth, int charSet, const std::string& faceName)
{
    // Cleared first, so a failed second Create leaves the font not created rather than on its old
    // family.
    m_family = nullptr;
    if (height <= 0) {
        return false;
    }
    const KelFaceFamily& family = KelResolveFaceFamily(faceName, charSet);
    KelFaceCache& cache = KelFaceCache::Get();
    std::lock_guard lock(cache.Lock());
    bool any = false;
    for (const auto& path : family.outlines) {
        any = any || cache.Open(path) != nullptr;
    }
    for (const auto& bitmap : family.bitmaps) {
        any = any || cache.Open(bitmap.path) != nullptr;
    }
    if (!any) {
        return false;
    }
    // Only the address is kept, so the resolved family has to outlive this font.
    m_family = &family;
    m_height = height;
    m_averageWidth = averageWidth;
    return true;
}

bool KelSystemFont::DrawChar(std::uint32_t code, KelMonoImage& image, int x, int y) const
{
    if (!m_family) {
        return false;
    }
    KelFaceCache& cache = KelFaceCache::Get();
    // Held until the glyph is blitted: the selected size and loaded glyph live in the shared face,
    // and another draw could replace them.
    std::lock_guard lock(cache.Lock());
    const bool doubleByte = code > 0xFF;
    // A bitmap face of exactly this height, when its strike also has the requested width.
    for (const auto& file : m_family->bitmaps) {
        if (file.pixelSize != m_height || file.doubleByte != doubleByte) {
            continue;
        }
        FT_Face face = cache.Open(file.path);
        const std::uint32_t faceCode = face ? KelFaceCharCode(file, m_family->codePage, code) : 0;
        const FT_UInt index = faceCode ? FT_Get_Char_Index(face, faceCode) : 0;
        // Index 0 is FreeType's missing glyph, so the search moves on instead of drawing a box.
        if (!index || face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) {
            continue;
        }
        const int strikeWidth =
            doubleByte ? face->available_sizes[0].width : 2 * face->available_sizes[0].width;
        // An average width is half a double-byte cell: a request of 6 needs a strike 12 wide.
        if (m_averageWidth != 0 && strikeWidth != 2 * m_averageWidth && doubleByte) {
            continue;
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
            continue;
        }
        // The ascender is in 1/64 pixels; the shift gives whole pixels and turns the cell top into
        // a baseline.
        KelBlitGlyph(face, image, x, y + static_cast<int>(face->size->metrics.ascender >> 6));
        return true;
    }
    for (const auto& path : m_family->outlines) {
        FT_Face face = cache.Open(path);
        if (!face || !FT_IS_SCALABLE(face)) {
            continue;
        }
        const KelFaceFile unicode{path, KelFaceEncoding::Unicode, 0, doubleByte};
        const std::uint32_t faceCode = KelFaceCharCode(unicode, m_family->codePage, code);
        const FT_UInt index = faceCode ? FT_Get_Char_Index(face, faceCode) : 0;
        if (!index) {
            continue;
        }
        // FreeType takes a width of 0 as equal to the height, which keeps the face's proportions.
        const FT_UInt emWidth = m_averageWidth > 0 ? static_cast<FT_UInt>(2 * m_averageWidth) : 0;
        if (FT_Set_Pixel_Sizes(face, emWidth, static_cast<FT_UInt>(m_height)) != 0 ||
            FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
            continue;
        }
        // The em box is the character height: the baseline sits at its ascent share.
        const int ascent =
            static_cast<int>((static_cast<long>(m_height) * face->ascender + face->units_per_EM / 2) /
                             (face->ascender - face->descender));
        // With height 16, ascender 880, descender -120 and 1000 units per em, ascent is 14580 /
        // 1000 = 14.
        KelBlitGlyph(face, image, x, y + ascent);
        return true;
    }
    return false;
}
