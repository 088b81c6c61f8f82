#pragma once
// Text of the graphics track: bytes to character codes by the terminal class and the track's code type,
// each character's cell and kind (pictogram, user-font glyph or system font), glyph drawing, and the
// lines of text blocks. Character codes: a byte as itself, two bytes as (first << 8) | second, UTF-8
// sequences packed big-endian; CR LF is 10.

#include "libs/quormmsemu/engine/QuorGraphics.h"

#include <cstdint>

namespace quormms {

struct QuorContent;

inline constexpr std::uint32_t kQuorNoCharacter = 0xFFFFFFFFu;

struct QuorTextCodes {
    std::int32_t terminalClass = 0;
    std::int32_t codeType = 0;
    std::int32_t contentsClass = 0;
    std::int32_t pictogramSet = -1; // the second value of the "GL" option
    bool utf8 = false;              // the start parameters allow UTF-8 pictogram codes
};
QuorTextCodes QuorTextCodesOf(const QuorContent& content);

// Bytes consumed (at least 1 while bytes are left). `code` is kQuorNoCharacter when the bytes make no
// character: a cut sequence, stray UTF-8 continuation bytes, or a JIS sequence that only changed the
// state (the state is then back to 0).
int QuorDecodeChar(const QuorTextCodes& t, const std::uint8_t* p, const std::uint8_t* end,
                   std::int32_t& state, std::uint32_t& code);
// 1 half width, 0 full width, -1 unknown.
int QuorCharWidthClass(std::int32_t codeType, std::int32_t state, std::uint32_t code);
int QuorIsPictogram(const QuorTextCodes& t, std::int32_t state, std::uint32_t code);
int QuorIsUserFontChar(const QuorTextCodes& t, std::int32_t state, std::uint32_t code);
void QuorConvertPictogramCode(const QuorTextCodes& t, std::int32_t& codeType, std::int32_t& state,
                              std::uint32_t& code);
std::uint32_t QuorJisToSjis(std::uint32_t jis);

void QuorSetFontCells(QuorGraphics& g, bool fixedFont, const std::int16_t (&table)[8]);
void QuorSelectFontCell(const QuorGraphics& g, std::uint8_t fontKind, std::uint8_t fontSize,
                        std::int32_t& width, std::int32_t& height);
// The shared glyph surface, the size of the largest cell; false when it cannot be made.
bool QuorCreateGlyphSurface(QuorGraphics& g);
// The largest cell of the table: the glyph surface's size.
void QuorLargestFontCell(const QuorGraphics& g, std::int32_t& width, std::int32_t& height);
// 0, or -1 when the character has no known width or no glyph (its cell is then only backdrop).
int QuorCharCell(const QuorGraphics& g, const QuorTextCodes& t, std::int32_t state, std::uint32_t code,
                 std::uint8_t fontKind, std::uint8_t fontSize, std::int32_t& width, std::int32_t& height);

struct QuorTextStyle {
    QuorColorSet colors;
    std::uint8_t fontKind = 0, fontSize = 12;
};

// Draws one character into the glyph surface sized to the cell; 0 drawn, -1 failed. A pictogram may
// ask for a key colour.
int QuorDrawGlyph(QuorGraphics& g, const QuorTextCodes& t, std::int32_t state, std::uint32_t code,
                  const QuorTextStyle& style, std::int32_t width, std::int32_t height, bool& useKey,
                  std::uint16_t& key);
// The pictogram frame `frame` (0-based) of a character into the glyph surface; 0 drawn.
int QuorDrawPictogramFrame(QuorGraphics& g, const QuorTextCodes& t, std::int32_t state, std::uint32_t code,
                           std::int32_t frame, std::int32_t width, std::int32_t height, bool& useKey,
                           std::uint16_t& key);
// The frame count the binding gives for a pictogram (after conversion), 0 none.
std::int32_t QuorPictogramFrames(const QuorGraphics& g, const QuorTextCodes& t, std::int32_t state,
                                 std::uint32_t code, std::int32_t width, std::int32_t height);

void QuorDrawText(QuorGraphics& g, const QuorTextCodes& t, const std::uint8_t* text, std::uint32_t length,
                  std::int32_t state, QuorSurface& surface, std::int32_t x, std::int32_t y,
                  const QuorTextStyle& style);
void QuorMeasureText(const QuorGraphics& g, const QuorTextCodes& t, const std::uint8_t* text,
                     std::uint32_t length, std::int32_t state, const QuorTextStyle& style,
                     std::int64_t& width, std::int32_t& height);
int QuorTextHasPictogram(const QuorTextCodes& t, const std::uint8_t* text, std::uint32_t length);

enum class QuorAlign : std::uint8_t { Left = 0, Centre = 1, Right = 2 };

struct QuorTextLine {
    std::uint32_t begin = 0, end = 0; // the characters drawn, leading tabs skipped
    std::uint32_t next = 0;           // where the next line starts
    std::int64_t width = 0;
    QuorAlign align = QuorAlign::Left;
    std::int32_t state = 0; // the shift state at `begin`
    std::int32_t nextState = 0;
    bool endedByFeed = false;
};

// One line from `from` at most `maxWidth` wide; `align` is the alignment a wrapped line keeps.
QuorTextLine QuorLayoutLine(const QuorGraphics& g, const QuorTextCodes& t, const std::uint8_t* text,
                            std::uint32_t length, std::uint32_t from, std::int32_t state, QuorAlign align,
                            std::int64_t maxWidth, const QuorTextStyle& style);
std::int32_t QuorCountLines(const QuorGraphics& g, const QuorTextCodes& t, const std::uint8_t* text,
                            std::uint32_t length, std::int64_t maxWidth, const QuorTextStyle& style);
std::int32_t QuorLineOffset(const QuorTextLine& line, std::int32_t blockWidth);
void QuorDrawLines(QuorGraphics& g, const QuorTextCodes& t, const std::uint8_t* text, std::uint32_t length,
                   QuorSurface& surface, std::int32_t blockWidth, std::int32_t lineHeight,
                   const QuorTextStyle& style);

} // namespace quormms
