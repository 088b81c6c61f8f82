/*
 * Keeps font faces open by path and translates characters into the codes by which those faces
 * index their glyphs. A path is opened through FreeType on its first request and answered from the
 * map afterwards. KelFaceCharCode is independent of the cache: it goes by the face's encoding,
 * taking the character to Unicode for Unicode faces, or into page 932 or 949 and from there to the
 * raw table's own numbering. The face map has no locking of its own and depends on the caller
 * holding Lock().
 */
#include "platform/KelFaceCache.h"

#include "platform/KelCodePage.h"
#include "platform/KelCodePageConvert.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <iconv.h>

#include <map>

// Holds the FreeType state out of the header's sight. A null face in the map marks a path that
// could not be opened.
struct KelFaceCache::Faces {
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> byPath;
};

KelFaceCache& KelFaceCache::Get()
{
    static KelFaceCache cache;
    return cache;
}

KelFaceCache::KelFaceCache() : m_faces(new Faces)
{
    if (FT_Init_FreeType(&m_faces->library) != 0) {
        m_faces->library = nullptr;
    }
}

KelFaceCache::~KelFaceCache()
{
    // The faces go before the library, because FT_Done_FreeType also destroys the faces it still
    // owns and closing them afterwards would touch freed memory.
    for (auto& [path, face] : m_faces->byPath) {
        if (face) {
            FT_Done_Face(face);
        }
    }
    if (m_faces->library) {
        FT_Done_FreeType(m_faces->library);
    }
    delete m_faces;
}

FT_Face KelFaceCache::Open(const std::string& path)
{
    auto it = m_faces->byPath.find(path);
    if (it != m_faces->byPath.end()) {
        return it->second;
    }
    FT_Face face = nullptr;
    // Index 0 takes the first face of a collection file. Without a library every path ends up
    // null.
    if (!m_faces->library || FT_New_Face(m_faces->library, path.c_str(), 0, &face) != 0) {
        face = nullptr;
    } else if (face->num_charmaps > 0 && !face->charmap) {
        // Bitmap faces in JIS or KS X 1001 order have one raw character map that is not active.
        FT_Set_Charmap(face, face->charmaps[0]);
    }
    // Failures are stored too, so a file that appears after a failed attempt stays null until the
    // process restarts.
    m_faces->byPath.emplace(path, face);
    return face;
}

namespace {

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
        const char* name = KelIconvName(codePage);
        // The handle is stored even when the open failed, so the failure is not retried for each
        // glyph; a page without an iconv name is read as CP1252. UTF-32LE gives four bytes for
        // each code point and no byte order mark.
        it = converters.byCodePage.emplace(codePage, iconv_open("UTF-32LE", name ? name : "CP1252")).first;
    }
    return it->second;
}

std::uint32_t ToUnicode(int codePage, std::uint32_t code)
{
    if (codePage == kKelFaceCodePageUnicode) {
        return code;
    }
    char in[2];
    std::size_t inLeft = 0;
    // A two-byte code goes to iconv high byte first: 0x889F becomes 0x88 0x9F.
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
    // Of the eight bytes, exactly four must remain, meaning one code point came out. A lone lead
    // byte, or a code that yields two code points, counts as no character.
    if (r == static_cast<std::size_t>(-1) || outLeft != 4) {
        return 0;
    }
    return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<std::uint32_t>(out[3]) << 24);
}

// A code point in the face's own code page: one or two bytes, 0 when the page lacks it (the
// converter's replacement character is not taken for the character).
std::uint32_t FromUnicode(int codePage, std::uint32_t point)
{
    // Points above 0xFFFF would need a surrogate pair, and only one unit is converted here.
    if (point == 0 || point > 0xFFFF) {
        return 0;
    }
    const std::uint16_t unit = static_cast<std::uint16_t>(point);
    char bytes[2] = {};
    const int n = KelWideToMultiByte(codePage, &unit, 1, bytes, 2);
    std::uint16_t back = 0;
    // Converting back exposes a replacement: a Hangul syllable missing from 932 becomes "?", which
    // returns as U+003F and differs from the unit, while a real "?" passes.
    if (n < 1 || KelMultiByteToWide(codePage, bytes, n, &back, 1) != 1 || back != unit) {
        return 0;
    }
    return n == 1 ? static_cast<std::uint8_t>(bytes[0])
                  : (std::uint32_t{static_cast<std::uint8_t>(bytes[0])} << 8) |
                        static_cast<std::uint8_t>(bytes[1]);
}

// The character in the code page a raw face is ordered by.
std::uint32_t InPage(int facePage, int codePage, std::uint32_t code)
{
    if (codePage == facePage) {
        return code;
    }
    // Two different code pages are not converted into each other; only a Unicode code point can be
    // brought into the face's page.
    return codePage == kKelFaceCodePageUnicode ? FromUnicode(facePage, code) : 0;
}

} // namespace

std::uint32_t KelFaceCharCode(const KelFaceFile& face, int codePage, std::uint32_t code)
{
    switch (face.encoding) {
    case KelFaceEncoding::Jis0208: {
        const std::uint32_t sjis = InPage(932, codePage, code);
        // Single bytes have no place in this double-byte table and give 0; 0x889F gives 0x3021.
        return sjis > 0xFF && sjis <= 0xFFFF ? SjisToJis(static_cast<std::uint16_t>(sjis)) : 0;
    }
    case KelFaceEncoding::Jis0201: {
        const std::uint32_t byte = InPage(932, codePage, code);
        return byte <= 0xFF ? byte : 0;
    }
    case KelFaceEncoding::Ksc5601: {
        const std::uint32_t ksc = InPage(949, codePage, code);
        // Only codes with both bytes from 0xA1 up lie in the KS X 1001 table. Subtracting 0x8080
        // clears the top bit of each byte: 0xB0A1 becomes 0x3021.
        return ksc > 0xFF && ksc <= 0xFFFF && (ksc >> 8) >= 0xA1 && (ksc & 0xFF) >= 0xA1 ? ksc - 0x8080 : 0;
    }
    case KelFaceEncoding::Unicode:
        return ToUnicode(codePage, code);
    }
    return 0;
}
