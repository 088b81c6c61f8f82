/*
 * Carries a bitmap text's font between the event's values, the page's copy with its own bold
 * switch, and the choice that the font dialog edits. A page font is read from an event, filled in
 * for opening, turned into a choice and rebuilt from the answer. Two more functions measure the
 * text in characters and cut it in bytes. The functions keep no state, and each returns a new
 * value.
 */
#include "pages/picturerules/KelBitmapTextRules.h"

#include "core/KelTextString.h"
#include "graphics/KelBitmapTextEvent.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr int kNormalWeight = 400;
constexpr int kBoldWeight = 700;

// The tuple holds references into f, so it must not outlive it. A font member missing from this
// list would take no part in the comparison.
auto Fields(const KelBitmapTextPageFont& f)
{
    return std::tie(f.font.faceName, f.font.size, f.font.weight, f.bold, f.font.italic, f.font.strikeOut,
                    f.font.underline, f.font.charSet);
}

} // namespace

bool KelSameBitmapTextFont(const KelBitmapTextPageFont& a, const KelBitmapTextPageFont& b)
{
    return Fields(a) == Fields(b);
}

KelBitmapTextPageFont KelFontOfEvent(const KelBitmapTextEvent& event)
{
    KelBitmapTextPageFont page;
    page.font.size = event.GetFontSize();
    page.font.faceName = event.GetFontName();
    page.font.weight = event.GetWeight();
    page.bold = event.IsBold();
    page.font.italic = event.IsItalic();
    page.font.strikeOut = event.IsStrikeOut();
    page.font.underline = event.IsUnderline();
    page.font.charSet = event.GetCharSet();
    return page;
}

KelBitmapTextPageFont KelOpeningFont(const KelBitmapTextPageFont& font)
{
    KelBitmapTextPageFont opening = font;
    if (opening.font.faceName.empty()) {
        opening.font.faceName = KelFontChoiceFace({}, font.font.charSet);
    }
    if (opening.font.weight == 0) {
        opening.font.weight = kNormalWeight;
    }
    return opening;
}

std::string KelFontLabel(const KelBitmapTextPageFont& font)
{
    return font.font.faceName + " " + std::to_string(font.font.size);
}

KelFontChoice KelChoiceOfFont(const KelBitmapTextPageFont& font)
{
    KelFontChoice choice;
    choice.faceName = KelFontChoiceFace(font.font.faceName, font.font.charSet);
    choice.pointSize = std::clamp(font.font.size, kKelSmallestPointSize, kKelLargestPointSize);
    // Comes from the weight and not from the page's bold switch: 700 and above open as bold, 600
    // does not.
    choice.bold = font.font.weight >= kBoldWeight;
    choice.italic = font.font.italic;
    choice.underline = font.font.underline;
    choice.strikeOut = font.font.strikeOut;
    choice.charSet = font.font.charSet;
    return choice;
}

KelBitmapTextPageFont KelFontOfChoice(const KelFontChoice& choice, int largestSize)
{
    KelBitmapTextPageFont page;
    page.font.size = KelBitmapTextSizeOfPoints(choice.pointSize, largestSize);
    page.font.faceName = choice.faceName;
    page.font.weight = choice.Weight();
    page.bold = page.font.weight == kBoldWeight;
    page.font.italic = choice.italic;
    page.font.underline = choice.underline;
    page.font.strikeOut = choice.strikeOut;
    page.font.charSet = choice.charSet;
    return page;
}

bool KelBitmapTextTooLong(const std::string& text)
{
    return KelTextString(text).CountChars() > kKelLongestBitmapText;
}

std::string KelCutBitmapText(const std::string& text, int bytes)
{
    if (static_cast<int>(text.size()) <= bytes) {
        return text;
    }
    // A text that already fits is returned above without being parsed.
    const std::vector<KelTextChar> chars = KelTextString(text).ParseChars();
    std::string kept;
    // Each longer start is joined and measured as a whole, since closing a cut segment can add
    // bytes. With a limit of 3 and two double-byte characters the joins take 2 and 4 bytes, so the
    // first character is kept; if not even one fits, the result is empty.
    for (int end = 1; end <= static_cast<int>(chars.size()); ++end) {
        std::string longer = KelTextString::JoinChars(chars, 0, end);
        if (static_cast<int>(longer.size()) > bytes) {
            break;
        }
        kept = std::move(longer);
    }
    return kept;
}
