/*
 * Draws single characters into 1-bit cells with FreeType. SetupWideFont picks a face and character
 * set from text code and language and stores them; Render hands that choice to RenderGlyph, which
 * turns the code into a character, loads its glyph from a bitmap or outline face and copies the
 * ink into the caller's buffer. Binding offers the same path as a callback. Two locks nest, the
 * font's own outside and the face cache's inside, and the second is held until the ink is copied
 * because the glyph belongs to a cached face.
 */
#include "libs/quormmsemu/QuorSystemFont.h"

#include "platform/KelCodePage.h"
#include "platform/KelFaceCache.h"
#include "platform/KelFontFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace quormms {

namespace {

constexpr std::int32_t kShiftJisSet = 128;
constexpr int kMaxCell = 64;

bool IsWidest(const std::string& face)
{
    return face == kQuorWidestFace;
}

int CodePageOfCharSet(std::int32_t charSet)
{
    // Character sets without a case of their own, 0 among them, use code page 1252.
    switch (charSet) {
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    default:
        return 1252;
    }
}

// The character as the faces take it: a code of a code page, or a code point.
bool CharacterOf(std::int32_t textCode, std::uint32_t code, std::int32_t charSet, int* codePage,
                 std::uint32_t* character)
{
    switch (textCode) {
    case 35: {
        // The code comes as packed UTF-8 bytes, and 0 means they are malformed. A surrogate pair
        // is joined into one code point: 0xD83DDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        const std::uint32_t unit = QuorUtf8ToUtf16(code);
        if (unit == 0) {
            return false;
        }
        *codePage = kKelFaceCodePageUnicode;
        *character =
            unit > 0xFFFF ? 0x10000 + (((unit >> 16) - 0xD800) << 10) + ((unit & 0xFFFF) - 0xDC00) : unit;
        return true;
    }
    case 0:
    case 128:
        *codePage = 932;
        break;
    case 2:
        *codePage = 949;
        break;
    default:
        *codePage = CodePageOfCharSet(charSet);
        break;
    }
    *character = code;
    return true;
}

// Under the face cache's lock: loads the character's 1-bit glyph from the family at the font height
// (the height of its cell: ascent and descent) and gives the ascent. Null when no face has it.
FT_GlyphSlot LoadGlyph(const KelFaceFamily& family, int fontHeight, int codePage, std::uint32_t character,
                       bool doubleByte, int* ascent)
{
    // Bitmap faces are tried first, then outlines. The returned slot belongs to its face and the
    // next load on that face overwrites it, so the caller must use it before giving up the cache's
    // lock.
    KelFaceCache& cache = KelFaceCache::Get();
    constexpr FT_Int32 kMono = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    // A strike is taken by its cell height, as a font height means here (the table's sizes are em sizes).
    for (const KelFaceFile& file : family.bitmaps) {
        if (file.doubleByte != doubleByte) {
            continue;
        }
        FT_Face face = cache.Open(file.path);
        // Only a face's first strike counts, and its height must match exactly, as strikes are not
        // scaled.
        if (!face || face->num_fixed_sizes < 1 || face->available_sizes[0].height != fontHeight) {
            continue;
        }
        const std::uint32_t faceCode = KelFaceCharCode(file, codePage, character);
        // A face code of 0 means the character has no code in this face, and glyph index 0 is
        // FreeType's missing glyph. Either one moves the search on to the next file.
        const FT_UInt index = faceCode ? FT_Get_Char_Index(face, faceCode) : 0;
        if (!index || FT_Select_Size(face, 0) != 0 || FT_Load_Glyph(face, index, kMono) != 0) {
            continue;
        }
        *ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        return face->glyph;
    }
    for (const std::string& path : family.outlines) {
        FT_Face face = cache.Open(path);
        // The span computed below is a divisor, so a face whose ascender does not lie above its
        // descender is skipped.
        if (!face || !FT_IS_SCALABLE(face) || face->ascender <= face->descender) {
            continue;
        }
        const KelFaceFile unicode{path, KelFaceEncoding::Unicode, 0, doubleByte};
        const std::uint32_t faceCode = KelFaceCharCode(unicode, codePage, character);
        const FT_UInt index = faceCode ? FT_Get_Char_Index(face, faceCode) : 0;
        if (!index) {
            continue;
        }
        // A font of height h is h pixels from ascent to descent, as a system font request means it.
        const long span = face->ascender - face->descender;
        // Rounds to the nearest pixel size. With 1000 units per em, ascender 880 and descender
        // -320 the span is 1200, so a height of 12 gives 12600 / 1200 = 10, and the ascent 11160 /
        // 1200 = 9.
        const auto ppem =
            static_cast<FT_UInt>((fontHeight * static_cast<long>(face->units_per_EM) + span / 2) / span);
        // The faces' own hints drop whole strokes at small sizes in one bit per pixel; the auto-hinter
        // keeps them.
        if (ppem == 0 || FT_Set_Pixel_Sizes(face, 0, ppem) != 0 ||
            FT_Load_Glyph(face, index, kMono | FT_LOAD_FORCE_AUTOHINT) != 0) {
            continue;
        }
        *ascent = static_cast<int>((fontHeight * static_cast<long>(face->ascender) + span / 2) / span);
        return face->glyph;
    }
    return nullptr;
}

// Copies the glyph's ink with its top-left corner at (left, top) into the cell; ink outside is dropped.
// Answers whether the glyph has any ink at all.
bool Place(const FT_Bitmap& bitmap, int left, int top, int cellWidth, int cellHeight, std::uint8_t* out)
{
    // Rows are padded to whole bytes: a cell 12 wide takes 2 bytes a row.
    const int stride = (cellWidth + 7) / 8;
    bool any = false;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + static_cast<int>(row);
        const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned col = 0; col < bitmap.width; ++col) {
            const int x = left + static_cast<int>(col);
            // A strike may hold something other than one bit per pixel; such a value counts as ink
            // from 128 up.
            const bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                 ? (line[col / 8] & (0x80 >> (col % 8))) != 0
                                 : line[col] >= 128;
            // Counted before clipping, so a glyph lying wholly outside the cell still answers
            // true.
            any = any || ink;
            if (ink && x >= 0 && x < cellWidth && y >= 0 && y < cellHeight) {
                // The leftmost pixel is the top bit: x = 10 sets 0x20 in the row's second byte.
                // Bits are only added, so the cell must be cleared beforehand.
                out[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return any;
}

} // namespace

bool QuorFaceInstalled(const std::string& face, std::int32_t)
{
    // The character set is ignored; a face counts as installed by its family alone.
    const KelFaceFamily* family = KelFaceFamilyOfName(face);
    return family != nullptr && KelFaceFamilyInstalled(*family);
}

QuorFontChoice QuorChooseWideFont(std::int32_t textCode, std::int32_t language, std::int32_t defaultCharSet,
                                  const QuorFacePresent& present)
{
    static const std::initializer_list<const char*> kJapanese = {"MS GOTHIC", "MS MINCHO"};
    static const std::initializer_list<const char*> kKorean = {"BatangChe", "DotumChe"};
    static const std::initializer_list<const char*> kChinese = {"NSimSun", "SimHei"};
    static const std::initializer_list<const char*> kWestern = {"Courier New"};
    static const std::initializer_list<const char*> kNone = {};
    std::int32_t charSet = defaultCharSet;
    const std::initializer_list<const char*>* faces = &kNone;
    // The language matters only for text code 35. For the others, -1 matches no language branch.
    const std::int32_t byLanguage = textCode == 35 ? language : -1;
    if (textCode == 0 || textCode == 128 || byLanguage == 0) {
        charSet = 128;
        faces = &kJapanese;
    } else if (textCode == 2 || byLanguage == 2) {
        charSet = 129;
        faces = &kKorean;
    } else if (byLanguage == 1 || byLanguage == 255) {
        charSet = 0;
        faces = &kWestern;
    } else if (byLanguage == 3) {
        charSet = 134;
        faces = &kChinese;
    }
    QuorFontChoice choice;
    choice.charSet = charSet;
    // The first face present wins, so list order is preference. Text code 35 with language 3 gives
    // set 134 and tries NSimSun before SimHei.
    for (const char* face : *faces) {
        if (present(face, charSet)) {
            choice.face = face;
            return choice;
        }
    }
    // If this face is missing too, the name stays empty but the character set is still returned,
    // and RenderGlyph then picks a family by that set.
    if (present(kQuorWidestFace, charSet)) {
        choice.face = kQuorWidestFace;
    }
    return choice;
}

std::int32_t DefaultCharsetOf()
{
    return KelAnsiCharSetOf(KelGetSystemCodePage());
}

std::uint32_t QuorUtf8ToUtf16(std::uint32_t code)
{
    // The bytes are packed with the lead byte highest. For 0xE38182 the lead 0xE3 leaves 3, 0x81
    // makes it 0xC1 and 0x82 makes it 0x3042. Malformed input answers 0.
    if (code < 0x80) {
        return code;
    }
    int length = 4;
    if (code <= 0xFFFF) {
        length = 2;
    } else if (code <= 0xFFFFFF) {
        length = 3;
    }
    const std::uint32_t lead = code >> (8 * (length - 1));
    const int wanted = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF7 ? 4
                                                      : 0;
    // The lead byte must announce as many bytes as the code holds. A lone 0x80 is taken as two
    // bytes with lead 0, so it is refused here.
    if (wanted != length) {
        return 0;
    }
    std::uint32_t point = lead & (0x7F >> length);
    for (int i = length - 2; i >= 0; --i) {
        const std::uint32_t next = (code >> (8 * i)) & 0xFF;
        if ((next & 0x80) == 0) {
            return 0;
        }
        point = (point << 6) | (next & 0x3F);
    }
    if (length < 4) {
        return point;
    }
    // Overlong forms and points past the last plane have no surrogate pair.
    if (point < 0x10000 || point > 0x10FFFF) {
        return 0;
    }
    // The 20 bits left are split in two halves: 0x1F600 becomes 0xF600, whose parts 0x3D and 0x200
    // give 0xD83DDE00. The high surrogate sits in the upper 16 bits, where CharacterOf expects it.
    point -= 0x10000;
    return ((0xD800 + (point >> 10)) << 16) | (0xDC00 + (point & 0x3FF));
}

QuorFontSize QuorOutlineFontSize(int width, int height, bool widestFace)
{
    // Gives the font height and the limit that RenderGlyph compares with the glyph's left bearing.
    // The widest face leaves two pixels free each way, the others at least one.
    if (widestFace) {
        return {std::min(width - 2, height - 2), width - 2};
    }
    const int w1 = width - 1;
    const int h1 = height - 1;
    const auto usable = [](int v) { return v >= 8 && v <= 20; };
    if (height >= width - 1 && height <= width + 1 && (usable(w1) || usable(h1))) {
        // Nearly square cells prefer an even size: 16 by 16 gives 15, rounded down to 14. The
        // smaller side still caps it, so 17 wide by 16 high gives 15.
        const int g = std::min(std::max(w1, h1) & ~1, std::min(w1, h1));
        if (usable(g)) {
            return {g, g};
        }
        // Reached when the result falls outside 8 to 20: a cell 8 wide and 9 high gives 7 and
        // takes the plain rule.
        return {std::min(w1, h1), w1};
    }
    return {std::min(w1, h1), w1};
}

std::size_t QuorGlyphBytes(int width, int height, bool halfWidth)
{
    // A half-width cell is at least one pixel wide. At 12 by 12 a full cell takes 2 * 12 = 24
    // bytes and a half one 1 * 12 = 12.
    const int w = halfWidth ? std::max(width / 2, 1) : width;
    return w <= 0 || height <= 0 ? 0
                                 : static_cast<std::size_t>((w + 7) / 8) * static_cast<std::size_t>(height);
}

int RenderGlyph(const QuorFontChoice& choice, int width, int height, std::int32_t textCode,
                std::uint32_t code, bool halfWidth, std::uint8_t* out, std::size_t outSize)
{
    if (width < 1 || height < 1 || width > kMaxCell || height > kMaxCell || out == nullptr ||
        outSize < QuorGlyphBytes(width, height, halfWidth)) {
        return -1;
    }
    // Cleared before the remaining checks, so a later failure leaves a blank cell, and Place needs
    // it because it only adds bits.
    std::memset(out, 0, QuorGlyphBytes(width, height, halfWidth));
    const bool textCodeOfItsOwn = textCode == 0 || textCode == 2 || textCode == 35 || textCode == 128;
    // Text codes outside the four listed ones accept only 32 to 126.
    if (code < 32 || (!textCodeOfItsOwn && code > 126)) {
        return -1;
    }
    const bool widest = IsWidest(choice.face);
    const bool outline = !choice.face.empty() && (choice.charSet != kQuorDefaultCharSet || widest);
    // Without a face of its own or a listed text code there is nothing to draw, and the blank cell
    // counts as success.
    if (!outline && !textCodeOfItsOwn) {
        return 0;
    }
    int codePage = 0;
    std::uint32_t character = 0;
    if (!CharacterOf(textCode, code, choice.charSet, &codePage, &character)) {
        return -1;
    }
    // A code point does not show its width, so the caller's flag decides; in a code page, a value
    // above 0xFF is double-byte. LoadGlyph picks its bitmap files by this.
    const bool doubleByte = codePage == kKelFaceCodePageUnicode ? !halfWidth : character > 0xFF;
    // Must halve the width as QuorGlyphBytes does, or the rows written by Place would not fit the
    // size checked above.
    const int cellWidth = halfWidth ? std::max(width / 2, 1) : width;
    // A cell taller than wide puts the glyph at its foot.
    const int drop = height > width ? height - width : 0;

    const KelFaceFamily* family = nullptr;
    QuorFontSize size;
    if (outline) {
        family = KelFaceFamilyOfName(choice.face);
        size = QuorOutlineFontSize(width, height, widest);
    } else {
        size = {std::min(width - 1, height - 1), width};
    }
    // Covers both a choice without a face and a name that has no known family.
    if (family == nullptr) {
        family = &KelResolveFaceFamily("", choice.charSet);
    }
    // Small cells leave no room for a font: 1 by 1 gives height 0 here.
    if (size.height < 1) {
        return -1;
    }
    std::lock_guard lock(KelFaceCache::Get().Lock());
    int ascent = 0;
    FT_GlyphSlot glyph = LoadGlyph(*family, size.height, codePage, character, doubleByte, &ascent);
    if (glyph == nullptr) {
        return -1;
    }
    if (!outline) {
        // Drawn at the cell's top-left corner as text is: the origin on the ascent line.
        Place(glyph->bitmap, glyph->bitmap_left, ascent - glyph->bitmap_top + drop, cellWidth, height, out);
        return 0;
    }
    int x = 0;
    // A left bearing at or past the limit is dropped and the glyph starts at column 0. Otherwise
    // set 128 shifts one column right, except in the widest face: a bearing of 1 gives x = 2.
    // Outline glyphs also sit one row lower than the others, by the + 1 below.
    if (glyph->bitmap_left < size.maxX) {
        x = glyph->bitmap_left + (choice.charSet == kShiftJisSet && !widest ? 1 : 0);
    }
    // A glyph without ink (a space) is no outline glyph: the caller draws its blank itself.
    return Place(glyph->bitmap, x, ascent - glyph->bitmap_top + 1 + drop, cellWidth, height, out) ? 0 : -1;
}

void QuorSystemFont::SetupWideFont(std::int32_t textCode, std::int32_t language)
{
    // The choice is made before the lock is taken, so drawing in other threads goes on with the
    // old one while faces are looked up.
    QuorFontChoice choice = QuorChooseWideFont(textCode, language, DefaultCharsetOf());
    std::lock_guard guard(m_lock);
    m_choice = std::move(choice);
}

QuorFontChoice QuorSystemFont::Choice()
{
    std::lock_guard guard(m_lock);
    return m_choice;
}

int QuorSystemFont::Render(int width, int height, std::int32_t textCode, std::uint32_t code, bool halfWidth,
                           std::uint8_t* out, std::size_t outSize)
{
    // Held for the whole drawing, so SetupWideFont cannot change the face halfway through a glyph.
    std::lock_guard guard(m_lock);
    return RenderGlyph(m_choice, width, height, textCode, code, halfWidth, out, outSize);
}

QuorGlyphBinding QuorSystemFont::Binding()
{
    QuorGlyphBinding binding;
    // The binding keeps a bare pointer to this object, so the font must outlive every use of the
    // binding. The callback's unnamed fifth argument is ignored.
    binding.user = this;
    binding.render = [](void* user, std::int32_t width, std::int32_t height, std::int32_t textCode,
                        std::int32_t, std::uint32_t code, bool halfWidth, std::uint8_t* out,
                        std::size_t outSize) {
        return static_cast<QuorSystemFont*>(user)->Render(width, height, textCode, code, halfWidth, out,
                                                          outSize);
    };
    return binding;
}

} // namespace quormms
