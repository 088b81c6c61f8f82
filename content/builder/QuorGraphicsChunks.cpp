/*
 * Turns track settings, parameter sets, user-defined characters and bitmaps into byte sequences
 * for a graphics track; framing them as chunks is left to the caller. For the characters,
 * CollectUserDefinedCodes gathers a sorted code list over one or more texts, and BuildGftdBody
 * takes that list, converts each code to JIS to ask for its glyph and packs the image with
 * QuorGlyphBytes. An empty result from those last two means that nothing can be written, while
 * BuildGbmBody falls back to the unpacked input. The functions share no state.
 */
#include "content/builder/QuorGraphicsChunks.h"

#include "content/builder/QuorChunks.h"
#include "content/builder/QuorNumbers.h"
#include "content/builder/QuorTextConvert.h"
#include "core/KelEdition.h"
#include "core/KelTextString.h"
#include "graphics/codec/KelPackBits.h"

#include <algorithm>

std::uint8_t QuorRgb332(const KelColor& color)
{
    const KelColorRef c = color.GetValue();
    // Keeps the top bits of each component: red 0xFF, green 0x80, blue 0x40 become 0xE0 | 0x10 |
    // 0x01 = 0xF1.
    return static_cast<std::uint8_t>((KelColorRed(c) & 0xE0) | ((KelColorGreen(c) & 0xE0) >> 3) |
                                     (KelColorBlue(c) >> 6));
}

std::optional<std::uint32_t> QuorMsPerTick(std::int32_t timebaseCode)
{
    // The codes form two runs with a gap from 4 to 15, so a caller has to handle the empty result
    // before using the value.
    switch (timebaseCode) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case 3: return 5;
    case 16: return 10;
    case 17: return 20;
    case 18: return 40;
    case 19: return 50;
    case 20: return 60;
    case 21: return 70;
    case 22: return 80;
    case 23: return 90;
    case 24: return 100;
    default: return std::nullopt;
    }
}

KelSize QuorRsSize(const KelGraphicsTrackInfo& info)
{
    return {info.displayWidth, info.displayHeight};
}

std::vector<std::uint8_t> BuildGtrHeader(const KelGraphicsTrackInfo& info, const QuorGtrHeaderInput& input)
{
    std::vector<std::uint8_t> header = {
        static_cast<std::uint8_t>(info.formatType), static_cast<std::uint8_t>(info.playerType),
        static_cast<std::uint8_t>(info.characterCode), static_cast<std::uint8_t>(info.colorType),
        static_cast<std::uint8_t>(info.timebaseCode), 0};
    // The size is stored in 16-bit fields; one that does not fit leaves the option out and the
    // header is still built.
    const KelSize rs = QuorRsSize(info);
    if (input.displaySizeFlag && rs.cx >= 0 && rs.cy >= 0 && rs.cx <= 0xFFFF && rs.cy <= 0xFFFF) {
        header.insert(header.end(), {'R', 'S', 4});
        QuorAppendU16(header, static_cast<std::uint16_t>(rs.cx));
        QuorAppendU16(header, static_cast<std::uint16_t>(rs.cy));
    }
    if (QuorIsUnicodeCodeType(input.contentsCodeType)) {
        header.insert(header.end(), {'G', 'L', 2, input.languageByte, input.regionByte});
    }
    // The sixth byte, 0 until now, counts the option bytes after it. With both options that is 7 +
    // 5 = 12 in a header of 18 bytes.
    header[5] = static_cast<std::uint8_t>(header.size() - 6);
    return header;
}

namespace {

void AppendParamRecord(std::vector<std::uint8_t>& out, std::uint8_t number, const KelParamType& set)
{
    const std::uint8_t pairs[14][2] = {
        {1, 0},
        {2, static_cast<std::uint8_t>(set.fontSize)},
        {3, static_cast<std::uint8_t>(set.direction)},
        {4, static_cast<std::uint8_t>(set.attribute)},
        {16, QuorRgb332(set.textColor)},
        {17, QuorRgb332(set.textChangedColor)},
        {18, QuorRgb332(set.edgeColor)},
        {19, QuorRgb332(set.edgeChangedColor)},
        {20, QuorRgb332(set.backgroundColor)},
        {21, QuorRgb332(set.backgroundChangedColor)},
        {32, static_cast<std::uint8_t>(set.coordinateFlags | 0xF0)},
        {48, QuorRgb332(set.backdropColor)},
        {49, QuorRgb332(set.transparentColor)},
        {50, static_cast<std::uint8_t>(set.transparent ? 1 : 0)},
    };
    // The length covers the record number and the 14 pairs, 1 + 28 = 29, but not itself.
    AppendVarNum(out, 1 + sizeof(pairs));
    out.push_back(number);
    for (const auto& pair : pairs) {
        out.insert(out.end(), pair, pair + 2);
    }
}

} // namespace

std::vector<std::uint8_t> BuildGdpdBody(const KelParamSets& sets)
{
    std::vector<std::uint8_t> body;
    // The first set can appear twice: here as record 0 whatever its use count, and again under its
    // own number when it is in use.
    AppendParamRecord(body, 0, sets[0]);
    for (const KelParamType& set : sets) {
        if (set.useCount > 0) {
            AppendParamRecord(body, set.number, set);
        }
    }
    return body;
}

bool QuorIsUserDefinedCode(std::uint16_t sjis)
{
    // The two ranges are the JIS rows 0x2E and 0x2F. The second also spans 0x887F, whose trail
    // byte is not valid; the trail check in CollectUserDefinedCodes keeps it out.
    return (sjis >= 0x879F && sjis <= 0x87FC) || (sjis >= 0x8840 && sjis <= 0x889E);
}

void CollectUserDefinedCodes(std::span<const std::uint8_t> text, std::int32_t edition,
                             std::vector<std::uint16_t>& codes)
{
    if (edition == kKelEditionKorean || edition == kKelEditionChinese || edition == kKelEditionGeneric) {
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t lead = text[i];
        const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        if (!isLead || i + 1 >= text.size()) {
            continue;
        }
        const std::uint8_t trail = text[i + 1];
        if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC))) {
            // Only the lead byte is dropped here, so the byte after it is looked at again as a
            // possible lead.
            continue;
        }
        // Steps over the trail byte, which could otherwise be taken for the lead of the next
        // character.
        ++i;
        const auto code = static_cast<std::uint16_t>((lead << 8) | trail);
        if (QuorIsUserDefinedCode(code)) {
            // The binary search needs the list sorted on entry; inserting at the found place keeps
            // it sorted and free of duplicates across calls.
            const auto at = std::lower_bound(codes.begin(), codes.end(), code);
            if (at == codes.end() || *at != code) {
                codes.insert(at, code);
            }
        }
    }
}

std::uint16_t QuorSjisToJis(std::uint16_t sjis)
{
    unsigned hi = sjis >> 8;
    unsigned lo = sjis & 0xFF;
    // Closes the gap between the lead ranges, so that 0x9F and 0xE0 end up adjacent. Each lead
    // byte covers two JIS rows, hence the doubling below. The input is not validated.
    hi -= hi <= 0x9F ? 0x71 : 0xB1;
    hi = hi * 2 + 1;
    // Trail bytes skip 0x7F, so those above it move down by one to make the cells contiguous.
    if (lo > 0x7F) {
        --lo;
    }
    // The upper half of the trail range belongs to the second row of the pair: 0x879F gives row
    // 0x2D and trail 0x9E, then 0x2E21.
    if (lo >= 0x9E) {
        lo -= 0x7D;
        ++hi;
    } else {
        lo -= 0x1F;
    }
    return static_cast<std::uint16_t>((hi << 8) | lo);
}

std::uint32_t QuorUserCodePoint(std::uint16_t jis)
{
    const unsigned row = jis >> 8;
    const unsigned cell = jis & 0xFF;
    if (cell < 0x21 || cell > 0x7E) {
        return 0;
    }
    if (row == 0x2E) {
        return 0xF100 + (cell - 0x21);
    }
    if (row == 0x2F) {
        // A row has 94 cells, so the second row continues right after the first: 0x2F21 gives
        // U+F15E, which is 0xF100 + 94.
        return 0xF15E + (cell - 0x21);
    }
    return 0;
}

std::vector<std::uint8_t> QuorGlyphBytes(const QuorGlyphImage& g)
{
    // The copy loop indexes the image without further checks and relies on these bounds. Width and
    // height are also limited to 12 bits each, the room they have in the header.
    if (g.width <= 0 || g.height <= 0 || g.width > 0xFFF || g.height > 0xFFF || g.originX < 0 ||
        g.originY < 0 || g.originX + g.width > g.strideBits || g.originY + g.height > g.rows ||
        static_cast<std::size_t>(g.strideBits) * static_cast<std::size_t>(g.rows) > g.bits.size() * 8) {
        return {};
    }
    const int rowBytes = (g.width + 7) / 8;
    // A 24 x 24 glyph gets the header 00 01 80 18, followed by 24 rows of 3 bytes.
    std::vector<std::uint8_t> out = {0, static_cast<std::uint8_t>(g.width >> 4),
                                     static_cast<std::uint8_t>(((g.width & 0x0F) << 4) | (g.height >> 8)),
                                     static_cast<std::uint8_t>(g.height & 0xFF)};
    out.resize(4 + static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(g.height), 0);
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            // The source is one continuous run of bits, so a row may start in the middle of a byte
            // when the stride is no multiple of 8. Output rows start on a byte boundary, with zero
            // bits as padding.
            const std::size_t bit =
                static_cast<std::size_t>(g.originY + y) * static_cast<std::size_t>(g.strideBits) +
                static_cast<std::size_t>(g.originX + x);
            if ((g.bits[bit / 8] & (0x80 >> (bit % 8))) != 0) {
                out[4 + static_cast<std::size_t>(y * rowBytes + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> BuildGftdBody(const std::vector<std::uint16_t>& codes, std::int32_t characterCode,
                                        const QuorGlyphSource& glyphs)
{
    if (codes.empty() || codes.size() > kVarNumMax) {
        return {};
    }
    const bool unicode = QuorIsUnicodeCodeType(characterCode);
    // Of the Unicode code types only UTF-8 has a form here; the others produce no body.
    if (unicode && characterCode != kQuorCodeTypeUtf8) {
        return {};
    }
    std::vector<std::uint8_t> body = {'G', static_cast<std::uint8_t>(unicode ? 'u' : 'e'), 0x00, 0x0C};
    // The count goes in before the glyphs are fetched, so a missing glyph cannot just be skipped:
    // it discards the whole body.
    AppendVarNum(body, static_cast<std::uint32_t>(codes.size()));
    for (const std::uint16_t code : codes) {
        const std::uint16_t jis = QuorSjisToJis(code);
        QuorGlyphImage image;
        if (!glyphs || !glyphs(jis, image)) {
            return {};
        }
        const std::vector<std::uint8_t> glyph = QuorGlyphBytes(image);
        if (glyph.empty() || glyph.size() > kVarNumMax) {
            return {};
        }
        if (unicode) {
            std::string utf8;
            // Codes outside the two user-defined rows would give code point 0 here, so the list
            // should come from CollectUserDefinedCodes. 0x879F becomes JIS 0x2E21 and then U+F100.
            CodePointToUtf8Buffer(utf8, QuorUserCodePoint(jis));
            AppendVarNum(body, static_cast<std::uint32_t>(utf8.size()));
            body.insert(body.end(), utf8.begin(), utf8.end());
        } else {
            // Unlike the UTF-8 form, the Shift-JIS code has a fixed two bytes and carries no
            // length.
            QuorAppendU16(body, code);
        }
        AppendVarNum(body, static_cast<std::uint32_t>(glyph.size()));
        body.insert(body.end(), glyph.begin(), glyph.end());
    }
    return body;
}

std::vector<std::uint8_t> BuildGbmBody(std::span<const std::uint8_t> bitmap, KelSize extent)
{
    std::vector<std::uint8_t> plain(bitmap.begin(), bitmap.end());
    // The first four bytes are treated as a header and need data after them. An extent beyond 12
    // bits cannot be stored in the packed header, so such a bitmap stays as it came.
    if (bitmap.size() <= 4 || extent.cx < 0 || extent.cy < 0 || extent.cx > 0xFFF || extent.cy > 0xFFF) {
        return plain;
    }
    const std::vector<std::uint8_t> packed = KelPackBits::Encode(bitmap.subspan(4));
    // Both forms have four header bytes, so comparing the data alone is enough; a tie keeps the
    // plain form.
    if (packed.size() >= bitmap.size() - 4) {
        return plain;
    }
    // The new header replaces the input's first four bytes: an extent of 320 x 240 gives 01 14 00
    // F0.
    std::vector<std::uint8_t> body = {1, static_cast<std::uint8_t>(extent.cx >> 4),
                                      static_cast<std::uint8_t>(((extent.cx & 0x0F) << 4) | (extent.cy >> 8)),
                                      static_cast<std::uint8_t>(extent.cy & 0xFF)};
    body.insert(body.end(), packed.begin(), packed.end());
    return body;
}
