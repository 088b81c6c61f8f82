#include "core/font/KelSystemFont.h"

#include "core/KelTextString.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <iconv.h>

#include <cstring>
#include <map>
#include <mutex>

namespace {

// Faces stay open for the life of the program: glyphs are drawn often and the files never change.
class FaceCache {
public:
    static FaceCache& Get()
    {
        static FaceCache cache;
        return cache;
    }

    FT_Face Open(const std::string& path)
    {
        auto it = m_faces.find(path);
        if (it != m_faces.end()) {
            return it->second;
        }
        FT_Face face = nullptr;
        if (!m_library || FT_New_Face(m_library, path.c_str(), 0, &face) != 0) {
            face = nullptr;
        } else if (face->num_charmaps > 0 && !face->charmap) {
            // Bitmap faces in JIS or KS X 1001 order have one raw character map that is not active.
            FT_Set_Charmap(face, face->charmaps[0]);
        }
        m_faces.emplace(path, face);
        return face;
    }

    std::mutex& Lock() { return m_mutex; }

private:
    FaceCache()
    {
        if (FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
        }
    }
    ~FaceCache()
    {
        for (auto& [path, face] : m_faces) {
            if (face) {
                FT_Done_Face(face);
            }
        }
        if (m_library) {
            FT_Done_FreeType(m_library);
        }
    }

    FT_Library m_library = nullptr;
    std::map<std::string, FT_Face> m_faces;
    std::mutex m_mutex;
};

const char* IconvName(int codePage)
{
    switch (codePage) {
    case 932:
        return "CP932";
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    default:
        return "CP1252";
    }
}

// Opening a converter costs far more than one character's conversion, and this runs for every glyph:
// each thread keeps one converter per code page until it ends.
iconv_t UnicodeConverter(int codePage)
{
    struct Converters {
        std::map<int, iconv_t> byCodePage;
        ~Converters()
        {
            for (auto& [page, cd] : byCodePage) {
                if (cd != reinterpret_cast<iconv_t>(-1)) {
                    iconv_close(cd);
                }
            }
        }
    };
    thread_local Converters converters;
    auto it = converters.byCodePage.find(codePage);
    if (it == converters.byCodePage.end()) {
        it = converters.byCodePage.emplace(codePage, iconv_open("UTF-32LE", IconvName(codePage))).first;
    }
    return it->second;
}

std::uint32_t ToUnicode(int codePage, std::uint32_t code)
{
    char in[2];
    std::size_t inLeft = 0;
    if (code > 0xFF) {
        in[0] = static_cast<char>(code >> 8);
        in[1] = static_cast<char>(code & 0xFF);
        inLeft = 2;
    } else {
        in[0] = static_cast<char>(code);
        inLeft = 1;
    }
    iconv_t cd = UnicodeConverter(codePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return 0;
    }
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (r == static_cast<std::size_t>(-1) || outLeft != 4) {
        return 0;
    }
    return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<std::uint32_t>(out[3]) << 24);
}

// The code of a character in the face's own order, 0 when it has none there.
std::uint32_t FaceCode(const KelFaceFile& face, int codePage, std::uint32_t code)
{
    switch (face.encoding) {
    case KelFaceEncoding::Jis0208:
        return code > 0xFF && code <= 0xFFFF && codePage == 932 ? SjisToJis(static_cast<std::uint16_t>(code))
                                                                : 0;
    case KelFaceEncoding::Jis0201:
        return code <= 0xFF ? code : 0;
    case KelFaceEncoding::Ksc5601:
        return code > 0xFF && codePage == 949 && (code >> 8) >= 0xA1 && (code & 0xFF) >= 0xA1 ? code - 0x8080
                                                                                              : 0;
    case KelFaceEncoding::Unicode:
        return ToUnicode(codePage, code);
    }
    return 0;
}

bool Blit(FT_Face face, KelMonoImage& image, int x, int baseline)
{
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int left = x + face->glyph->bitmap_left;
    const int top = baseline - face->glyph->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned col = 0; col < bitmap.width; ++col) {
            const bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                 ? (line[col / 8] & (0x80 >> (col % 8))) != 0
                                 : line[col] >= 128;
            if (ink) {
                image.Set(left + static_cast<int>(col), top + static_cast<int>(row));
            }
        }
    }
    return true;
}

} // namespace

bool KelSystemFont::Create(int height, int averageWidth, int charSet, const std::string& faceName)
{
    m_family = nullptr;
    if (height <= 0) {
        return false;
    }
    const KelFaceFamily& family = KelResolveFaceFamily(faceName, charSet);
    FaceCache& cache = FaceCache::Get();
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
    FaceCache& cache = FaceCache::Get();
    std::lock_guard lock(cache.Lock());
    const bool doubleByte = code > 0xFF;
    // A bitmap face of exactly this height, when its strike also has the requested width.
    for (const auto& file : m_family->bitmaps) {
        if (file.pixelSize != m_height || file.doubleByte != doubleByte) {
            continue;
        }
        FT_Face face = cache.Open(file.path);
        const std::uint32_t faceCode = face ? FaceCode(file, m_family->codePage, code) : 0;
        const FT_UInt index = faceCode ? FT_Get_Char_Index(face, faceCode) : 0;
        if (!index || face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) {
            continue;
        }
        const int strikeWidth =
            doubleByte ? face->available_sizes[0].width : 2 * face->available_sizes[0].width;
        if (m_averageWidth != 0 && strikeWidth != 2 * m_averageWidth && doubleByte) {
            continue;
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
            continue;
        }
        return Blit(face, image, x, y + static_cast<int>(face->size->metrics.ascender >> 6));
    }
    for (const auto& path : m_family->outlines) {
        FT_Face face = cache.Open(path);
        if (!face || !FT_IS_SCALABLE(face)) {
            continue;
        }
        const KelFaceFile unicode{path, KelFaceEncoding::Unicode, 0, doubleByte};
        const std::uint32_t faceCode = FaceCode(unicode, m_family->codePage, code);
        const FT_UInt index = faceCode ? FT_Get_Char_Index(face, faceCode) : 0;
        if (!index) {
            continue;
        }
        const FT_UInt emWidth = m_averageWidth > 0 ? static_cast<FT_UInt>(2 * m_averageWidth) : 0;
        if (FT_Set_Pixel_Sizes(face, emWidth, static_cast<FT_UInt>(m_height)) != 0 ||
            FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
            continue;
        }
        // The em box is the character height: the baseline sits at its ascent share.
        const int ascent =
            static_cast<int>((static_cast<long>(m_height) * face->ascender + face->units_per_EM / 2) /
                             (face->ascender - face->descender));
        return Blit(face, image, x, y + ascent);
    }
    return false;
}
