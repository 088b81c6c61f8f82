/*
 * Reads and rewrites document texts in the system code page, where pictograms may stand as
 * segments (ESC and a two-byte page, or SO, up to SI) or as two-byte codes. Most operations take
 * the text up to its first NUL and pass it through one walker that reports escapes, shifts and
 * characters as steps; each operation decides what a step turns into. Decoding, appending, reading
 * the EMOJI notation and converting to UTF-8 scan the bytes themselves, because their rules for
 * escapes or runs differ. The current edition is looked up on each call and decides whether
 * pictogram handling applies at all. Cutting a text goes through a list of characters with their
 * pages, so that both parts can be given complete segments again.
 */
#include "core/KelTextString.h"

#include "core/KelAnsiText.h"
#include "core/KelByteBuffer.h"
#include "core/KelCsv.h"
#include "core/KelEdition.h"
#include "core/KelTextConverters.h"
#include "core/KelTextFromUtf8.h"
#include "platform/KelCodePage.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr char kEsc = 0x1B;
constexpr char kSo = 0x0E;
constexpr char kSi = 0x0F;
// The notation functions print this through data() as a C string, so it has to stay a literal with
// its terminating NUL.
constexpr std::string_view kEmojiMarker = "EMOJI:0x";
// The marker and six hexadecimal digits.
constexpr std::size_t kEmojiLength = 14;

// String resource numbers of the marker texts, loaded with KelLoadStringAnsi.
constexpr std::uint32_t kMarkerPictogram = 3120;
constexpr std::uint32_t kMarkerUserFont = 3121;
constexpr std::uint32_t kMarkerUndefined = 3122;
constexpr std::uint32_t kMarkerTab = 3123;
constexpr std::uint32_t kMarkerLineFeed = 3124;

// One page of 94 pictograms. A segment byte added to either base gives the character's other
// forms: on page G, 0x21 is the two-byte code 0xF920 + 0x21 = 0xF941 and the code point 0xDFE0 +
// 0x21 = U+E001.
struct PellinorPage {
    char letter;
    std::uint16_t decodedBase;
    std::uint32_t privateUseBase;
};

// With segment bytes 0x21 to 0x7E the decoded ranges of the six pages do not overlap (G covers
// F941 to F99E, O covers F9A1 to F9FE), so a search by code finds at most one page. A new row must
// keep to this.
const PellinorPage kPellinorPages[] = {
    {'G', 0xF920, 0xDFE0}, {'E', 0xF720, 0xE0E0}, {'F', 0xF780, 0xE1E0},
    {'O', 0xF980, 0xE2E0}, {'P', 0xFB20, 0xE3E0}, {'Q', 0xFB80, 0xE4E0},
};

// The result points into the static table and stays valid; null means the page word belongs to
// none of its letters.
const PellinorPage* FindPellinorPage(std::uint16_t page)
{
    for (const PellinorPage& p : kPellinorPages) {
        if (KelTextEscapePage(p.letter) == page) {
            return &p;
        }
    }
    return nullptr;
}

bool IsPictogramEdition()
{
    return KelEditionHasPictograms(KelGetCurrentEdition());
}

std::uint8_t Byte(std::string_view text, std::size_t i)
{
    // Without the cast a char of 0x80 or more may be negative and would spoil the shifts,
    // comparisons and table sums made with it.
    return static_cast<std::uint8_t>(text[i]);
}

void PutCode(std::string& out, std::uint16_t code)
{
    // High byte first, the order in which Walk puts a page or a double-byte code together again.
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

// One step of the walk through a text.
struct Step {
    enum Kind { Escape, ShiftOut, ShiftIn, Segment, Double, Single } kind;
    // Position and length refer to the text being walked. The steps follow one another without
    // gaps, so together they cover every byte.
    std::size_t pos;
    std::size_t length;
    std::uint16_t page; // of a segment character
    // The byte itself for Segment and Single, lead byte in the high half for Double, 0 for the
    // three control kinds.
    std::uint16_t code;
};

// Walks a text from the start with a current page word. Without pictograms ESC, SO and SI are
// ordinary single bytes. A lead byte at the very end stands alone.
template <typename Visit> void Walk(std::string_view text, bool pictograms, Visit&& visit)
{
    std::uint16_t page = kKelTextPageNone;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::uint8_t b = Byte(text, i);
        // Tested before the segment branch, so a new escape inside a segment switches the page
        // without an SI between. Any two bytes are taken as a page, known or not; an ESC with
        // fewer than two bytes after it falls through and counts as a character.
        if (pictograms && b == kEsc && i + 2 < text.size()) {
            page = static_cast<std::uint16_t>((Byte(text, i + 1) << 8) | Byte(text, i + 2));
            visit(Step{Step::Escape, i, 3, page, 0});
            i += 3;
        } else if (pictograms && b == kSo) {
            page = kKelTextPageShift;
            visit(Step{Step::ShiftOut, i, 1, page, 0});
            ++i;
        } else if (pictograms && b == kSi) {
            page = kKelTextPageNone;
            visit(Step{Step::ShiftIn, i, 1, page, 0});
            // SI steps over one byte and returns the walk to ordinary text; with no segment open
            // it changes nothing but is still reported.
            ++i;
        } else if (page != kKelTextPageNone) {
            // Comes before the lead byte test: within a segment each byte is one character, even
            // when its value would begin a double-byte character outside.
            visit(Step{Step::Segment, i, 1, page, b});
            ++i;
        } else if (KelIsSystemLeadByte(b) && i + 1 < text.size()) {
            visit(Step{Step::Double, i, 2, page, static_cast<std::uint16_t>((b << 8) | Byte(text, i + 1))});
            i += 2;
        } else {
            visit(Step{Step::Single, i, 1, page, b});
            ++i;
        }
    }
}

bool IsTabOrLineFeed(const Step& step)
{
    // A byte 9 or 10 inside a segment is a pictogram, not a tab or line feed, hence the test of
    // the kind.
    return step.kind == Step::Single && (step.code == '\t' || step.code == '\n');
}

bool IsDoubleBytePictogram(std::uint16_t code)
{
    return KelIsArvoPictogramCode(code) || KelIsZandrelPictogramCode(code);
}

int SplitCost(const KelTextChar& c, bool arvo)
{
    if (c.IsSegmentChar()) {
        // Stored as one byte but charged as two, the size it has once DecodePictogramEscapes has
        // turned it into a two-byte code.
        return 2;
    }
    if (c.code > 254) {
        // Two pictograms of the ARVO phones take a single byte in the content.
        return (arvo && (c.code == 0xF7AA || c.code == 0xF7AB)) ? 1 : 2;
    }
    return 1;
}

void AppendUtf8CodePoint(std::string& out, std::uint32_t code)
{
    // Three bytes are enough because EncodeUtf8Char keeps only the low 16 bits of the code.
    char bytes[3];
    const int length = EncodeUtf8Char(code, bytes);
    out.append(bytes, static_cast<std::size_t>(length));
}

// Rebuilds the text step by step in the pictogram editions (`each` appends what a step becomes); the
// plain editions get an unchanged copy.
template <typename Each> std::string Rewrite(std::string_view text, Each&& each)
{
    if (!IsPictogramEdition()) {
        return std::string(text);
    }
    std::string out;
    // The callback also receives the escape and shift steps. One that keeps segment bytes must
    // append these too, or the bytes would turn into ordinary characters.
    Walk(text, true, [&](const Step& step) { each(out, step, text.substr(step.pos, step.length)); });
    return out;
}

// The markers that stand for characters a list cannot show, in the system code page.
struct Markers {
    std::string pictogram = KelLoadStringAnsi(kMarkerPictogram);
    std::string userFont = KelLoadStringAnsi(kMarkerUserFont);
    std::string undefined = KelLoadStringAnsi(kMarkerUndefined);

    // The marker of a step in a pictogram edition, or null for a character shown as it is.
    const std::string* Of(const Step& step) const
    {
        if (step.kind == Step::Segment) {
            return &pictogram;
        }
        if (step.kind != Step::Double) {
            // Null covers single bytes but also escapes and shifts, so the caller still has to
            // check the kind before it copies bytes.
            return nullptr;
        }
        if (KelIsUserFontCode(step.code)) {
            return &userFont;
        }
        if (KelIsUndefinedCode(step.code)) {
            return &undefined;
        }
        return IsDoubleBytePictogram(step.code) ? &pictogram : nullptr;
    }
};

} // namespace

bool KelIsUserFontCode(std::uint16_t code)
{
    // In Shift-JIS these bounds are the first cell of JIS row 0x2E (2E21) and the last of row 0x2F
    // (2F7E).
    return code >= 0x879F && code <= 0x889E;
}

bool KelIsUndefinedCode(std::uint16_t code)
{
    // The user-font range overlaps the end of the first range below, which therefore reaches only
    // to 0x879E in effect.
    if (KelIsUserFontCode(code)) {
        return false;
    }
    return (code >= 0x853F && code <= 0x8890) || (code >= 0xEB3F && code <= 0xEFEE);
}

bool KelIsArvoPictogramCode(std::uint16_t code)
{
    return code >= 0xF600 && code <= 0xF7FF;
}

bool KelIsZandrelPictogramCode(std::uint16_t code)
{
    return code >= 0xF860 && code <= 0xF9FC;
}

std::uint16_t KelPellinorPageOfCode(std::uint16_t code)
{
    for (const PellinorPage& p : kPellinorPages) {
        // The bounds are the segment bytes 0x21 and 0x7E: 0xF941 less 0xF920 is 0x21 and so lies
        // on page G, while 0xF940 belongs to no page.
        if (code >= p.decodedBase + 0x21 && code <= p.decodedBase + 0x7E) {
            return KelTextEscapePage(p.letter);
        }
    }
    return kKelTextPageNone;
}

std::uint16_t KelPellinorDecodedCode(std::uint16_t page, std::uint8_t segmentByte)
{
    const PellinorPage* p = FindPellinorPage(page);
    // Answers 0 for an unknown page; the segment byte is added without a range check.
    return p ? static_cast<std::uint16_t>(p->decodedBase + segmentByte) : 0;
}

std::uint32_t KelPellinorPrivateUseCode(std::uint16_t page, std::uint8_t segmentByte)
{
    const PellinorPage* p = FindPellinorPage(page);
    return p ? p->privateUseBase + segmentByte : 0;
}

std::string_view KelTextString::View() const
{
    // The view looks into the bound string and is invalid once that string changes. Append takes a
    // copy before it writes for this reason.
    std::string_view text(*m_text);
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

int KelTextString::GetLength() const
{
    return static_cast<int>(View().size());
}

// Counts stored bytes in every edition, escapes included, whereas Left and Mid go by
// SplitAtByteCount in the pictogram editions.
std::string KelTextString::Right(int n) const
{
    const std::string_view text = View();
    if (n <= 0) {
        return {};
    }
    if (static_cast<std::size_t>(n) >= text.size()) {
        return std::string(text);
    }
    return std::string(text.substr(text.size() - static_cast<std::size_t>(n)));
}

std::string KelTextString::Left(int n) const
{
    if (IsPictogramEdition()) {
        std::string left, right;
        // Left and Mid with the same n share this split, so each character lands in exactly one of
        // the two.
        SplitAtByteCount(n, left, right);
        return left;
    }
    const std::string_view text = View();
    return std::string(text.substr(0, static_cast<std::size_t>(std::max(n, 0))));
}

std::string KelTextString::Mid(int n) const
{
    if (IsPictogramEdition()) {
        std::string left, right;
        SplitAtByteCount(n, left, right);
        return right;
    }
    const std::string_view text = View();
    const auto from = static_cast<std::size_t>(std::max(n, 0));
    // The test keeps substr from throwing, which it does for a start beyond the end.
    return from >= text.size() ? std::string() : std::string(text.substr(from));
}

int KelTextString::GetOutputLength() const
{
    const std::string_view text = View();
    if (!IsPictogramEdition()) {
        return static_cast<int>(text.size());
    }
    int length = 0;
    // Sizes the text as if its segments were decoded: escapes and shifts count nothing, a segment
    // character two. ESC $ G ! SI A is six stored bytes and answers 3.
    Walk(text, true, [&](const Step& step) {
        switch (step.kind) {
        case Step::Segment:
            length += 2;
            break;
        case Step::Double:
            length += 2;
            break;
        case Step::Single:
            length += 1;
            break;
        default:
            break;
        }
    });
    return length;
}

int KelTextString::CountChars() const
{
    int count = 0;
    // The walk runs in the plain editions too, since double-byte characters must still count once.
    // A carriage return is counted, tab and line feed are not.
    Walk(View(), IsPictogramEdition(), [&](const Step& step) {
        if ((step.kind == Step::Segment || step.kind == Step::Double || step.kind == Step::Single) &&
            !IsTabOrLineFeed(step)) {
            ++count;
        }
    });
    return count;
}

std::string KelTextString::Append(const std::string& other)
{
    // Only a text bound for writing has this pointer; throwing here leaves the read-only text as
    // it was.
    if (!m_mutable) {
        throw std::logic_error("KelTextString::Append on a read-only text");
    }
    std::string text(View());
    std::string_view tail(other);
    // Cuts at the first NUL as View does for the bound text; when there is none, find gives npos
    // and the whole tail stays.
    tail = tail.substr(0, tail.find('\0'));
    if (IsPictogramEdition()) {
        // The page open at the end of the bound text; a closing SI as the last byte keeps it open,
        // so that a segment of the same page can continue it.
        std::uint16_t open = kKelTextPageNone;
        // A scan of its own instead of Walk, because the SI at the very end has to be treated
        // differently from those before it.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == kEsc && i + 2 < text.size()) {
                open = static_cast<std::uint16_t>((Byte(text, i + 1) << 8) | Byte(text, i + 2));
                i += 2;
            } else if (text[i] == kSo) {
                open = kKelTextPageShift;
            } else if (text[i] == kSi && i + 1 != text.size()) {
                open = kKelTextPageNone;
            }
        }
        std::uint16_t next = kKelTextPageNone;
        if (tail.size() > 2 && tail[0] == kEsc) {
            next = static_cast<std::uint16_t>((Byte(tail, 1) << 8) | Byte(tail, 2));
        }
        // Joins two segments of one page into one: ESC $ G ! SI and ESC $ G " SI become ESC $ G !
        // " SI. With different pages, or none open, the tail is added as it stands.
        if (open != kKelTextPageNone && open == next) {
            // Only a closing SI goes; a segment left open at the end loses none of its bytes.
            if (text.back() == kSi) {
                text.pop_back();
            }
            // Drops the tail's ESC and page bytes, which the open segment already supplies; the
            // size test above made sure there are at least three.
            tail.remove_prefix(3);
        }
    }
    text.append(tail);
    *m_mutable = text;
    return text;
}

std::string KelTextString::ToCrLf() const
{
    std::string out;
    for (char c : View()) {
        // Expects lines that end in LF alone: the CR is put in without a look at the byte before.
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

std::string KelTextString::RemoveTabs() const
{
    std::string out(View());
    // Works on raw bytes. In the Windows double-byte code pages a trail byte is 0x40 or higher, so
    // no character loses its second half.
    std::erase(out, '\t');
    return out;
}

std::string KelTextString::RemoveLineBreaks() const
{
    std::string out(View());
    // Tabs go along with the line breaks, and nothing is put in their place, so the lines run
    // together.
    std::erase_if(out, [](char c) { return c == '\r' || c == '\n' || c == '\t'; });
    return out;
}

std::string KelTextString::EscapeForCsv() const
{
    const std::string_view text = View();
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Doubles the quote; the pair of quotes around a field is not added here.
        if (text[i] == '"') {
            out += '"';
        } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // Only a CR directly before LF is dropped, so CR LF becomes LF and a lone CR stays.
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string KelTextString::ReplaceUndefinedChars() const
{
    return Rewrite(View(), [](std::string& out, const Step& step, std::string_view bytes) {
        // Acts on user-font codes; those of KelIsUndefinedCode pass unchanged. The substitute
        // 0x8140 is the full-width space of Shift-JIS, also two bytes, so the text keeps its
        // length.
        if (step.kind == Step::Double && KelIsUserFontCode(step.code)) {
            PutCode(out, 0x8140);
        } else {
            out.append(bytes);
        }
    });
}

std::string KelTextString::RemovePictograms() const
{
    return Rewrite(View(), [](std::string& out, const Step& step, std::string_view bytes) {
        // Escapes and shifts match neither case and vanish with their segment bytes, so no stray
        // control byte is left behind.
        if (step.kind == Step::Single ||
            (step.kind == Step::Double && !KelIsUserFontCode(step.code) && !KelIsUndefinedCode(step.code) &&
             !IsDoubleBytePictogram(step.code))) {
            out.append(bytes);
        }
    });
}

std::string KelTextString::DecodePictogramEscapes() const
{
    const std::string_view text = View();
    if (!IsPictogramEdition()) {
        return std::string(text);
    }
    std::string out;
    const PellinorPage* segment = nullptr;
    std::size_t i = 0;
    // Scanned by hand because escapes of unknown pages are removed here, while Walk would open a
    // segment for them.
    while (i < text.size()) {
        const char b = text[i];
        if (segment) {
            // Only SI ends a segment in this loop; one that is never closed runs to the end of the
            // text.
            if (b == kSi) {
                segment = nullptr;
            } else {
                // On page G the byte 0x21 becomes F9 41.
                PutCode(out, static_cast<std::uint16_t>(segment->decodedBase + Byte(text, i)));
            }
            ++i;
        } else if (b == kEsc) {
            // ESC and the byte after it go; after ESC "$" only a page letter goes with them.
            if (i + 2 < text.size() && text[i + 1] == '$') {
                segment = FindPellinorPage(KelTextEscapePage(text[i + 2]));
                i += segment ? 3 : 2;
            } else {
                // An ESC as the last byte moves i one past the end, which the loop condition
                // allows for.
                i += 2;
            }
        } else {
            out += b;
            ++i;
        }
    }
    return out;
}

std::string KelTextString::EncodePictogramEscapes() const
{
    const std::string_view text = View();
    // The reverse of DecodePictogramEscapes, but done for this one edition only, not for all with
    // pictograms.
    if (KelGetCurrentEdition() != kKelEditionPellinor) {
        return std::string(text);
    }
    std::string out;
    std::uint16_t previous = kKelTextPageNone;
    // Walks without pictograms, so control bytes already in the text are copied as ordinary single
    // bytes.
    Walk(text, false, [&](const Step& step) {
        std::uint16_t page = kKelTextPageNone;
        if (step.kind == Step::Double && (step.code >> 8) >= 0xF7 && (step.code >> 8) <= 0xFB) {
            page = KelPellinorPageOfCode(step.code);
        }
        // Neighbours on one page share a segment: F941 F942 gives one escape, the bytes 0x21 and
        // 0x22, and one SI. A change of page closes the old segment before it opens the next.
        if (page != previous) {
            if (previous != kKelTextPageNone) {
                out += kSi;
            }
            if (page != kKelTextPageNone) {
                out += kEsc;
                PutCode(out, page);
            }
            previous = page;
        }
        if (page != kKelTextPageNone) {
            // The lookup cannot give null, since the page came from the same table. The difference
            // lies between 0x21 and 0x7E and so fits one byte.
            out += static_cast<char>(step.code - FindPellinorPage(page)->decodedBase);
        } else {
            out.append(text.substr(step.pos, step.length));
        }
    });
    // Closes a segment that reaches the end of the text; otherwise text appended later would be
    // read as part of it.
    if (previous != kKelTextPageNone) {
        out += kSi;
    }
    return out;
}

std::string KelTextString::ToEmojiNotation() const
{
    return Rewrite(View(), [](std::string& out, const Step& step, std::string_view bytes) {
        char notation[32];
        if (step.kind == Step::Segment) {
            // Six digits, page word then byte: ESC $ G ! is written EMOJI:0x244721. Escapes and
            // shifts need no output of their own, as the page is in each notation.
            std::snprintf(notation, sizeof notation, "%s%04X%02X", kEmojiMarker.data(), step.page, step.code);
            out += notation;
        } else if (step.kind == Step::Double && IsDoubleBytePictogram(step.code)) {
            // The leading 00 keeps the length at six digits and tells FromEmojiNotation that this
            // is a two-byte code: 0xF941 gives EMOJI:0x00F941.
            std::snprintf(notation, sizeof notation, "%s00%04X", kEmojiMarker.data(), step.code);
            out += notation;
        } else if (step.kind == Step::Single || (step.kind == Step::Double && !KelIsUserFontCode(step.code) &&
                                                 !KelIsUndefinedCode(step.code))) {
            out.append(bytes);
        }
    });
}

std::string KelTextString::FromEmojiNotation() const
{
    const std::string_view text = View();
    if (!IsPictogramEdition()) {
        return std::string(text);
    }
    std::string out;
    // Start of the text not yet copied. Ordinary text is appended in one piece when a marker is
    // met or the end is reached.
    std::size_t copied = 0;
    std::size_t i = 0;
    // Markers are looked for at character boundaries only, never inside a double-byte character.
    while (i < text.size()) {
        // Near the end compare sees fewer characters than the marker has and reports a difference,
        // so no length test is needed first.
        if (text.compare(i, kEmojiMarker.size(), kEmojiMarker) != 0) {
            i += (KelIsSystemLeadByte(Byte(text, i)) && i + 1 < text.size()) ? 2 : 1;
            continue;
        }
        out.append(text.substr(copied, i - copied));
        if (text.size() - i < kEmojiLength) {
            // Too short for a code: the marker goes, what follows stays as text.
            i += kEmojiMarker.size();
            copied = i;
            continue;
        }
        const std::uint32_t value = ParseHexField(text.substr(i + kEmojiMarker.size(), 6));
        const PellinorPage* page =
            value > 0xFFFF ? FindPellinorPage(static_cast<std::uint16_t>(value >> 8)) : nullptr;
        if (page) {
            // Each pictogram gets a segment of its own, even when the next one is on the same
            // page.
            out += kEsc;
            out += '$';
            out += page->letter;
            out += static_cast<char>(value & 0xFF);
            out += kSi;
        } else if ((value >= 0xF600 && value <= 0xF7FF) || (value >= 0xF860 && value <= 0xF9FC)) {
            PutCode(out, static_cast<std::uint16_t>(value));
        }
        // The marker and its digits are skipped in any case, so a value that is no known pictogram
        // disappears from the text.
        i += kEmojiLength;
        copied = i;
    }
    out.append(text.substr(copied));
    return out;
}

std::vector<std::string> KelTextString::SplitChars() const
{
    const std::string_view text = View();
    const bool pictograms = IsPictogramEdition();
    const Markers markers;
    std::vector<std::string> chars;
    Walk(text, pictograms, [&](const Step& step) {
        // A plain edition passes null here and shows every character as it is. Tabs and line feeds
        // give no entry, so the list has as many entries as CountChars answers.
        if (const std::string* marker = pictograms ? markers.Of(step) : nullptr) {
            chars.push_back(*marker);
        } else if ((step.kind == Step::Double || step.kind == Step::Single) && !IsTabOrLineFeed(step)) {
            chars.emplace_back(text.substr(step.pos, step.length));
        }
    });
    return chars;
}

std::string KelTextString::ToControlNotation() const
{
    const std::string_view text = View();
    const bool pictograms = IsPictogramEdition();
    const Markers markers;
    const std::string tab = KelLoadStringAnsi(kMarkerTab);
    const std::string lineFeed = KelLoadStringAnsi(kMarkerLineFeed);
    std::string out;
    Walk(text, pictograms, [&](const Step& step) {
        if (const std::string* marker = pictograms ? markers.Of(step) : nullptr) {
            out += *marker;
        } else if (step.kind == Step::Single && step.code == '\t') {
            out += tab;
        } else if (step.kind == Step::Single && step.code == '\n') {
            out += lineFeed;
        } else if (step.kind == Step::Double || step.kind == Step::Single) {
            out.append(text.substr(step.pos, step.length));
        }
    });
    return out;
}

std::vector<KelTextChar> KelTextString::ParseChars() const
{
    std::vector<KelTextChar> chars;
    Walk(View(), IsPictogramEdition(), [&](const Step& step) {
        if (step.kind == Step::Segment || step.kind == Step::Double || step.kind == Step::Single) {
            // Each character carries its page, so JoinChars can write the escapes anew from any
            // range of the list.
            chars.push_back({step.page, step.code});
        }
    });
    return chars;
}

std::string KelTextString::JoinChars(const std::vector<KelTextChar>& chars, int first, int end)
{
    const int count = static_cast<int>(chars.size());
    // The order matters: first is the lower bound for end, and clamp needs its lower bound not to
    // exceed the upper. A reversed range becomes an empty one.
    first = std::clamp(first, 0, count);
    end = std::clamp(end, first, count);
    std::string out;
    std::uint16_t current = kKelTextPageNone;
    for (int i = first; i < end; ++i) {
        const KelTextChar& c = chars[static_cast<std::size_t>(i)];
        // A NUL would end the text for View, so such an entry is skipped.
        if (c.code == 0) {
            continue;
        }
        // Control bytes are written only where the page changes. Going back to ordinary text takes
        // SI, while another page takes SI and then a new escape.
        if (c.page != current) {
            if (c.page == kKelTextPageNone) {
                out += kSi;
            } else if (c.page == kKelTextPageShift) {
                out += kSo;
            } else {
                if (current != kKelTextPageNone) {
                    out += kSi;
                }
                out += kEsc;
                PutCode(out, c.page);
            }
            current = c.page;
        }
        if (c.IsDoubleByte()) {
            out += static_cast<char>(c.code >> 8);
        }
        out += static_cast<char>(c.code & 0xFF);
    }
    // Closing the last segment makes the result complete in itself, so the two parts of a split
    // can be used separately.
    if (current != kKelTextPageNone) {
        out += kSi;
    }
    return out;
}

void KelTextString::SplitAtByteCount(int n, std::string& left, std::string& right) const
{
    const std::vector<KelTextChar> chars = ParseChars();
    const bool arvo = KelGetCurrentEdition() == kKelEditionArvo;
    int sum = 0;
    std::size_t split = 0;
    for (; split < chars.size(); ++split) {
        sum += SplitCost(chars[split], arvo);
        // The character that would pass the limit goes to the right part, so the left may stay
        // below n. For A, a segment pictogram and B the costs are 1, 2 and 1: n = 2 leaves only A
        // on the left, n = 3 takes the pictogram too.
        if (sum > n) {
            break;
        }
    }
    const int end = static_cast<int>(chars.size());
    left = JoinChars(chars, 0, static_cast<int>(split));
    right = JoinChars(chars, static_cast<int>(split), end);
}

std::string KelTextString::ToUtf16Buffer() const
{
    // The result is UTF-8 from KelAnsiToUtf8, with the bound text handed over whole and no
    // treatment of pictograms.
    return KelAnsiToUtf8(View());
}

std::string KelTextString::ToUtf8WithPictograms() const
{
    const std::string_view text = View();
    if (!IsPictogramEdition()) {
        return KelAnsiToUtf8(text);
    }
    std::string out;
    // Runs of ordinary characters are converted at once: the code pages are stateless, so a run
    // converts as its characters would one by one.
    std::size_t runStart = 0;
    std::size_t runEnd = 0;
    // Converts the pending run from runStart to runEnd. It leaves both as they are, so it must be
    // followed by a reset, as in skipTo, or be the last call.
    const auto flush = [&]() {
        if (runEnd > runStart) {
            out += KelAnsiToUtf8(text.substr(runStart, runEnd - runStart));
        }
    };
    // Has to be called before a special character is appended, or the pending run would end up
    // behind it. The new run then begins after the bytes that were skipped.
    const auto skipTo = [&](std::size_t next) {
        flush();
        runStart = runEnd = next;
    };
    const PellinorPage* escapePage = nullptr;
    bool shifted = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::uint8_t b = Byte(text, i);
        if (b == kEsc) {
            // An escape ends any segment; only the six page letters open one.
            std::size_t length = 2;
            escapePage = nullptr;
            shifted = false;
            if (i + 2 < text.size() && text[i + 1] == '$') {
                escapePage = FindPellinorPage(KelTextEscapePage(text[i + 2]));
                length = escapePage ? 3 : 2;
            }
            // The limit matters for an ESC at the very end, where two bytes would lead past the
            // text and later make substr throw.
            i = std::min(i + length, text.size());
            skipTo(i);
        } else if (b == kSo || b == kSi) {
            escapePage = nullptr;
            // SO opens a segment whose bytes are converted singly; SI ends either kind.
            shifted = b == kSo;
            skipTo(++i);
        } else if (escapePage) {
            skipTo(++i);
            const std::uint32_t code = escapePage->privateUseBase + b;
            // Bytes below 0x20 of page G would land on a surrogate.
            AppendUtf8CodePoint(out, (code >= 0xD800 && code <= 0xDFFF) ? 0xFFFD : code);
        } else if (shifted) {
            skipTo(++i);
            // Converted one byte at a time so that two neighbours are not taken as a double-byte
            // character.
            std::string one;
            SingleByteCharToUtf8Buffer(b, one);
            out += one;
        } else if (KelIsSystemLeadByte(b) && i + 1 < text.size()) {
            const auto code = static_cast<std::uint16_t>((b << 8) | Byte(text, i + 1));
            if (code >= 0x879E && code <= 0x889E) {
                skipTo(i + 2);
                const std::uint16_t jis = SjisToJis(code);
                std::uint32_t point = 0;
                if (jis >= 0x2E21 && jis <= 0x2E7E) {
                    // The two rows of 94 cells lie side by side in the private-use area: 2E21
                    // gives U+F100, 2E7E gives U+F15D and 2F21 goes on with U+F15E.
                    point = 0xF100 + (jis - 0x2E21u);
                } else if (jis >= 0x2F21 && jis <= 0x2F7E) {
                    point = 0xF15E + (jis - 0x2F21u);
                }
                AppendUtf8CodePoint(out, point);
            } else if (IsDoubleBytePictogram(code)) {
                // Skipped with nothing appended, so these pictograms do not appear in the result.
                skipTo(i + 2);
            } else {
                // Only extends the run; the bytes are converted later, together with their
                // neighbours.
                runEnd = i + 2;
            }
            i += 2;
        } else {
            runEnd = ++i;
        }
    }
    // Without this last call the ordinary characters after the last special one would be lost.
    flush();
    return out;
}

void CodePointToUtf8Buffer(std::string& buffer, std::uint32_t code)
{
    // Replaces what the buffer held. Codes above U+FFFF are cut to 16 bits by the encoder.
    buffer.clear();
    AppendUtf8CodePoint(buffer, code);
}

void DoubleByteCharToUtf8Buffer(std::uint16_t code, std::string& buffer)
{
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    buffer = KelAnsiToUtf8(std::string_view(bytes, 2));
}

void SingleByteCharToUtf8Buffer(std::uint8_t byte, std::string& buffer)
{
    const char one = static_cast<char>(byte);
    buffer = KelAnsiToUtf8(std::string_view(&one, 1));
}

namespace {

void AssignBytes(KelByteBuffer& buffer, const std::string& bytes)
{
    // An empty result goes to Clear, so Assign is never called with a count of zero.
    if (bytes.empty()) {
        buffer.Clear();
    } else {
        buffer.Assign(bytes.data(), static_cast<int>(bytes.size()));
    }
}

} // namespace

void KelTextString::ToUtf16Buffer(KelByteBuffer& buffer) const
{
    AssignBytes(buffer, ToUtf16Buffer());
}

void KelTextString::ToUtf8WithPictograms(KelByteBuffer& buffer) const
{
    AssignBytes(buffer, ToUtf8WithPictograms());
}

void CodePointToUtf8Buffer(KelByteBuffer& buffer, std::uint32_t code)
{
    std::string bytes;
    CodePointToUtf8Buffer(bytes, code);
    AssignBytes(buffer, bytes);
}

void DoubleByteCharToUtf8Buffer(std::uint16_t code, KelByteBuffer& buffer)
{
    std::string bytes;
    DoubleByteCharToUtf8Buffer(code, bytes);
    AssignBytes(buffer, bytes);
}

void SingleByteCharToUtf8Buffer(std::uint8_t byte, KelByteBuffer& buffer)
{
    std::string bytes;
    SingleByteCharToUtf8Buffer(byte, bytes);
    AssignBytes(buffer, bytes);
}

std::uint16_t KelJisToShiftJis(std::uint16_t jis)
{
    const unsigned row = jis >> 8;
    const unsigned cell = jis & 0xFF;
    // Two JIS rows share one lead byte. Rows up to 0x5E lead to 0x9F at most and later ones start
    // at 0xE0, which leaves out the single-byte katakana between.
    const unsigned lead = ((row + 1) >> 1) + (row <= 0x5E ? 0x70 : 0xB0);
    // Odd rows take the lower trail bytes and step over 0x7F, hence 0x1F or 0x20; even rows start
    // at 0x9F. So 2E21 becomes 879F and 2F21 becomes 8840.
    const unsigned trail = cell + ((row & 1) ? (cell < 0x60 ? 0x1F : 0x20) : 0x7E);
    return static_cast<std::uint16_t>(((lead & 0xFF) << 8) | (trail & 0xFF));
}

namespace {

// The next code point of a UTF-8 text, or -1 for a malformed sequence (which is skipped whole).
long PastedNextCodePoint(std::string_view text, std::size_t& i)
{
    // Moves on by at least one byte whatever follows, which is what lets the caller's loop end.
    const auto b = static_cast<std::uint8_t>(text[i++]);
    int extra = 0;
    std::uint32_t point = 0;
    if (b < 0x80) {
        return b;
    } else if ((b & 0xE0) == 0xC0) {
        extra = 1;
        point = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        point = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        point = b & 0x07;
    } else {
        // Reached by a continuation byte without a lead byte and by F8 to FF.
        return -1;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (static_cast<std::uint8_t>(text[i]) & 0xC0) != 0x80) {
            // The byte that broke the sequence is not consumed and is read as a new start: C3 41
            // gives -1, then A.
            return -1;
        }
        point = (point << 6) | (static_cast<std::uint8_t>(text[i++]) & 0x3F);
    }
    return static_cast<long>(point);
}

void AppendPastedCode(std::string& out, std::uint16_t code)
{
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

} // namespace

std::string KelUtf8ToTextWithPictograms(std::string_view utf8)
{
    const bool pictograms = IsPictogramEdition();
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t start = i;
        const long point = PastedNextCodePoint(utf8, i);
        if (point < 0) {
            continue;
        }
        const auto p = static_cast<std::uint32_t>(point);
        if (pictograms) {
            // Undoes the mapping of ToUtf8WithPictograms for the 94 cells of the first user-font
            // row: U+F100 becomes JIS 2E21 and then 879F.
            if (p >= 0xF100 && p < 0xF100 + 94) {
                AppendPastedCode(out, KelJisToShiftJis(static_cast<std::uint16_t>(0x2E21 + (p - 0xF100))));
                continue;
            }
            if (p >= 0xF15E && p < 0xF15E + 94) {
                AppendPastedCode(out, KelJisToShiftJis(static_cast<std::uint16_t>(0x2F21 + (p - 0xF15E))));
                continue;
            }
            bool page = false;
            for (const PellinorPage& pp : kPellinorPages) {
                // Starting at 0x20 keeps page G, whose base is 0xDFE0, clear of the surrogates.
                // U+E001 is 0x21 above that base and becomes F941, a plain two-byte code without
                // an escape.
                if (p >= pp.privateUseBase + 0x20 && p <= pp.privateUseBase + 0xFF) {
                    AppendPastedCode(out,
                                     static_cast<std::uint16_t>(pp.decodedBase + (p - pp.privateUseBase)));
                    page = true;
                    break;
                }
            }
            if (page) {
                continue;
            }
        }
        const std::string_view one = utf8.substr(start, i - start);
        // One character at a time, so that a result of "?" can be traced to the character that
        // caused it. A question mark that was really in the source is kept by the test of p.
        const std::string converted = KelUtf8ToAnsi(one);
        // The converters put "?" for what the code page lacks.
        if (converted.empty() || (converted == "?" && p != '?')) {
            continue;
        }
        out += converted;
    }
    return out;
}
