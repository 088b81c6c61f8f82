#pragma once
// The parts of a "GTR" chunk around its sequences: the header with its options, the display parameters
// "Gdpd", the user-defined characters "Gftd", registered bitmaps "Gbm". Each works on plain values, so
// the track builder only gathers them.

#include "core/KelColor.h"
#include "graphics/KelGraphicsTrack.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// Colour as one byte: 3 bits red, 3 green, 2 blue.
std::uint8_t QuorRgb332(const KelColor& color);
// Milliseconds per tick of a time-base code; nothing for a code outside the table.
std::optional<std::uint32_t> QuorMsPerTick(std::int32_t timebaseCode);

// The size "RS" carries: the track's display size. One place, because the area size is also called the
// "RS size" by the pages that edit it.
KelSize QuorRsSize(const KelGraphicsTrackInfo& info);

struct QuorGtrHeaderInput {
    bool displaySizeFlag = false;
    std::int32_t contentsCodeType = 0; // the contents information's, not the track's
    std::uint8_t languageByte = 0;
    std::uint8_t regionByte = 0;
};
std::vector<std::uint8_t> BuildGtrHeader(const KelGraphicsTrackInfo& info, const QuorGtrHeaderInput& input);

// The default record from the first set, then each used set in order.
std::vector<std::uint8_t> BuildGdpdBody(const KelParamSets& sets);

// Shift-JIS user-defined characters: 0x879F..0x87FC and 0x8840..0x889E.
bool QuorIsUserDefinedCode(std::uint16_t sjis);
// Adds the user-defined characters of a Shift-JIS text to the sorted list (no scan in the editions
// without them: 16, 48, 64).
void CollectUserDefinedCodes(std::span<const std::uint8_t> text, std::int32_t edition,
                             std::vector<std::uint16_t>& codes);
// Standard Shift-JIS to JIS X 0208.
std::uint16_t QuorSjisToJis(std::uint16_t sjis);
// Rows 14 and 15 of JIS as U+F100..U+F1BB; 0 for any other code.
std::uint32_t QuorUserCodePoint(std::uint16_t jis);

// A glyph cut from a font's bit image: `width` x `height` pixels at (originX, originY) of an image
// whose rows are `strideBits` bits apart.
struct QuorGlyphImage {
    std::vector<std::uint8_t> bits;
    int strideBits = 0;
    int rows = 0;
    int originX = 0;
    int originY = 0;
    int width = 0;
    int height = 0;
};
using QuorGlyphSource = std::function<bool(std::uint16_t jis, QuorGlyphImage& glyph)>;
// The glyph bytes: 4 header bytes and the rows; empty when the cut leaves the image.
std::vector<std::uint8_t> QuorGlyphBytes(const QuorGlyphImage& glyph);
// "Ge" or "Gu" by the track's character code; empty when there is nothing to write or a glyph is missing.
std::vector<std::uint8_t> BuildGftdBody(const std::vector<std::uint16_t>& codes, std::int32_t characterCode,
                                        const QuorGlyphSource& glyphs);

// A registered bitmap's body: PackBits rows under a header with byte 0 = 1 when that is shorter.
std::vector<std::uint8_t> BuildGbmBody(std::span<const std::uint8_t> bitmap, KelSize extent);
