#pragma once
// What the text pages decide besides the shared first-page rules: the font-size limits (by the display
// width and, on a text block, by its width mode), the width modes of a text block, the text's length
// check, the glyph palette by edition, and the text as it is stored at a font size without the user
// font.

#include <cstdint>
#include <string>
#include <vector>

#include "pages/rules/KelFirstPageRules.h"

// The longest text the content carries, in output bytes (KelTextString::GetOutputLength).
constexpr int kKelLongestTextOutput = 128;
// The font size that has the 188 user-font characters.
constexpr int kKelUserFontSize = 12;
constexpr int kKelSmallestFontSize = 2;
constexpr int kKelLargestFontSize = 254;
// The narrowest block a text block takes, in pixels.
constexpr int kKelNarrowestBlockFont = 12;
constexpr int kKelWidestBlock = 2047;
constexpr std::uint32_t kKelLargestSpacing = 16511;

// Down to even and at least 2, as a font-size field normalises.
int KelEvenFontSize(int size);
// The display width down to even, 2 .. 254.
int KelLargestFontSizeFor(int displayWidth);
// 2 .. the largest size, in as many characters as the largest size has digits.
KelNumberRange KelFontSizeRange(int largest);

// A text block's width: 0 the layout size, a positive width, or a negative amount taken from the
// display width. The list shows it as a mode and a positive width.
enum class KelWidthMode : int { LayoutFixed = 0, Standard = 1, Subtracted = 2 };
constexpr std::uint32_t kKelWidthModeTexts[] = {20100, 20101, 20102};
KelWidthMode KelWidthModeOf(std::int32_t blockWidth);
// The width field: the font size for mode 0, the width, or the amount subtracted.
int KelWidthShown(std::int32_t blockWidth, int fontSize);
std::int32_t KelBlockWidthOf(KelWidthMode mode, int widthShown);
// The largest font size the Parameter page allows by the Text Block page's width mode: the display width
// (mode 0), the block width with its lowest bit cleared (1), the display width minus the amount (1 when
// they are equal; 2); even, 254 above 255, and never below 2, so a width without room gives 2 .. 2.
int KelLargestFontSizeByWidth(KelWidthMode mode, int displayWidth, int widthShown);
// The width field's range: 0..0 for mode 0; `smallest` .. 2047 for mode 1; 1 .. the display width less
// `narrowest` (1 when that leaves nothing) for mode 2. The one-event page passes max(font size, 12) for
// both; the multi-event page starts mode 1 at its own font size.
KelNumberRange KelWidthRange(KelWidthMode mode, int smallest, int narrowest, int displayWidth);
// Leaving a Text Block page: one character must fit (f = max(font size, 12)); mode 0 refuses a font
// larger than the display, mode 2 one larger than what the amount leaves.
bool KelBlockWidthFits(KelWidthMode mode, int fontSize, int displayWidth, int widthShown);

// A text within 128 output bytes.
bool KelTextFits(const std::string& text);
// Editions whose text fields offer the glyph palette (33, 34, 35).
bool KelEditionHasGlyphPalette(std::int32_t editionCode);
// The palette's mode: 0 at font size 12 (the user characters too), else 2.
int KelGlyphPaletteMode(int fontSize);
// The text as the event stores it: in the pictogram editions a font size other than 12 lacks the user
// characters, so each of them becomes a full-width space.
std::string KelTextForFontSize(const std::string& text, int fontSize, std::int32_t editionCode);

// A text block's lines as a rich edit holds them: the text of each line without its leading tabs, and
// each line's alignment (0 left, 1 centre, 2 right) as a paragraph's.
struct KelAlignedLines {
    std::vector<std::string> lines;
    std::vector<int> alignments;
};
// The stored text split at its line feeds; a line's leading tabs give its alignment (0, 1 or 2 tabs;
// more leave the line left-aligned, the tabs removed all the same).
KelAlignedLines KelSplitAlignedLines(const std::string& text);
// Back to the stored form: a centred line after one tab, a right-aligned one after two, joined by line
// feeds.
std::string KelJoinAlignedLines(const KelAlignedLines& lines);
// The paragraphs' alignments after an edit changed the number of lines, the caret's line being the one
// after the edit: added lines take the alignment of the line they were split from; the lines joined into
// the caret's line go.
void KelFollowLineCount(std::vector<int>& alignments, int lineCount, int caretLine);
