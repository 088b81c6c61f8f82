#pragma once
// The "Text Split" dialog (177): a text event's text, read-only, with a caret that the author sets
// where the text is to be split; OK gives the two parts. It changes nothing itself. The editions with
// pictograms show the text in the glyph edit with the font manager's font, the others in a plain edit
// with the event's font when one is given.

#include <string>

class KelFont;
class KelFontManager;
class wxWindow;

namespace KelTextSplitIds {
constexpr int kDialog = 177;
constexpr int kText = 376;
} // namespace KelTextSplitIds

// Modal on the parent over the text (bytes of the system code page); true on OK with the text before
// and from the caret.
bool KelShowTextSplit(wxWindow* parent, const std::string& text, KelFont* font, KelFontManager* fonts,
                      std::string& before, std::string& after);
