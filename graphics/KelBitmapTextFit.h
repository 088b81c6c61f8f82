#pragma once
// Whether a bitmap text fits the display, measured with the renderer that draws it: the font values a
// bitmap text page holds become the renderer's font at a character height in pixels equal to the size
// (a point size of size x 7.5 tenths is that many pixels on a 96-dpi screen), so the check agrees with
// the bitmap the content gets on any display.

#include "core/font/KelDesktopFont.h"

#include <cstdint>
#include <span>
#include <string>

class KelEvent;

struct KelBitmapTextFont {
    std::string faceName;
    std::int32_t size = 12;
    std::int32_t weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::int32_t charSet = 1;
};

KelDesktopFontSpec KelBitmapTextFontSpec(const KelBitmapTextFont& font);
// Width and height of the text (bytes of the system code page); 0 by 0 when no face can be opened.
KelSize KelMeasureBitmapText(const std::string& text, const KelBitmapTextFont& font);
// The widest text of the bitmap text events among `events` (others are passed over) with its height.
KelSize KelMeasureWidestBitmapText(std::span<KelEvent* const> events, const KelBitmapTextFont& font);
// A font size chosen in points: lowered to the largest the display allows, 2 for 1 point or less.
std::int32_t KelBitmapTextSizeOfPoints(int points, std::int32_t largest);
