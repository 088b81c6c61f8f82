#pragma once
// What the Bitmap Text pages decide besides the width check (graphics/KelBitmapTextFit.h): the font a
// page holds (the renderer's font values and the bold switch), how it opens and how the font choice's
// answer becomes it (the size lowered to what the display takes, bold exactly at weight 700), and the
// text's length and its 128-byte cut.

#include "graphics/KelBitmapTextFit.h"
#include "pages/dialogs/rules/KelFontChoice.h"

#include <string>

class KelBitmapTextEvent;

// The most characters a bitmap text has (a double-byte character counts as one).
constexpr int kKelLongestBitmapText = 20;
// The bytes the page keeps of its text field.
constexpr int kKelBitmapTextBytes = 128;

struct KelBitmapTextPageFont {
    KelBitmapTextFont font;
    bool bold = false;
};
// Every value, the face names byte for byte: the multi-event page's "Font" is on only for equal fonts.
bool KelSameBitmapTextFont(const KelBitmapTextPageFont& a, const KelBitmapTextPageFont& b);

KelBitmapTextPageFont KelFontOfEvent(const KelBitmapTextEvent& event);

// The font as the page opens with it: an empty face takes the dialog font's face, which is the first of
// the desktop faces; a weight of 0 takes the dialog font's normal weight 400.
KelBitmapTextPageFont KelOpeningFont(const KelBitmapTextPageFont& font);
// 1195's text: "%s %d" of face and size.
std::string KelFontLabel(const KelBitmapTextPageFont& font);

// What the font choice opens on, and what its OK gives: the size lowered to the largest size and 2 for
// 1 point or less; bold exactly when the weight is 700.
KelFontChoice KelChoiceOfFont(const KelBitmapTextPageFont& font);
KelBitmapTextPageFont KelFontOfChoice(const KelFontChoice& choice, int largestSize);

// More than 20 characters.
bool KelBitmapTextTooLong(const std::string& text);
// The longest start of the text within `bytes` bytes that ends on a character boundary: a double-byte
// character, a pictogram or an escape segment is never split (a cut segment is closed).
std::string KelCutBitmapText(const std::string& text, int bytes = kKelBitmapTextBytes);
