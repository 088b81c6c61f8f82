#pragma once
// The font choice of bitmap text: a face of the renderer's own table, a size in points, bold, italic,
// underline, strike-out and a character set, with a sample drawn by the renderer that draws bitmap
// text (at a pixel height equal to the size, as the content gets it). What the author picks is what
// the content file shows.

#include "pages/dialogs/rules/KelFontChoice.h"

#include <string>

class wxWindow;

namespace KelFontChoiceIds {
constexpr int kFace = 3760;
constexpr int kSize = 3761;
constexpr int kSizeSpin = 3762;
constexpr int kBold = 3763;
constexpr int kItalic = 3764;
constexpr int kUnderline = 3765;
constexpr int kStrikeOut = 3766;
constexpr int kCharSet = 3767;
constexpr int kSample = 3768;
} // namespace KelFontChoiceIds

// Modal on the parent over the choice; true on OK with the choice changed. `sampleText` (bytes of the
// system code page) is what the sample shows; empty, a few letters stand in.
bool KelShowFontChoice(wxWindow* parent, KelFontChoice& choice, const std::string& sampleText = {});
