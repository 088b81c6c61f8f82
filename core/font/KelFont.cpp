/*
 * Supplies text glyphs as packed bits and pictograms as pixel images. Setup stores the description
 * and has CreateGdiFonts adjust the glyph size to the character set and make system fonts for zoom
 * 1 to 4. The glyph methods draw with those fonts or read the user glyph table, and several then
 * place the result in a cell of at least 12 x 12. Pictogram images take another path, through the
 * function pointers of the pictogram library. The current edition and the system code page are
 * asked for at the time of use, so both can change an answer.
 */
#include "core/font/KelFont.h"

#include "core/KelColor.h"
#include "core/KelEdition.h"
#include "core/font/KelMonoGlyph.h"
#include "core/font/KelPictogramLibrary.h"
#include "core/font/KelPictogramTables.h"
#include "platform/KelCodePage.h"
#include "resources/strings/KelStrings.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kStandardFontName[] = "11 x 12 Standard Font";

bool InRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// When w and h differ by at most 1 and either lies in lo-hi, both become the larger side (even), limited
// to the smaller cell side, when that still lies in the range.
void SquareUp(int& w, int& h, int lo, int hi, int cellW, int cellH)
{
    // For 8-20 in a 12 x 12 cell, 11 x 12 becomes 12 x 12, while 10 x 12 differs by 2 and stays.
    if (std::abs(w - h) > 1 || (!InRange(w, lo, hi) && !InRange(h, lo, hi))) {
        return;
    }
    // Rounding down to even comes before the cell limit: 13 x 13 gives 12, but in a cell 11 wide
    // the result is 11.
    const int d = std::min(std::max(w, h) & ~1, std::min(cellW, cellH));
    if (InRange(d, lo, hi)) {
        w = d;
        h = d;
    }
}

bool PictogramEdition()
{
    return KelEditionHasPictograms(KelGetCurrentEdition());
}

} // namespace

int GetAnsiCharSet()
{
    return KelAnsiCharSetOf(KelGetSystemCodePage());
}

bool KelFont::Setup(const KelFontDescription& description, KelFontGlyphTable* table, int kind,
                    void* companion)
{
    // A table already set is kept: a second Setup changes the description but not the table.
    if (!m_table) {
        m_table = table;
    }
    m_description = description;
    m_kind = kind;
    m_companion = companion;
    m_glyphWidth = description.charWidth;
    m_glyphHeight = description.charHeight;
    // Needs the description stored above, and may replace the glyph size just copied from it.
    CreateGdiFonts();
    return true;
}

void KelFont::CreateGdiFonts()
{
    // The old fonts go first, so that a failure below cannot leave them in use with the new glyph
    // size.
    for (auto& font : m_systemFonts) {
        font.reset();
    }
    int w = m_description.charWidth;
    int h = m_description.charHeight;
    const int cellW = m_description.cellWidth;
    const int cellH = m_description.cellHeight;
    const int charSet = GetAnsiCharSet();
    std::string face;
    switch (charSet) {
    case 128:
        face = KelLoadString(40360);
        SquareUp(w, h, 8, 20, cellW, cellH);
        break;
    case 129:
        face = "MS Sans Serif";
        if (std::abs(w - h) <= 1) {
            // 9 x 9 and 11 x 11 are handled here because both lie under the 12-24 range, where
            // SquareUp would leave them alone. They grow to 10 and 12, as far as the cell allows.
            if (w == 9 && h == 9) {
                w = std::min(cellW, 10);
                h = std::min(cellH, 10);
            } else if (w == 11 && h == 11) {
                w = std::min(cellW, 12);
                h = std::min(cellH, 12);
            } else {
                SquareUp(w, h, 12, 24, cellW, cellH);
            }
        }
        break;
    case 134:
        face = "MS Sans Serif";
        SquareUp(w, h, 12, 18, cellW, cellH);
        break;
    default:
        break;
    }
    // Set before the fonts are made, because the glyph buffers are sized from these two even when
    // no font results.
    m_glyphWidth = w;
    m_glyphHeight = h;

    // Filled locally and moved into place only after all four succeed, so the font has either
    // every zoom or none.
    std::array<std::unique_ptr<KelSystemFont>, 4> fonts;
    for (int zoom = 1; zoom <= 4; ++zoom) {
        int height = zoom * h;
        // Half the glyph width, multiplied before dividing so that odd widths lose less: 11 gives
        // 5 at zoom 1 but 11 at zoom 2.
        int width = zoom * w / 2;
        // Only the zoom 1 font is changed here; m_glyphHeight stays 10, so the drawing area still
        // has 10 rows.
        if (zoom == 1 && KelGetSystemCodePage() == 932 && h == 10) {
            height = 11;
            width = 0;
        }
        auto font = std::make_unique<KelSystemFont>();
        if (!font->Create(height, width, charSet, face)) {
            return; // a failure leaves the font without system fonts: it measures but draws nothing
        }
        fonts[static_cast<std::size_t>(zoom - 1)] = std::move(font);
    }
    m_systemFonts = std::move(fonts);
}

// Null when the fonts could not be made; DrawToBits checks for that. A zoom outside 1-4 counts as
// 1.
const KelSystemFont* KelFont::GetSystemFont(int zoom) const
{
    if (zoom < 1 || zoom > 4) {
        zoom = 1;
    }
    return m_systemFonts[static_cast<std::size_t>(zoom - 1)].get();
}

void KelFont::GetDescription(KelFontDescription* out) const
{
    if (out) {
        *out = m_description;
    }
}

std::string KelFont::GetName() const
{
    return m_table ? m_table->GetName() : kStandardFontName;
}

KelSize KelFont::GetCellSize() const
{
    // The minimum applies to each side by itself, so 10 x 16 becomes 12 x 16. Callers must size
    // their cell buffers by this answer and not by the description.
    return {std::max(m_description.cellWidth, 12), std::max(m_description.cellHeight, 12)};
}

namespace {

// Draws one code with a system font into a w x h area at y and reads the ink back as a bit stream.
bool DrawToBits(const KelSystemFont* font, std::uint32_t code, int w, int h, int y, std::uint8_t* out,
                std::size_t size)
{
    const std::size_t bytes = KelGlyphByteSize(w, h);
    // Refuses before writing, so the caller's buffer keeps its content on false.
    if (!font || !out || size < bytes) {
        return false;
    }
    // Only ink pixels are written below, so the rest must start as zero.
    std::memset(out, 0, bytes);
    KelMonoImage image(w, h);
    font->DrawChar(code, image, 0, y);
    std::span<std::uint8_t> bits(out, bytes);
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            if (image.Get(px, py)) {
                KelSetGlyphBit(bits, w, px, py);
            }
        }
    }
    return true;
}

} // namespace

// The output has the adjusted glyph size and not the cell size; the description gives only the
// vertical offset here.
bool KelFont::DrawGdiGlyph(std::uint32_t code, std::uint8_t* out, std::size_t size) const
{
    return DrawToBits(GetSystemFont(1), code, m_glyphWidth, m_glyphHeight, m_description.glyphY, out, size);
}

bool KelFont::GetGlyph(std::uint16_t word, std::uint16_t code, std::uint8_t* out, std::size_t size) const
{
    // The table is used only in an edition with pictograms. Otherwise the system font draws the
    // code and the word plays no part.
    if (m_table && PictogramEdition()) {
        return m_table->GetGlyph(word, code, out, size);
    }
    return DrawGdiGlyph(code, out, size);
}

// True says that the font has a table, not that a glyph was found.
bool KelFont::GetUserGlyph(std::uint16_t word, std::uint16_t code, std::uint8_t* out, std::size_t size) const
{
    if (!m_table) {
        return false;
    }
    GetGlyph(word, code, out, size);
    return true;
}

bool KelFont::GetScaledGlyph(std::uint16_t, std::uint16_t code, std::uint8_t* out, std::size_t size) const
{
    const KelSize cell = GetCellSize();
    const std::size_t cellBytes = KelGlyphByteSize(cell.cx, cell.cy);
    if (!out || size < cellBytes) {
        return false;
    }
    // Starts as zeros, so if the system font cannot draw, the cell comes out blank and the answer
    // is still true.
    std::vector<std::uint8_t> glyph(KelGlyphByteSize(m_glyphWidth, m_glyphHeight));
    DrawGdiGlyph(code, glyph.data(), glyph.size());
    // Source and target have the same size, so this places the glyph in the cell at its offset
    // without resizing it.
    KelStretchGlyph(glyph, m_glyphWidth, m_glyphHeight, {out, cellBytes}, cell.cx, cell.cy,
                    m_description.glyphX, m_description.glyphY, m_glyphWidth, m_glyphHeight);
    return true;
}

namespace {

bool StretchTableGlyph(const KelFontGlyphTable* table, std::uint16_t word, std::uint16_t code,
                       std::uint8_t* out, std::size_t size, KelSize cell, int dx, int dy, int dw, int dh)
{
    const std::size_t cellBytes = KelGlyphByteSize(cell.cx, cell.cy);
    if (!table || !out || size < cellBytes) {
        return false;
    }
    const int gw = table->GetGlyphWidth();
    const int gh = table->GetGlyphHeight();
    // Takes the larger of the size computed from the dimensions and the size the table reports,
    // with a negative report counted as 0, so that both the read and the stretch fit.
    std::vector<std::uint8_t> glyph(std::max<std::size_t>(
        KelGlyphByteSize(gw, gh), static_cast<std::size_t>(std::max(table->GetGlyphByteSize(), 0))));
    // A glyph the table does not have becomes a blank cell; false is kept for a missing table or a
    // buffer that is too small.
    if (!table->GetGlyph(word, code, glyph.data(), glyph.size())) {
        std::fill(glyph.begin(), glyph.end(), 0);
    }
    KelStretchGlyph(glyph, gw, gh, {out, cellBytes}, cell.cx, cell.cy, dx, dy, dw, dh);
    return true;
}

} // namespace

// Stretches the table glyph over the whole cell, margins included.
bool KelFont::GetUserGlyphFilled(std::uint16_t word, std::uint16_t code, std::uint8_t* out,
                                 std::size_t size) const
{
    const KelSize cell = GetCellSize();
    return StretchTableGlyph(m_table, word, code, out, size, cell, 0, 0, cell.cx, cell.cy);
}

// Stretches the table glyph to the size and position a system font glyph has in the cell, so that
// the two line up in a text.
bool KelFont::GetUserGlyphScaled(std::uint16_t word, std::uint16_t code, std::uint8_t* out,
                                 std::size_t size) const
{
    return StretchTableGlyph(m_table, word, code, out, size, GetCellSize(), m_description.glyphX,
                             m_description.glyphY, m_glyphWidth, m_glyphHeight);
}

bool KelFont::GetZoomedGlyph(std::uint32_t code, std::uint8_t* out, std::size_t size, int zoom) const
{
    if (zoom < 2 || zoom > 4) {
        zoom = 1;
    }
    const KelSize cell = GetCellSize();
    const int cw = zoom * cell.cx;
    const int ch = zoom * cell.cy;
    // The buffer must hold the zoomed cell: a 12 x 12 cell at zoom 2 needs the bytes of 24 x 24
    // pixels.
    const std::size_t cellBytes = KelGlyphByteSize(cw, ch);
    if (!out || size < cellBytes) {
        return false;
    }
    const int gw = zoom * m_glyphWidth;
    const int gh = zoom * m_glyphHeight;
    std::vector<std::uint8_t> glyph(KelGlyphByteSize(gw, gh));
    // On code page 1252 the two smaller zooms draw two pixels higher; the shift is not multiplied
    // by the zoom.
    const int y = (zoom <= 2 && KelGetSystemCodePage() == 1252) ? -2 : 0;
    // Unlike GetScaledGlyph, a failed drawing is reported as false, with the cell cleared.
    if (!DrawToBits(GetSystemFont(zoom), code, gw, gh, y, glyph.data(), glyph.size())) {
        std::memset(out, 0, cellBytes);
        return false;
    }
    KelStretchGlyph(glyph, gw, gh, {out, cellBytes}, cw, ch, zoom * m_description.glyphX,
                    zoom * m_description.glyphY, gw, gh);
    return true;
}

bool KelFont::GetGlyphBits(std::uint16_t word, std::uint16_t code, const std::uint8_t** bits,
                           std::size_t* size) const
{
    return m_table && m_table->GetGlyphBits(word, code, bits, size);
}

int KelFont::FindNextGlyphRange(std::uint16_t word, std::uint16_t code) const
{
    return m_table ? m_table->FindNextRange(word, code) : -1;
}

int KelFont::GetUserFontRecordSize() const
{
    if (!m_table || !PictogramEdition()) {
        // The length of the DMMY tag that WriteUserFont writes under the same condition.
        return 4;
    }
    const int nameLength = static_cast<int>(m_table->GetName().size());
    // Counts 188 glyph blocks, the name length rounded down to a multiple of 4, and 36 bytes more:
    // a name of 21 bytes adds 20 + 36 = 56.
    return m_table->GetGlyphByteSize() * 188 + (nameLength & ~3) + 36;
}

void KelFont::WriteUserFont(KelArchive& archive) const
{
    // Must stay the same test as in GetUserFontRecordSize, or the announced size and the written
    // bytes differ.
    if (!m_table || !PictogramEdition()) {
        archive.WriteTag("DMMY");
        return;
    }
    m_table->Write(archive);
}

bool KelFont::ReadUserFont(KelArchive& archive)
{
    // With no table to fill, only the bare tag is accepted.
    if (!m_table) {
        return archive.ReadTagIs("DMMY");
    }
    return m_table->Read(archive);
}

int KelFont::GetArvoPictogramCode(int i) const
{
    const auto table = KelArvoPictograms();
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one. Without a table the answer is -1 for every index, in line with the count of 0.
    return m_table && i >= 0 && static_cast<std::size_t>(i) < table.size()
               ? table[static_cast<std::size_t>(i)].sjisCode
               : -1;
}

int KelFont::GetArvoPictogramGlyphCode(int i) const
{
    const auto table = KelArvoPictograms();
    // The same index as in GetArvoPictogramCode names the same table row, so the two codes belong
    // together.
    return m_table && i >= 0 && static_cast<std::size_t>(i) < table.size()
               ? table[static_cast<std::size_t>(i)].glyphCode
               : -1;
}

int KelFont::CountArvoPictograms() const
{
    return m_table ? static_cast<int>(KelArvoPictograms().size()) : 0;
}

int KelFont::GetZandrelPictogramCode(int i) const
{
    const auto table = KelZandrelPictograms();
    return m_table && i >= 0 && static_cast<std::size_t>(i) < table.size()
               ? table[static_cast<std::size_t>(i)].sjisCode
               : -1;
}

int KelFont::CountZandrelPictograms() const
{
    return m_table ? static_cast<int>(KelZandrelPictograms().size()) : 0;
}

// ---- pictograms

namespace {

// Caps the frame count of some pictograms, found by page letter and byte. A cap never raises the
// count: page E with '#' turns 6 into 2, but with '-' a count of 3 stays 3.
int LimitFramesJ(std::uint16_t pageWord, std::uint32_t byte, int n)
{
    const char page = static_cast<char>(pageWord & 0xFF);
    const struct {
        char page;
        char byte;
        int limit;
    } limits[] = {{'E', '-', 4}, {'E', 'K', 1}, {'E', '#', 2}, {'E', '$', 3}, {'F', '!', 1}, {'O', ',', 3},
                  {'O', '1', 1}, {'O', '3', 1}, {'O', 'N', 1}, {'P', 'k', 2}, {'P', '`', 2}};
    for (const auto& l : limits) {
        // Goes through unsigned char so that a character value is never sign-extended before the
        // comparison.
        if (l.page == page && static_cast<std::uint32_t>(static_cast<unsigned char>(l.byte)) == byte) {
            return std::min(n, l.limit);
        }
    }
    // For codes not listed, 6 becomes 5 and other counts pass unchanged.
    return n == 6 ? 5 : n;
}

int LimitFramesK(std::uint32_t code, int n)
{
    const struct {
        std::uint32_t first;
        std::uint32_t last;
        int limit;
    } limits[] = {{0xF640, 0xF640, 3}, {0xF644, 0xF644, 3}, {0xF648, 0xF64F, 3}, {0xF651, 0xF652, 3},
                  {0xF6C0, 0xF6C0, 3}, {0xF641, 0xF641, 1}, {0xF645, 0xF645, 1}, {0xF653, 0xF653, 1},
                  {0xF691, 0xF691, 1}, {0xF6C8, 0xF6C8, 1}, {0xF7CC, 0xF7CC, 1}, {0xF642, 0xF642, 4},
                  {0xF646, 0xF647, 4}, {0xF643, 0xF643, 5}, {0xF7D1, 0xF7D1, 5}, {0xF650, 0xF650, 2},
                  {0xF654, 0xF654, 2}, {0xF6E4, 0xF6E4, 6}};
    // Both ends of a range are included and no code lies in two ranges, so the order of the rows
    // does not matter. 0xF64A with 6 frames gives 3; an unlisted code keeps its count.
    for (const auto& l : limits) {
        if (code >= l.first && code <= l.last) {
            return std::min(n, l.limit);
        }
    }
    return n;
}

// Widens RGB565 to 0xRRGGBB by repeating the top bits of a channel in its low bits, so that full
// strength stays full: red 31 gives 248 | 7 = 255, and 0xF800 becomes 0xFF0000.
std::uint32_t Rgb565ToPixel(std::uint16_t v)
{
    const std::uint32_t r = (v >> 11) & 31;
    const std::uint32_t g = (v >> 5) & 63;
    const std::uint32_t b = v & 31;
    return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

bool GetPictogram(KelPictogramRequest& request, int set, int setCode)
{
    const KelPictogramLibrary& lib = KelGetPictogramLibrary();
    // The library is started on first need, while its state is 0. Its entries are function
    // pointers that may be null, so they are tested before the call.
    if (lib.getState && lib.initialize && lib.getState() == 0) {
        lib.initialize(static_cast<std::uint32_t>(setCode));
    }
    const int w = std::max(request.width, 0);
    const int h = std::max(request.height, 0);
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // Only this set passes an encoding and a page; for the others both are 0 and the code alone
    // names the pictogram.
    const bool webCode = set == kKelPictogramSetJ;
    const std::int32_t encoding = webCode ? 128 : 0;
    const std::int32_t page = webCode ? request.pageWord : 0;
    int n = 0;
    if (lib.checkMotionChar[set]) {
        n = lib.checkMotionChar[set](encoding, page, request.code, static_cast<std::uint16_t>(w),
                                     static_cast<std::uint16_t>(h));
    }
    // The caps apply only to counts above 1, so a still image or a count of 0 goes through
    // untouched.
    if (n > 1 && set == kKelPictogramSetJ) {
        n = LimitFramesJ(request.pageWord, request.code, n);
    } else if (n > 1 && set == kKelPictogramSetK) {
        n = LimitFramesK(request.code, n);
    }
    std::vector<std::uint16_t> image(count);
    std::uint16_t key = 0;
    std::int32_t drawn = -1;
    if (lib.getImage[set] && count > 0) {
        // The index passed is one below the capped count, so a cap of 2 asks for 1, and a count of
        // 0 asks for -1.
        drawn = lib.getImage[set](image.data(), &key, encoding, page, request.code, n - 1,
                                  static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h));
    }
    request.pixels.assign(count, 0x000000);
    request.mask.clear();
    if (request.wantMask) {
        request.mask.assign(count, 1);
    }
    if (drawn < 0) {
        return true; // no image: black, and no pixel is the key colour
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t from = static_cast<std::size_t>(y * w + x);
            // Pixels are stored bottom row first while the mask keeps the row order of the image:
            // with 12 rows, image row 0 goes to pixel row 11 and mask row 0.
            const std::size_t to = static_cast<std::size_t>((h - 1 - y) * w + x);
            // The key colour is compared in its 16-bit form, before conversion, where the match is
            // exact.
            const bool transparent = image[from] == key;
            request.pixels[to] = transparent ? request.background : Rgb565ToPixel(image[from]);
            if (request.wantMask) {
                request.mask[from] = transparent ? 0 : 1;
            }
        }
    }
    return true;
}

} // namespace

bool KelFont::GetPictogramImageJ(KelPictogramRequest& request) const
{
    // The last argument only reaches the library's initialize call; the set picks the functions.
    return GetPictogram(request, kKelPictogramSetJ, 1);
}

bool KelFont::GetPictogramImageK(KelPictogramRequest& request) const
{
    return GetPictogram(request, kKelPictogramSetK, 2);
}

bool KelFont::GetPictogramImageE(KelPictogramRequest& request) const
{
    return GetPictogram(request, kKelPictogramSetE, 5);
}

bool IsMotionPictogramJ(std::uint16_t word)
{
    // The low bytes are the page letters E, F, G, O, P and Q, the same byte that LimitFramesJ
    // compares.
    switch (word) {
    case 0x2445:
    case 0x2446:
    case 0x2447:
    case 0x244F:
    case 0x2450:
    case 0x2451:
        return true;
    default:
        return false;
    }
}

// Tests exact blocks and leaves gaps such as 0xF7A9-0xF7AB, so it is not the same as the
// 0xF600-0xF7FF range in KelCellSourceOf; it also takes 0xF340-0xF493.
bool IsArvoPictogramCode(std::uint32_t c)
{
    return (c >= 0xF340 && c <= 0xF493) || (c >= 0xF640 && c <= 0xF6FC) || (c >= 0xF740 && c <= 0xF77E) ||
           (c >= 0xF780 && c <= 0xF7A8) || (c >= 0xF7AC && c <= 0xF7FC);
}

// All blocks lie within 0xF860-0xF9FC, with holes such as 0xF870-0xF89E, so a code can be in that
// range and still fail here.
bool IsZandrelPictogramCode(std::uint32_t c)
{
    return (c >= 0xF860 && c <= 0xF86F) || (c >= 0xF89F && c <= 0xF8FC) || (c >= 0xF940 && c <= 0xF949) ||
           (c >= 0xF950 && c <= 0xF952) || (c >= 0xF955 && c <= 0xF957) || (c >= 0xF95B && c <= 0xF95E) ||
           (c >= 0xF972 && c <= 0xF97E) || (c >= 0xF980 && c <= 0xF9FC);
}

bool IsUndefinedSjisCode(std::uint32_t c)
{
    // The ranges break where Shift-JIS has no trail bytes. Without 0x887F, which is no valid code
    // either, they hold 94 + 94 = 188 codes, as many as the glyph blocks in GetUserFontRecordSize.
    return (c >= 0x879F && c <= 0x87FC) || (c >= 0x8840 && c <= 0x889E);
}
