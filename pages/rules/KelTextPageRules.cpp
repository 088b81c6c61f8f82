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
        return {std::min(smallest, kKelWidestBlock), kKelWidestBlock, Digits(kKelWidestBlock)};
    case KelWidthMode::Subtracted: {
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
    return KelEvenFontSize(fontSize) == kKelUserFontSize ? 0 : 2;
}

std::string KelTextForFontSize(const std::string& text, int fontSize, std::int32_t editionCode)
{
    if (fontSize == kKelUserFontSize || !KelEditionHasPictograms(editionCode)) {
        return text;
    }
    return KelTextString(text).ReplaceUndefinedChars();
}
