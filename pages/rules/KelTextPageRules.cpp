/*
 * Decides the font-size and width limits of the text pages and converts a text block between its
 * stored form and what the page edits. The sign of the stored block width selects the width mode,
 * and that mode then steers the font limit, the width field's range and the final check. Stored
 * text is split into lines with alignments and joined again with leading tabs. While the text is
 * edited, KelFollowLineCount keeps the caller's alignment list as long as the number of lines.
 */
#include "pages/rules/KelTextPageRules.h"

#include "core/KelEdition.h"
#include "core/KelTextString.h"

#include <algorithm>

namespace {

int Digits(int value)
{
    int digits = 1;
    for (value = value < 0 ? -value : value; value >= 10; value /= 10) {
        ++digits;
    }
    return digits;
}

// Clearing the lowest bit rounds down to even: 255 gives 254 and 13 gives 12. Sizes of 1 or less,
// negative ones included, end at 2.
int EvenWithin(int size)
{
    if (size > 255) {
        return kKelLargestFontSize;
    }
    return std::max(size - (size & 1), kKelSmallestFontSize);
}

} // namespace

int KelEvenFontSize(int size)
{
    return std::max(size - (size & 1), kKelSmallestFontSize);
}

int KelLargestFontSizeFor(int displayWidth)
{
    return std::clamp(displayWidth - (displayWidth & 1), kKelSmallestFontSize, kKelLargestFontSize);
}

KelNumberRange KelFontSizeRange(int largest)
{
    // Raising the top to the smallest size keeps the range from inverting when the display leaves
    // no room.
    const int top = std::max(largest, kKelSmallestFontSize);
    return {kKelSmallestFontSize, top, Digits(top)};
}

KelWidthMode KelWidthModeOf(std::int32_t blockWidth)
{
    return blockWidth == 0  ? KelWidthMode::LayoutFixed
           : blockWidth > 0 ? KelWidthMode::Standard
                            : KelWidthMode::Subtracted;
}

int KelWidthShown(std::int32_t blockWidth, int fontSize)
{
    if (blockWidth == 0) {
        return fontSize;
    }
    return blockWidth > 0 ? blockWidth : -blockWidth;
}

// The counterpart of KelWidthModeOf and KelWidthShown. A shown width of 0 is stored as 0 in every
// mode and reads back as LayoutFixed, so Subtracted needs an amount of at least 1.
std::int32_t KelBlockWidthOf(KelWidthMode mode, int widthShown)
{
    switch (mode) {
    case KelWidthMode::Standard:
        return widthShown;
    case KelWidthMode::Subtracted:
        return -widthShown;
    case KelWidthMode::LayoutFixed:
        break;
    }
    return 0;
}

int KelLargestFontSizeByWidth(KelWidthMode mode, int displayWidth, int widthShown)
{
    switch (mode) {
    case KelWidthMode::Standard:
        return EvenWithin(widthShown & ~1);
    case KelWidthMode::Subtracted: {
        // With a display width of 256, an amount of 200 leaves 56. An amount of 256 leaves 1,
        // which EvenWithin raises to 2, as it does a negative remainder.
        const int left = displayWidth == widthShown ? 1 : displayWidth - widthShown;
        return EvenWithin(left);
    }
    case KelWidthMode::LayoutFixed:
        break;
    }
    return EvenWithin(displayWidth);
}

KelNumberRange KelWidthRange(KelWidthMode mode, int smallest, int narrowest, int displayWidth)
{
    switch (mode) {
    case KelWidthMode::Standard:
        // The lower end is capped too, so a font size above the widest block cannot invert the
        // range.
        return {std::min(smallest, kKelWidestBlock), kKelWidestBlock, Digits(kKelWidestBlock)};
    case KelWidthMode::Subtracted: {
        // A display width of 256 and a narrowest block of 12 give 1 to 244; when nothing is left
        // the range is 1 to 1.
        const int room = displayWidth - narrowest > 0 ? displayWidth - narrowest : 1;
        return {1, room, Digits(room)};
    }
    case KelWidthMode::LayoutFixed:
        break;
    }
    return {0, 0, 1};
}

bool KelBlockWidthFits(KelWidthMode mode, int fontSize, int displayWidth, int widthShown)
{
    // Small fonts are measured as 12: size 8 with a display width of 256 and an amount of 250 is
    // refused, because only 6 pixels are left.
    const int f = std::max(fontSize, kKelNarrowestBlockFont);
    switch (mode) {
    case KelWidthMode::LayoutFixed:
        return f <= displayWidth;
    case KelWidthMode::Subtracted:
        return f <= displayWidth - widthShown;
    case KelWidthMode::Standard:
        break;
    }
    return true;
}

bool KelTextFits(const std::string& text)
{
    return KelTextString(text).GetOutputLength() <= kKelLongestTextOutput;
}

bool KelEditionHasGlyphPalette(std::int32_t editionCode)
{
    return KelEditionHasPictograms(editionCode);
}

int KelGlyphPaletteMode(int fontSize)
{
    // The size is rounded first, so 13 gives mode 0 just as 12 does.
    return KelEvenFontSize(fontSize) == kKelUserFontSize ? 0 : 2;
}

std::string KelTextForFontSize(const std::string& text, int fontSize, std::int32_t editionCode)
{
    if (fontSize == kKelUserFontSize || !KelEditionHasPictograms(editionCode)) {
        return text;
    }
    return KelTextString(text).ReplaceUndefinedChars();
}

KelAlignedLines KelSplitAlignedLines(const std::string& text)
{
    KelAlignedLines out;
    std::size_t start = 0;
    // The body runs at least once, so an empty text gives one empty line, and a text ending in a
    // line feed gives an empty last line. Both lists grow together and stay equally long.
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The carriage return is dropped here and not written back, so a split and joined text has
        // bare line feeds.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::size_t tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t') {
            ++tabs;
        }
        // Three or more tabs count as left-aligned, and as the tabs are removed as well, joining
        // does not bring them back.
        out.alignments.push_back(tabs <= 2 ? static_cast<int>(tabs) : 0);
        out.lines.push_back(line.substr(tabs));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return out;
}

std::string KelJoinAlignedLines(const KelAlignedLines& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.lines.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        // A line without an alignment entry is written as left-aligned, so the list of alignments
        // may be shorter than the lines.
        const int alignment = i < lines.alignments.size() ? lines.alignments[i] : 0;
        text.append(alignment == 1 ? 1 : alignment == 2 ? 2 : 0, '\t');
        text += lines.lines[i];
    }
    return text;
}

void KelFollowLineCount(std::vector<int>& alignments, int lineCount, int caretLine)
{
    // An empty edit still has one paragraph, so the list never ends up empty and there is an entry
    // to copy from below.
    const int count = std::max(lineCount, 1);
    if (alignments.empty()) {
        alignments.push_back(0);
    }
    const int old = static_cast<int>(alignments.size());
    if (count > old) {
        // The caret stands after what was typed or pasted: the new lines came from the line they split.
        const int origin = std::clamp(caretLine - (count - old), 0, old - 1);
        alignments.insert(alignments.begin() + origin + 1, static_cast<std::size_t>(count - old),
                          alignments[static_cast<std::size_t>(origin)]);
    } else if (count < old) {
        // The lines after the caret's were joined into it.
        const int first = std::clamp(caretLine + 1, 1, count);
        alignments.erase(alignments.begin() + first, alignments.begin() + first + (old - count));
    }
}
