/*
 * Measures and draws one-bit text with FreeType faces and loaded glyphs kept in one store shared
 * by all fonts. Create picks the main and the fallback face and reads the line metrics; the
 * measuring and drawing methods answer zero until it has succeeded. They go through CachedGlyphs,
 * which calls Load only for a character not yet stored. The store's mutex is taken in the public
 * methods alone, so the helpers below rely on their caller holding it. Code page text is turned
 * into code points by a separate function at the end.
 */
#include "core/font/KelDesktopFont.h"

#include "core/KelAnsiText.h"

#include "core/font/KelGlyphBlit.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr int kBoldWeight = 600;
// tan of the slant given to faces without a slanted file, in 16.16.
constexpr FT_Fixed kItalicShear = 0x3800;

// Faces stay open for the program's life: bitmap text is measured at every page redraw.
class DesktopFaces {
public:
    static DesktopFaces& Get()
    {
        static DesktopFaces faces;
        return faces;
    }

    // Guards the maps and the faces themselves: a FreeType face has one current size, one
    // transform and one glyph slot, so sizing, loading and copying must not interleave. The mutex
    // is not recursive, so code that holds it uses CachedGlyphs and not GetAdvance.
    std::mutex& Lock() { return m_mutex; }

    // What one load of a character at a size gave: loading and hinting a glyph costs far more than
    // anything done with it, and bitmap text measures every prefix of its text.
    struct Glyph {
        // Null when neither face could supply the character; the advance is then 0 and there is no
        // ink.
        FT_Face face = nullptr;
        int advance = 0;
        // Rendered loads only: the ink, one byte per pixel, and where it sits against the pen.
        int left = 0;
        // Rows from the baseline up to the top of the ink, so positive means above the baseline.
        int top = 0;
        int width = 0;
        int rows = 0;
        std::vector<std::uint8_t> ink;
    };
    // The slant flags are part of the key because one open face can serve both upright and sheared
    // text. The rendered flag keeps measuring loads, which have no ink, from being taken for
    // drawing.
    struct GlyphKey {
        FT_Face primary;
        bool primarySlant;
        FT_Face fallback;
        bool fallbackSlant;
        int height;
        char32_t code;
        bool rendered;
        auto operator<=>(const GlyphKey&) const = default;
    };
    std::map<GlyphKey, Glyph>& Glyphs() { return m_glyphs; }

    // A collection file holds several families: the face whose family name matches, else the first.
    FT_Face Open(const KelDesktopFaceFile& file)
    {
        const auto key = std::make_pair(file.path, file.family);
        if (auto it = m_faces.find(key); it != m_faces.end()) {
            return it->second;
        }
        FT_Face chosen = nullptr;
        FT_Face face = nullptr;
        if (m_library && FT_New_Face(m_library, file.path.c_str(), 0, &face) == 0) {
            // Read now, because the face may be closed before the loop needs the count.
            const FT_Long count = face->num_faces;
            if (file.family.empty() || (face->family_name && file.family == face->family_name)) {
                chosen = face;
            } else {
                FT_Done_Face(face);
                // Face 0 was already compared above, so the search starts at 1. A face that does
                // not match is closed at once.
                for (FT_Long i = 1; i < count && !chosen; ++i) {
                    if (FT_New_Face(m_library, file.path.c_str(), i, &face) != 0) {
                        continue;
                    }
                    if (face->family_name && file.family == face->family_name) {
                        chosen = face;
                    } else {
                        FT_Done_Face(face);
                    }
                }
                // No family matched, and face 0 was closed before the search, so it is opened
                // again.
                if (!chosen && FT_New_Face(m_library, file.path.c_str(), 0, &face) == 0) {
                    chosen = face;
                }
            }
        }
        // A failed open is stored as null too, so a file that cannot be opened is not tried again
        // at each request.
        m_faces.emplace(key, chosen);
        return chosen;
    }

private:
    DesktopFaces()
    {
        if (FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
        }
    }
    ~DesktopFaces()
    {
        // Faces go before the library: FT_Done_FreeType frees the faces still open, and closing
        // one afterwards would touch freed memory.
        for (auto& [key, face] : m_faces) {
            if (face) {
                FT_Done_Face(face);
            }
        }
        if (m_library) {
            FT_Done_FreeType(m_library);
        }
    }

    FT_Library m_library = nullptr;
    std::map<std::pair<std::string, std::string>, FT_Face> m_faces;
    std::map<GlyphKey, Glyph> m_glyphs;
    std::mutex m_mutex;
};

// Rounds FreeType's 26.6 fixed-point values to whole pixels, halves upwards: 480 is 7.5 pixels and
// gives (480 + 32) >> 6 = 8, while 479 gives 7.
int Round26(FT_Pos value)
{
    return static_cast<int>((value + 32) >> 6);
}

// Sizes the face and, for a face that must be slanted, sets the shear.
bool Prepare(FT_Face face, const KelDesktopFaceFile& file, int height)
{
    if (!face || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(height)) != 0) {
        return false;
    }
    // The shear moves a point right by 0x3800 / 0x10000 = 0.21875 of its height, so 3.5 pixels at
    // 16 above the baseline. The matrix is set for upright text as well, because a face keeps its
    // last transform and would otherwise stay slanted.
    FT_Matrix shear{0x10000, file.synthesizeItalic ? kItalicShear : 0, 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
    return true;
}

// The glyph itself stays in the face's slot, where the next load on that face overwrites it;
// bitmaps must be copied before that.
struct LoadedGlyph {
    FT_Face face = nullptr;
    int advance = 0;
};

// Tries the picked face, then the fallback. Glyph index 0 means the face lacks the character, so
// it is passed over rather than drawn as a missing-glyph box; a failure to size or load also moves
// on to the next face.
LoadedGlyph Load(const KelDesktopFaceFile& primary, const KelDesktopFaceFile& fallback, int height,
                 char32_t code, bool render)
{
    DesktopFaces& faces = DesktopFaces::Get();
    for (const KelDesktopFaceFile* file : {&primary, &fallback}) {
        FT_Face face = faces.Open(*file);
        const FT_UInt index = face ? FT_Get_Char_Index(face, code) : 0;
        if (!index || !Prepare(face, *file, height)) {
            continue;
        }
        // Measuring and drawing use the same hinting target, so that the advances agree; only the
        // rendering differs.
        const FT_Int32 flags = FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME | (render ? FT_LOAD_RENDER : 0);
        if (FT_Load_Glyph(face, index, flags) != 0) {
            continue;
        }
        return {face, Round26(face->glyph->advance.x)};
    }
    return {};
}

// Load's answers for one font and kind of load, kept by faces, size and character; a rendered one keeps
// its ink. The faces stay open for the program's life, so their handles name them.
class CachedGlyphs {
public:
    // Opens both faces, so the lock must already be held. The two files are kept as references and
    // must outlive this object. The 0 in the key is a placeholder that each lookup replaces with
    // its character.
    CachedGlyphs(const KelDesktopFaceFile& primary, const KelDesktopFaceFile& fallback, int height,
                 bool render)
        : m_primary(primary), m_fallback(fallback), m_key{DesktopFaces::Get().Open(primary),
                                                          primary.synthesizeItalic,
                                                          DesktopFaces::Get().Open(fallback),
                                                          fallback.synthesizeItalic,
                                                          height,
                                                          0,
                                                          render}
    {
    }
    const DesktopFaces::Glyph& operator()(char32_t code);

private:
    const KelDesktopFaceFile& m_primary;
    const KelDesktopFaceFile& m_fallback;
    DesktopFaces::GlyphKey m_key;
};

const DesktopFaces::Glyph& CachedGlyphs::operator()(char32_t code)
{
    DesktopFaces::GlyphKey key = m_key;
    key.code = code;
    auto& glyphs = DesktopFaces::Get().Glyphs();
    if (auto it = glyphs.find(key); it != glyphs.end()) {
        return it->second;
    }
    const bool render = m_key.rendered;
    const LoadedGlyph loaded = Load(m_primary, m_fallback, m_key.height, code, render);
    DesktopFaces::Glyph glyph;
    glyph.face = loaded.face;
    glyph.advance = loaded.advance;
    // Copied out of the slot right away, since the slot does not survive the next load.
    if (render && loaded.face) {
        const FT_GlyphSlot slot = loaded.face->glyph;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.rows = static_cast<int>(slot->bitmap.rows);
        // The ink as the blit reads it: drawn at pen 0 on baseline `top` into an image of the glyph's size.
        KelMonoImage image(glyph.width, glyph.rows);
        // The pen at -left cancels the glyph's own offset, so ink column 0 is its first bitmap
        // column; DrawText adds the offset back.
        KelBlitGlyph(loaded.face, image, -glyph.left, glyph.top);
        glyph.ink = std::move(image.ink);
    }
    // Map nodes do not move, so the reference stays good while later characters are added. A
    // character that no face has is stored as well, which saves searching both faces again.
    return glyphs.emplace(key, std::move(glyph)).first->second;
}

// The end x1 is excluded, so an empty text, where both ends are equal, gets no line.
void HorizontalLine(KelMonoImage& image, int x0, int x1, int y, int thickness)
{
    for (int t = 0; t < thickness; ++t) {
        for (int x = x0; x < x1; ++x) {
            image.Set(x, y + t);
        }
    }
}

} // namespace

bool KelDesktopFont::Create(const KelDesktopFontSpec& spec)
{
    // Cleared first, so that a failed second Create does not leave the font usable with its old
    // metrics.
    m_created = false;
    if (spec.height <= 0) {
        return false;
    }
    m_spec = spec;
    const bool bold = spec.weight >= kBoldWeight;
    m_face = KelResolveDesktopFace(spec.faceName, spec.charSet, bold, spec.italic);
    m_fallback = KelDesktopFallbackFace(spec.charSet, bold);
    // The fallback comes back upright, so the slant is asked for here; its CJK files have no
    // slanted version and are sheared.
    m_fallback.synthesizeItalic = spec.italic;
    DesktopFaces& faces = DesktopFaces::Get();
    std::lock_guard lock(faces.Lock());
    FT_Face face = faces.Open(m_face);
    // Follows the face actually opened, so that Prepare applies the shear setting belonging to
    // that face.
    const KelDesktopFaceFile* metricsFile = &m_face;
    if (!face) {
        face = faces.Open(m_fallback);
        metricsFile = &m_fallback;
    }
    // Prepare also refuses a null face, which covers the case where neither file opened.
    if (!Prepare(face, *metricsFile, spec.height)) {
        return false;
    }
    m_ascent = Round26(face->size->metrics.ascender);
    // FreeType counts the descender as negative below the baseline; the sign is turned so that
    // ascent plus descent gives the line height.
    m_descent = Round26(-face->size->metrics.descender);
    m_created = true;
    return true;
}

int KelDesktopFont::GetAdvance(char32_t code) const
{
    if (!m_created) {
        return 0;
    }
    std::lock_guard lock(DesktopFaces::Get().Lock());
    return CachedGlyphs(m_face, m_fallback, m_spec.height, false)(code).advance;
}

KelSize KelDesktopFont::GetTextExtent(std::u32string_view text) const
{
    if (!m_created) {
        return {0, 0};
    }
    std::lock_guard lock(DesktopFaces::Get().Lock());
    int width = 0;
    CachedGlyphs glyphs(m_face, m_fallback, m_spec.height, false);
    for (char32_t code : text) {
        width += glyphs(code).advance;
    }
    // An empty text has width 0 but still the full line height.
    return {width, GetLineHeight()};
}

int KelDesktopFont::DrawText(std::u32string_view text, KelMonoImage& image, int x, int y) const
{
    if (!m_created) {
        return 0;
    }
    std::lock_guard lock(DesktopFaces::Get().Lock());
    const int baseline = y + m_ascent;
    int pen = x;
    CachedGlyphs glyphs(m_face, m_fallback, m_spec.height, true);
    for (char32_t code : text) {
        const DesktopFaces::Glyph& glyph = glyphs(code);
        const int left = pen + glyph.left;
        // The glyph's top counts upwards and image rows count downwards: with the baseline at row
        // 20 and a top of 9, the ink starts at row 11.
        const int top = baseline - glyph.top;
        for (int row = 0; row < glyph.rows; ++row) {
            for (int col = 0; col < glyph.width; ++col) {
                if (glyph.ink[static_cast<std::size_t>(row * glyph.width + col)] != 0) {
                    image.Set(left + col, top + row);
                }
            }
        }
        pen += glyph.advance;
    }
    // Lines as a system font draws them: under the baseline, and through the middle of small letters.
    const int thickness = std::max(1, m_spec.height / 14);
    // The lines run from the start to the final pen position, spaces included. At height 12 the
    // division by 14 gives 0 and the minimum makes it 1; height 28 gives 2 rows. A descent of 6
    // puts the underline 2 rows below the baseline.
    if (m_spec.underline) {
        HorizontalLine(image, x, pen, baseline + std::max(1, m_descent / 3), thickness);
    }
    if (m_spec.strikeOut) {
        HorizontalLine(image, x, pen, baseline - m_ascent / 3, thickness);
    }
    return pen - x;
}

std::u32string KelCodePageToCodePoints(const std::string& text)
{
    const std::string utf8 = KelAnsiToUtf8(text);
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The high bits of the lead byte give the sequence length; 0 marks a continuation byte or
        // one that cannot start a sequence.
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        // Skips one byte only, so that reading picks up again at the next valid lead byte. A
        // sequence cut off by the end of the text is dropped in the same way.
        if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) {
            ++i;
            continue;
        }
        // The mask strips the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. E3
        // 81 82 starts as 0x3, becomes 0xC1 and ends as 0x3042.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        out.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}
