#pragma once
// Where the Text Split dialog cuts a text: at the end of its edit's selection (the caret when nothing
// is selected). The editions with pictograms show the text in the glyph edit, which counts a
// double-byte character or a pictogram two bytes and holds neither tabs nor anything after the first
// line feed; the others show it in a plain edit, which counts characters. Both positions are mapped
// back onto the whole text, so nothing of it is lost: tabs and a second line go with a part too.

#include <cstddef>
#include <string>
#include <vector>

struct KelTextSplitParts {
    std::string first;
    std::string second;
    bool operator==(const KelTextSplitParts&) const = default;
};

// The text as the plain edit shows it (UTF-8), each character of the text one character of the edit (one
// the code page cannot convert shows as U+FFFD), and the byte each character of the edit starts at,
// with the text's length after the last.
struct KelPlainEditText {
    std::string utf8;
    std::vector<std::size_t> starts;
};
KelPlainEditText KelPlainEditTextOf(const std::string& text);

// The plain byte prefix and suffix at the plain edit's character position (clamped to the text).
KelTextSplitParts KelSplitAtPlainEditPosition(const std::string& text, long position);

// The parts at the glyph edit's byte position. At the start of the edit the whole text is the second
// part, at its end the first; elsewhere tabs at the caret go with the second part.
KelTextSplitParts KelSplitAtGlyphEditPosition(const std::string& text, int position);
