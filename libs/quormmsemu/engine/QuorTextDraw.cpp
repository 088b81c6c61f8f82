/*
 * Measures text, breaks it into lines and draws it character by character. WalkLines repeats
 * QuorLayoutLine over the text, and QuorDrawLines hands each line to QuorDrawText. There each
 * character is decoded, given a cell by QuorCharCell, drawn into the shared surface g.glyph and
 * copied out before the next one overwrites it. The font cells must be set before
 * QuorCreateGlyphSurface, which takes its size from them; without that surface only backdrop
 * appears. Layout, measuring and drawing share the same decoding and cell lookup, so their widths
 * agree.
 */
#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorSurface.h"
#include "libs/quormmsemu/engine/QuorText.h"

#include <algorithm>
#include <cstring>

namespace quormms {

// The first pair serves twice, as the fixed cell and as one of the four sorted ones. {24,24,
// 12,12, 16,16, 20,20} gives a fixed cell of 24x24 and widths sorted 12, 16, 20, 24. The glyph
// surface's capacity does not change here, and SizeGlyphSurface refuses cells beyond it.
void QuorSetFontCells(QuorGraphics& g, bool fixedFont, const std::int16_t (&table)[8])
{
    QuorFontCells& cells = g.cells;
    cells.fixedFont = fixedFont;
    cells.fixed[0] = table[0];
    cells.fixed[1] = table[1];
    for (int i = 0; i < 4; ++i) {
        cells.sorted[i][0] = table[2 * i];
        cells.sorted[i][1] = table[2 * i + 1];
    }
    // Four pairs: an insertion sort by width, then height.
    for (int i = 1; i < 4; ++i) {
        for (int j = i; j > 0; --j) {
            auto& a = cells.sorted[j - 1];
            auto& b = cells.sorted[j];
            if (a[0] < b[0] || (a[0] == b[0] && a[1] <= b[1])) {
                break;
            }
            std::swap(a[0], b[0]);
            std::swap(a[1], b[1]);
        }
    }
}

// The font kind plays no part in the choice, and with a fixed font the size does not either.
void QuorSelectFontCell(const QuorGraphics& g, std::uint8_t, std::uint8_t fontSize, std::int32_t& width,
                        std::int32_t& height)
{
    const QuorFontCells& cells = g.cells;
    if (cells.fixedFont) {
        width = cells.fixed[0];
        height = cells.fixed[1];
        return;
    }
    const std::int32_t wanted = QuorScale(g.display.scale, fontSize);
    int chosen = 0;
    // Relies on the ascending sort: the last cell not wider than wanted wins, and the tallest
    // among equal widths. With widths 12, 16, 20, 24 a wanted 18 picks 16. A wanted 10 still picks
    // 12, as index 0 is the starting choice.
    for (int i = 1; i < 4 && cells.sorted[i][0] <= wanted; ++i) {
        chosen = i;
    }
    width = cells.sorted[chosen][0];
    height = cells.sorted[chosen][1];
}

// Width and height are maximised separately, so cells of 12x30 and 24x20 give 24x30, a size that
// holds either one.
void QuorLargestFontCell(const QuorGraphics& g, std::int32_t& width, std::int32_t& height)
{
    width = g.cells.fixed[0];
    height = g.cells.fixed[1];
    for (const auto& cell : g.cells.sorted) {
        width = std::max<std::int32_t>(width, cell[0]);
        height = std::max<std::int32_t>(height, cell[1]);
    }
}

// The capacity is kept in pixels because SizeGlyphSurface later overwrites the surface's width and
// height. On failure it is 0 and g.glyph is null, which makes later glyph drawing return -1.
bool QuorCreateGlyphSurface(QuorGraphics& g)
{
    std::int32_t w = 0, h = 0;
    QuorLargestFontCell(g, w, h);
    g.glyph = QuorCreateSurface(g, w, h);
    g.glyphCapacity = g.glyph != nullptr ? w * h : 0;
    return g.glyph != nullptr;
}

namespace {

// The lookup key has the font kind in the high byte and the size in the low byte: kind 1, size 12
// is 0x010C.
bool FindUserGlyph(const QuorGraphics& g, std::uint8_t fontKind, std::uint8_t fontSize, std::uint32_t code,
                   QuorGlyph& glyph)
{
    const QuorContent* content = g.context.content;
    if (content == nullptr) {
        return false;
    }
    const std::uint16_t key = static_cast<std::uint16_t>((fontKind << 8) | fontSize);
    return QuorFindGlyph(*content, key, code, glyph) == 0;
}

// Reshapes the glyph surface in place, without a new block; only the area counts, so a capacity of
// 24x24 = 576 also allows 12x48. The old pixels remain and must be overwritten by whoever draws
// next. The product is taken in 64 bits so that it cannot overflow.
bool SizeGlyphSurface(QuorGraphics& g, std::int32_t width, std::int32_t height)
{
    if (g.glyph == nullptr || width <= 0 || height <= 0 || std::int64_t{width} * height > g.glyphCapacity) {
        return false;
    }
    g.glyph->width = static_cast<std::int16_t>(width);
    g.glyph->height = static_cast<std::int16_t>(height);
    return true;
}

} // namespace

// Width and height are set even when the result is -1, so callers can paint backdrop and move on
// by the cell. Half-width characters return before the user-font test; a full-width user-font
// character also needs an existing glyph.
int QuorCharCell(const QuorGraphics& g, const QuorTextCodes& t, std::int32_t state, std::uint32_t code,
                 std::uint8_t fontKind, std::uint8_t fontSize, std::int32_t& width, std::int32_t& height)
{
    QuorSelectFontCell(g, fontKind, fontSize, width, height);
    const int widthClass = QuorCharWidthClass(t.codeType, state, code);
    if (widthClass == -1) {
        return -1;
    }
    if (widthClass == 1) {
        width /= 2;
        return 0;
    }
    if (QuorIsUserFontChar(t, state, code)) {
        QuorGlyph glyph{};
        return FindUserGlyph(g, fontKind, fontSize, code, glyph) ? 0 : -1;
    }
    return 0;
}

// The conversion works on this function's own copies, so the caller's state and code stay as
// decoded. A negative answer from the binding counts as 0 frames.
std::int32_t QuorPictogramFrames(const QuorGraphics& g, const QuorTextCodes& t, std::int32_t state,
                                 std::uint32_t code, std::int32_t width, std::int32_t height)
{
    if (g.pictograms.frameCount == nullptr) {
        return 0;
    }
    std::int32_t codeType = t.codeType;
    QuorConvertPictogramCode(t, codeType, state, code);
    return std::max(0, g.pictograms.frameCount(g.pictograms.user, codeType, code, width, height));
}

// The surface has to be sized first, as the binding writes straight into its pixels. `useKey` and
// `key` are changed only on success.
int QuorDrawPictogramFrame(QuorGraphics& g, const QuorTextCodes& t, std::int32_t state, std::uint32_t code,
                           std::int32_t frame, std::int32_t width, std::int32_t height, bool& useKey,
                           std::uint16_t& key)
{
    if (g.pictograms.image == nullptr || !SizeGlyphSurface(g, width, height)) {
        return -1;
    }
    std::int32_t codeType = t.codeType;
    QuorConvertPictogramCode(t, codeType, state, code);
    // Below 0 nothing was drawn; otherwise the frame's key colour comes back in `transparent`.
    std::uint16_t transparent = 0;
    if (g.pictograms.image(g.pictograms.user, g.glyph->pixels, &transparent, codeType, code, frame, width,
                           height) < 0) {
        return -1;
    }
    useKey = true;
    key = transparent;
    return 0;
}

// Tries three sources in order: pictogram, user-font glyph, system renderer. A pictogram without
// frames, or one that fails to draw, falls through and is treated as text.
int QuorDrawGlyph(QuorGraphics& g, const QuorTextCodes& t, std::int32_t state, std::uint32_t code,
                  const QuorTextStyle& style, std::int32_t width, std::int32_t height, bool& useKey,
                  std::uint16_t& key)
{
    useKey = false;
    if (!SizeGlyphSurface(g, width, height)) {
        return -1;
    }
    if (QuorIsPictogram(t, state, code)) {
        const std::int32_t frames = QuorPictogramFrames(g, t, state, code, width, height);
        // Still text shows the last frame: with 3 frames, the 0-based index 2.
        if (frames > 0 &&
            QuorDrawPictogramFrame(g, t, state, code, frames - 1, width, height, useKey, key) == 0) {
            return 0;
        }
        useKey = false;
        SizeGlyphSurface(g, width, height);
    }
    const std::uint16_t back = QuorColorTo16(style.colors.back);
    const std::uint16_t text = QuorColorTo16(style.colors.text);
    // Filling comes after sizing, so it covers exactly this cell. It also lets the paths below
    // return 0 without drawing and still leave a valid blank cell.
    QuorFillRect16(*g.glyph, nullptr, back);
    if (QuorIsUserFontChar(t, state, code)) {
        QuorGlyph glyph{};
        // User glyphs are square, and the record's width must equal the style's size, not that of
        // the cell.
        if (!FindUserGlyph(g, style.fontKind, style.fontSize, code, glyph) || glyph.width != style.fontSize) {
            return -1;
        }
        // Rows are padded to whole bytes, so size 12 takes 2 bytes a row and 24 bytes in all.
        const std::int32_t size = style.fontSize;
        // A short record leaves the cell in backdrop rather than reading past it.
        if (size == 0 || std::int64_t{glyph.bitsSize} < std::int64_t{size} * ((size + 7) / 8)) {
            return 0;
        }
        QuorDrawBitsCentred(glyph.bits, size, size, width, height, *g.glyph, text, back);
        return 0;
    }
    // Separate copies, because the test for a plain space further down needs the code and state as
    // decoded.
    std::int32_t codeType = t.codeType;
    std::int32_t converted = state;
    std::uint32_t rendered = code;
    QuorConvertPictogramCode(t, codeType, converted, rendered);
    // The renderer takes the font cell and whether the character fills half of it.
    std::int32_t cellWidth = 0, cellHeight = 0;
    QuorSelectFontCell(g, style.fontKind, style.fontSize, cellWidth, cellHeight);
    // `width` comes from QuorCharCell, so 12 in a 24-wide cell means a half-width character.
    const bool halfWidth = width < cellWidth;
    // The buffer is shared by all characters; clearing it keeps bits of the previous one from
    // showing through.
    std::memset(g.glyphBits, 0, sizeof g.glyphBits);
    const bool fits = cellWidth <= 64 && height <= 64;
    // The size and null tests stand before the call, so the renderer never runs for a cell over 64
    // pixels in either direction.
    if (!fits || g.glyphs.render == nullptr ||
        g.glyphs.render(g.glyphs.user, cellWidth, height, codeType, converted, rendered, halfWidth, g.glyphBits,
                        sizeof g.glyphBits) != 0) {
        // A space needs no bits, so the backdrop already painted is its complete picture, even
        // without a renderer.
        return code == 0x20 && state == 0 ? 0 : -1;
    }
    // Rows are read at the character's own width: a half-width character 12 wide has 2 bytes a
    // row, and the renderer must pack its bits that way.
    QuorExpandBits(g.glyphBits, width, height, *g.glyph, 0, 0, text, back);
    return 0;
}

// Line ends get no special treatment: code 10 takes a cell like any other character, so
// QuorDrawLines passes ranges without feeds. Bytes that make no character neither paint nor
// advance.
void QuorDrawText(QuorGraphics& g, const QuorTextCodes& t, const std::uint8_t* text, std::uint32_t length,
                  std::int32_t state, QuorSurface& surface, std::int32_t x, std::int32_t y,
                  const QuorTextStyle& style)
{
    const std::uint8_t* p = text;
    const std::uint8_t* end = text + length;
    while (p < end) {
        std::uint32_t code = 0;
        const int used = QuorDecodeChar(t, p, end, state, code);
        p += std::max(used, 1);
        if (code == kQuorNoCharacter) {
            continue;
        }
        std::int32_t w = 0, h = 0;
        const int known = QuorCharCell(g, t, state, code, style.fontKind, style.fontSize, w, h);
        // The rectangle holds 16-bit positions, and a plain cast could wrap a far-off x back into
        // view. Clamping 40000 to 32767 keeps it outside, as a surface is at most 32767 wide.
        const QuorRect16 cell{static_cast<std::int16_t>(std::clamp(x, -32768, 32767)),
                              static_cast<std::int16_t>(y), static_cast<std::int16_t>(w),
                              static_cast<std::int16_t>(h)};
        // Painted even when the glyph fails, and before the copy, so that the backdrop shows
        // through a pictogram's key-coloured pixels.
        QuorFillRect(surface, &cell, style.colors.back);
        bool useKey = false;
        std::uint16_t key = 0;
        if (known == 0 && QuorDrawGlyph(g, t, state, code, style, w, h, useKey, key) == 0) {
            QuorCopySurface(*g.glyph, nullptr, surface, x, y, useKey, key);
        }
        x += w;
    }
}

// Sums the same advances as QuorDrawText, on one line. Empty text has width 0 but still the height
// of a cell.
void QuorMeasureText(const QuorGraphics& g, const QuorTextCodes& t, const std::uint8_t* text,
                     std::uint32_t length, std::int32_t state, const QuorTextStyle& style,
                     std::int64_t& width, std::int32_t& height)
{
    std::int32_t cellWidth = 0;
    QuorSelectFontCell(g, style.fontKind, style.fontSize, cellWidth, height);
    width = 0;
    const std::uint8_t* p = text;
    const std::uint8_t* end = text + length;
    while (p < end) {
        std::uint32_t code = 0;
        p += std::max(QuorDecodeChar(t, p, end, state, code), 1);
        if (code == kQuorNoCharacter) {
            continue;
        }
        std::int32_t w = 0, h = 0;
        // The result is ignored on purpose: an unknown character still occupies its cell when
        // drawn, so its width counts.
        QuorCharCell(g, t, state, code, style.fontKind, style.fontSize, w, h);
        width += w;
    }
}

// Tests with the state after decoding, since an escape sequence sets the state for the very
// character it returns.
int QuorTextHasPictogram(const QuorTextCodes& t, const std::uint8_t* text, std::uint32_t length)
{
    std::int32_t state = 0;
    const std::uint8_t* p = text;
    const std::uint8_t* end = text + length;
    while (p < end) {
        std::uint32_t code = 0;
        p += std::max(QuorDecodeChar(t, p, end, state, code), 1);
        if (code != kQuorNoCharacter && QuorIsPictogram(t, state, code)) {
            return 1;
        }
    }
    return 0;
}

// One leading tab centres the line, two align it right, and none keeps the alignment passed in.
// While `from` is below `length` the result's `next` lies beyond `from`, which is what ends the
// loop in WalkLines.
QuorTextLine QuorLayoutLine(const QuorGraphics& g, const QuorTextCodes& t, const std::uint8_t* text,
                            std::uint32_t length, std::uint32_t from, std::int32_t state, QuorAlign align,
                            std::int64_t maxWidth, const QuorTextStyle& style)
{
    QuorTextLine line;
    line.align = align;
    std::uint32_t pos = from;
    if (pos < length && text[pos] == 9) {
        line.align = QuorAlign::Centre;
        ++pos;
        if (pos < length && text[pos] == 9) {
            line.align = QuorAlign::Right;
            ++pos;
        }
    }
    line.begin = pos;
    line.state = state;
    bool anything = false;
    while (pos < length) {
        const std::uint8_t* p = text + pos;
        if (*p == 9) {
            // A tab after characters starts the next line.
            break;
        }
        // Decodes with a copy of the state. If the character does not fit, `state` and `pos` still
        // stand before its shift bytes, and the next line decodes it again in full.
        std::int32_t s = state;
        std::uint32_t code = 0;
        const int used = std::max(QuorDecodeChar(t, p, text + length, s, code), 1);
        if (code == 10) {
            // The feed belongs to neither line: `end` stops before it and `next` skips 1 byte, or
            // 2 for CR LF.
            line.end = pos;
            line.next = pos + static_cast<std::uint32_t>(used);
            line.nextState = s;
            line.endedByFeed = true;
            return line;
        }
        std::int32_t w = 0, h = 0;
        if (code != kQuorNoCharacter) {
            QuorCharCell(g, t, s, code, style.fontKind, style.fontSize, w, h);
            // A character wider than the whole line still takes one, so that the walk moves on.
            if (anything && line.width + w > maxWidth) {
                break;
            }
            anything = true;
        }
        line.width += w;
        state = s;
        pos += static_cast<std::uint32_t>(used);
    }
    // At a wrap, `pos` is at the first character that did not fit. With 16-wide cells and maxWidth
    // 40, two characters take 32 and the third, reaching 48, starts the next line.
    line.end = pos;
    line.next = pos;
    line.nextState = state;
    return line;
}

namespace {

// Calls `visit` with each line and its index from 0, and returns the count. Shift state is carried
// over both wraps and feeds.
template <typename Visit>
std::int32_t WalkLines(const QuorGraphics& g, const QuorTextCodes& t, const std::uint8_t* text,
                       std::uint32_t length, std::int64_t maxWidth, const QuorTextStyle& style, Visit visit)
{
    std::int32_t count = 0;
    std::uint32_t pos = 0;
    std::int32_t state = 0;
    QuorAlign align = QuorAlign::Left;
    bool afterFeed = false;
    while (pos < length) {
        QuorTextLine line = QuorLayoutLine(g, t, text, length, pos, state, align, maxWidth, style);
        visit(line, count);
        ++count;
        afterFeed = line.endedByFeed;
        // Only a wrapped line, or one cut at a tab, hands its alignment on; after a feed it
        // returns to left.
        align = afterFeed ? QuorAlign::Left : line.align;
        pos = line.next;
        state = line.nextState;
    }
    // Looks at the last line only. "A" plus a feed counts 2 lines and empty text counts 1, so a
    // block always has at least one line.
    if (afterFeed || count == 0) {
        QuorTextLine empty;
        empty.begin = empty.end = empty.next = length;
        visit(empty, count);
        ++count;
    }
    return count;
}

} // namespace

// Uses the same walk as QuorDrawLines, so the count matches what is drawn when maxWidth equals the
// block width.
std::int32_t QuorCountLines(const QuorGraphics& g, const QuorTextCodes& t, const std::uint8_t* text,
                            std::uint32_t length, std::int64_t maxWidth, const QuorTextStyle& style)
{
    return WalkLines(g, t, text, length, maxWidth, style, [](const QuorTextLine&, std::int32_t) {});
}

// A line of 37 in a block of 100 starts at 31 when centred and at 63 when right-aligned. A single
// character wider than the block gives a negative offset and loses pixels on the left.
std::int32_t QuorLineOffset(const QuorTextLine& line, std::int32_t blockWidth)
{
    switch (line.align) {
    case QuorAlign::Centre:
        return static_cast<std::int32_t>((blockWidth - line.width) / 2);
    case QuorAlign::Right:
        return static_cast<std::int32_t>(blockWidth - line.width);
    default:
        return 0;
    }
}

void QuorDrawLines(QuorGraphics& g, const QuorTextCodes& t, const std::uint8_t* text, std::uint32_t length,
                   QuorSurface& surface, std::int32_t blockWidth, std::int32_t lineHeight,
                   const QuorTextStyle& style)
{
    WalkLines(g, t, text, length, blockWidth, style, [&](const QuorTextLine& line, std::int32_t index) {
        // Each line starts with its own saved state, since a wrap can fall inside a shifted run.
        // Only character cells are painted; the space beside and between lines keeps its old
        // pixels.
        QuorDrawText(g, t, text + line.begin, line.end - line.begin, line.state, surface,
                     QuorLineOffset(line, blockWidth), index * lineHeight, style);
    });
}

} // namespace quormms
