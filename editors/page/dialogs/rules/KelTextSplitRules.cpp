/*
 * Cuts a text in two at a caret position counted by one of two edits. For the plain edit, the text
 * is converted character by character while a table records the byte each shown character starts
 * at, and the cut is looked up there. For the glyph edit, the text is parsed into characters whose
 * costs are added up until the position is reached, and the two runs are joined back into strings.
 */
#include "editors/page/dialogs/rules/KelTextSplitRules.h"

#include "core/KelAnsiText.h"
#include "core/KelTextString.h"
#include "platform/KelCodePage.h"

#include <algorithm>

namespace {

constexpr char kReplacementChar[] = "\xEF\xBF\xBD";

// Counts the UTF-8 bytes that are not continuation bytes (10xxxxxx), which gives one per code
// point.
int CodePointCount(const std::string& utf8)
{
    return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

bool IsTab(const KelTextChar& c)
{
    return !c.IsSegmentChar() && c.code == '\t';
}

bool IsLineFeed(const KelTextChar& c)
{
    return !c.IsSegmentChar() && c.code == '\n';
}

// The bytes a character takes in the glyph edit's positions; tabs are not in the edit.
int GlyphEditCost(const KelTextChar& c)
{
    if (IsTab(c)) {
        return 0;
    }
    return c.IsSegmentChar() || c.code > 254 ? 2 : 1;
}

} // namespace

KelPlainEditText KelPlainEditTextOf(const std::string& text)
{
    KelPlainEditText shown;
    const std::string_view bytes(text.c_str()); // up to the first NUL, as every text operation reads it
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        // A lead byte that is the last byte of the text has no partner and is taken alone, so the
        // read stays in bounds.
        const std::size_t length = KelIsSystemLeadByte(lead) && i + 1 < bytes.size() ? 2 : 1;
        std::string utf8 = KelAnsiToUtf8(bytes.substr(i, length));
        if (utf8.empty()) {
            utf8 = kReplacementChar;
        }
        // A character that converts to several code points gets one entry for each, all with the
        // same start, so a caret between them cuts before the whole character.
        for (int n = CodePointCount(utf8); n > 0; --n) {
            shown.starts.push_back(i);
        }
        shown.utf8 += utf8;
        i += length;
    }
    // This end entry gives the caret after the last character a byte to map to, and keeps the
    // table from being empty for an empty text.
    shown.starts.push_back(bytes.size());
    return shown;
}

KelTextSplitParts KelSplitAtPlainEditPosition(const std::string& text, long position)
{
    const KelPlainEditText shown = KelPlainEditTextOf(text);
    const auto last = static_cast<long>(shown.starts.size()) - 1;
    const std::size_t at = shown.starts[static_cast<std::size_t>(std::clamp(position, 0L, last))];
    return {text.substr(0, at), text.substr(at, shown.starts.back() - at)};
}

KelTextSplitParts KelSplitAtGlyphEditPosition(const std::string& text, int position)
{
    const std::vector<KelTextChar> chars = KelTextString(text).ParseChars();
    const int count = static_cast<int>(chars.size());
    // The edit ends after the first line feed.
    int shown = 0;
    // For A, tab, B the costs are 1, 0 and 1, so the edit's end is position 2.
    for (const KelTextChar& c : chars) {
        shown += GlyphEditCost(c);
        if (IsLineFeed(c)) {
            break;
        }
    }
    int split = 0;
    // At the edit's end the first part takes all characters, also those behind the line feed that
    // the edit does not show.
    if (position >= shown) {
        split = count;
    } else if (position > 0) {
        // The loop stops as soon as the sum reaches the position, so a tab right there is left for
        // the second part: A, tab, B at position 1 splits into A and tab, B.
        for (int sum = 0; split < count && sum < position; ++split) {
            const int cost = GlyphEditCost(chars[static_cast<std::size_t>(split)]);
            // A position inside a two-byte character cuts before it, never through it.
            if (sum + cost > position) {
                break;
            }
            sum += cost;
        }
    }
    return {KelTextString::JoinChars(chars, 0, split), KelTextString::JoinChars(chars, split, count)};
}
