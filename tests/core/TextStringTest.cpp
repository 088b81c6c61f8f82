/*
 * Pins down how text bytes are read, cut, joined and converted when pictograms are mixed in. A
 * pictogram can stand as an escape segment (ESC, $, a page letter, codes, SI), as a shift segment
 * between SO and SI, or as a double-byte code, and the edition decides which of these have a
 * meaning. The fixture starts each test in the Pellinor edition, and tests switch the edition
 * midway to show the same bytes being treated differently. Append writes into the string the
 * object was built on, while the other conversions hand back new text or fill a buffer.
 */
#include "core/KelArchive.h"
#include "core/KelByteBuffer.h"
#include "core/KelEdition.h"
#include "core/KelTextString.h"
#include "resources/strings/KelStrings.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TextStringTest : public ::testing::Test {
protected:
    // Runs before each test, so an edition set by one test is replaced before the next one starts.
    void SetUp() override { registry->SetEdition(kKelEditionPellinor); }

    KelRegistryOverlay registry;
};

std::string Hex(const std::string& bytes)
{
    std::string out;
    // Holds two hex digits, a space and the closing NUL, which is exactly what one byte prints.
    char digits[4];
    // The unsigned type matters: a plain char of 0x82 may be negative and would be widened to
    // FFFFFF82, which does not fit the digits.
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", c);
        out += digits;
    }
    return out;
}

// Compares hex forms so that a failure shows control bytes and half characters that would be
// unreadable as text.
#define EXPECT_BYTES(actual, expected) EXPECT_EQ(Hex(actual), Hex(expected))

const std::string kPictogramG21 = "\x1B$G!\x0F"; // one pictogram of page G

} // namespace

TEST_F(TextStringTest, DecodeAndEncodeThePellinorEscapes)
{
    const std::string escaped = "\x1B\x24\x47\x21\x0F\x61";
    EXPECT_BYTES(KelTextString(escaped).DecodePictogramEscapes(), "\xF9\x41\x61");
    // Neighbouring codes of one page share a segment: F941 and F942 become one G segment with
    // bytes 21 and 22, and F741 then opens an E segment.
    const std::string decoded = "\xF9\x41\xF9\x42\xF7\x41";
    EXPECT_BYTES(KelTextString(decoded).EncodePictogramEscapes(),
                 "\x1B\x24\x47\x21\x22\x0F\x1B\x24\x45\x21\x0F");

    struct Case {
        const char* name;
        std::string text;
        std::string decoded;
    };
    // On pages E, G and P a code's trail byte is the segment byte plus 20, so 21 gives 41. Pages
    // F, O and Q add 80, so 7E on page Q gives FBFE. Broken escapes lose ESC and the $ after it,
    // and the bytes behind them stay as text.
    const Case cases[] = {
        {"every page", "\x1B$E!\x0F\x1B$F!\x0F\x1B$O!\x0F\x1B$P!\x0F\x1B$Q~\x0F",
         "\xF7\x41\xF7\xA1\xF9\xA1\xFB\x41\xFB\xFE"},
        {"ESC and another byte go", "a\x1B(b", "ab"},
        {"ESC $ and an unknown letter: the letter stays", "\x1B$Zb", "Zb"},
        {"a segment never closed runs to the end", "\x1B$G!\"", "\xF9\x41\xF9\x42"},
        {"ESC at the end", "a\x1B", "a"},
        {"ESC $ at the end", "a\x1B$", "a"},
        {"double-byte text stays", "\x82\xA0\x1B$G!\x0F\x82\xA2", "\x82\xA0\xF9\x41\x82\xA2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_BYTES(KelTextString(c.text).DecodePictogramEscapes(), c.decoded);
    }
    // Codes outside the six decoded ranges stay double-byte characters.
    const std::string outside = "\xF7\x40\xF9\x9F\x82\xA0"
                                "a";
    EXPECT_BYTES(KelTextString(outside).EncodePictogramEscapes(), outside);
    // A pictogram, text, then the same page again: two segments.
    const std::string split = "\xF9\x41"
                              "a\xF9\x42";
    EXPECT_BYTES(KelTextString(split).EncodePictogramEscapes(), "\x1B$G!\x0F"
                                                                "a\x1B$G\"\x0F");
}

TEST_F(TextStringTest, EncodingIsACopyOutsideThePellinorEdition)
{
    const std::string decoded = "\xF9\x41\xF7\x41";
    // These codes would turn into G and E segments in the Pellinor edition, so an unchanged result
    // shows that the edition is consulted.
    for (std::int32_t edition :
         {kKelEditionArvo, kKelEditionZandrel, kKelEditionChinese, kKelEditionKorean}) {
        registry->SetEdition(edition);
        EXPECT_BYTES(KelTextString(decoded).EncodePictogramEscapes(), decoded) << edition;
    }
}

TEST_F(TextStringTest, EmojiNotationRoundTrips)
{
    // The six digits are the bytes of the escape without ESC and SI: 24 is the dollar sign, 47 the
    // letter G and 21 the code within the page.
    EXPECT_EQ(KelTextString(kPictogramG21).ToEmojiNotation(), "EMOJI:0x244721");
    const std::string notation = "EMOJI:0x244721";
    EXPECT_BYTES(KelTextString(notation).FromEmojiNotation(), kPictogramG21);

    struct Case {
        const char* name;
        std::string notation;
        std::string text;
    };
    // A value starting with 24 is read as a page and a code, and one starting with 00 as a
    // double-byte code. A marker without six digits behind it is removed but its digits stay. In
    // the last case the lead byte 82 takes the E as its second byte, so no marker is left to find.
    const Case cases[] = {
        {"ARVO code", "EMOJI:0x00F640", "\xF6\x40"},
        {"ZANDREL code", "aEMOJI:0x00F9FCb",
         "a\xF9\xFC"
         "b"},
        {"lower-case digits", "EMOJI:0x2447ff", "\x1B$G\xFF\x0F"},
        {"a value with no meaning gives nothing", "xEMOJI:0x000041y", "xy"},
        {"an unknown page gives nothing", "EMOJI:0x244121", ""},
        {"a marker too short to hold a code", "abEMOJI:0x24", "ab24"},
        {"two markers", "EMOJI:0x244721EMOJI:0x244522", "\x1B$G!\x0F\x1B$E\"\x0F"},
        {"a marker inside a double-byte character is text",
         "\x82"
         "EMOJI:0x244721",
         "\x82"
         "EMOJI:0x244721"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_BYTES(KelTextString(c.notation).FromEmojiNotation(), c.text);
    }

    // Shift segments, user-font and undefined characters.
    const std::string mixed = "\x0E!\x0F\x87\x9F\x85\x40\xF6\x40\x82\xA0";
    // The shift segment becomes 0x000E21, with SO in the place of a page. The codes 87 9F and 85
    // 40 have no notation and disappear, while the ordinary character 82 A0 passes through.
    EXPECT_EQ(KelTextString(mixed).ToEmojiNotation(), "EMOJI:0x000E21EMOJI:0x00F640\x82\xA0");

    // Six characters do follow the marker, but G is no hex digit, which is an error and not text
    // to be kept.
    const std::string bad = "EMOJI:0x24G721";
    EXPECT_THROW(KelTextString(bad).FromEmojiNotation(), KelUserException);

    registry->SetEdition(kKelEditionGeneric);
    EXPECT_EQ(KelTextString(notation).FromEmojiNotation(), notation);
    EXPECT_EQ(KelTextString(kPictogramG21).ToEmojiNotation(), kPictogramG21);
}

TEST_F(TextStringTest, AppendJoinsSegmentsOfOnePage)
{
    struct Case {
        const char* name;
        std::string text;
        std::string other;
        std::string joined;
    };
    // Joining removes the SI of the first text and the ESC $ G of the second when the pages match.
    // If the first segment is still open there is no SI to remove, and its last code must survive.
    const Case cases[] = {
        {"same page", kPictogramG21, "\x1B$G\"\x0F", "\x1B$G!\"\x0F"},
        {"different pages", kPictogramG21, "\x1B$E\"\x0F", "\x1B$G!\x0F\x1B$E\"\x0F"},
        {"text between", kPictogramG21 + "a", "\x1B$G\"\x0F",
         "\x1B$G!\x0F"
         "a\x1B$G\"\x0F"},
        {"an open segment loses no byte", "\x1B$G!", "\x1B$G\"\x0F", "\x1B$G!\"\x0F"},
        {"empty text", "", "\x1B$G\"\x0F", "\x1B$G\"\x0F"},
        {"other too short for a page", kPictogramG21, "\x1B$", "\x1B$G!\x0F\x1B$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text needs a variable that can be written to, because Append changes the bound
        // string itself as well as returning the result.
        std::string bound = c.text;
        KelTextString text(bound);
        EXPECT_BYTES(text.Append(c.other), c.joined);
        EXPECT_BYTES(bound, c.joined);
    }
    // Without pictograms the two segments are just bytes, so they are put one behind the other
    // unmerged.
    registry->SetEdition(kKelEditionGeneric);
    std::string plain = kPictogramG21;
    KelTextString(plain).Append("\x1B$G\"\x0F");
    EXPECT_BYTES(plain, "\x1B$G!\x0F\x1B$G\"\x0F");

    // An object built on a const string has nothing it may write to, so Append throws instead of
    // changing it.
    const std::string readOnly = "a";
    KelTextString bound(readOnly);
    EXPECT_THROW(bound.Append("b"), std::logic_error);
}

TEST_F(TextStringTest, LeftAndMidCutByOutputCost)
{
    // Each of the two pictograms costs 2 and the letter costs 1, which makes 5 in all; ESC, the
    // page and SI cost nothing.
    const std::string text = "\x1B$G!\"\x0F"
                             "a";
    KelTextString s(text);
    // A limit of 3 has room for one pictogram, as the second would bring the cost to 4. Left
    // closes the cut segment with SI, and Mid with the same limit opens a new one, so both halves
    // are complete text.
    EXPECT_BYTES(s.Left(3), kPictogramG21);
    EXPECT_BYTES(s.Mid(3), "\x1B$G\"\x0F"
                           "a");
    EXPECT_BYTES(s.Left(4), "\x1B$G!\"\x0F");
    EXPECT_BYTES(s.Left(5), text);
    EXPECT_BYTES(s.Left(0), "");
    EXPECT_BYTES(s.Mid(100), "");
    EXPECT_BYTES(s.Left(-1), "");

    // A double-byte character costs 2 and is never cut.
    const std::string kana = "a\x82\xA0"
                             "b";
    // The letter costs 1 and the kana would bring the total to 3, so Left stops before it and Mid
    // starts with it.
    EXPECT_BYTES(KelTextString(kana).Left(2), "a");
    EXPECT_BYTES(KelTextString(kana).Mid(2), "\x82\xA0"
                                             "b");

    // Two ARVO pictograms take one byte in the content.
    registry->SetEdition(kKelEditionArvo);
    const std::string arvo = "\xF7\xAA\xF7\xAB\xF7\xAC";
    // The limit of 2 holds two of these codes in the ARVO edition but only one in the ZANDREL
    // edition, so the cost belongs to the edition and not to the bytes.
    EXPECT_BYTES(KelTextString(arvo).Left(2), "\xF7\xAA\xF7\xAB");
    registry->SetEdition(kKelEditionZandrel);
    EXPECT_BYTES(KelTextString(arvo).Left(2), "\xF7\xAA");

    // Plain editions cut bytes.
    registry->SetEdition(kKelEditionGeneric);
    // The cut may fall inside the escape here: three bytes are ESC, $ and G, and the rest starts
    // with the codes.
    EXPECT_BYTES(KelTextString(text).Left(3), "\x1B$G");
    EXPECT_BYTES(KelTextString(text).Mid(3), "!\"\x0F"
                                             "a");
}

TEST_F(TextStringTest, LengthsAndCounts)
{
    const std::string letters = "ab\t\n\x82\xA0";
    // Tab and line feed are not counted, and the two bytes of the kana count as one: a, b and the
    // kana make 3.
    EXPECT_EQ(KelTextString(letters).CountChars(), 3);
    const std::string segment = "\x1B\x24\x47\x21\x21\x0F";
    // The same six bytes have three sizes: 4 as output, 2 as characters and 6 as stored bytes.
    EXPECT_EQ(KelTextString(segment).GetOutputLength(), 4);
    EXPECT_EQ(KelTextString(segment).CountChars(), 2);
    EXPECT_EQ(KelTextString(segment).GetLength(), 6);
    // The explicit length puts a NUL inside the string. The measured text ends there, so Right(5)
    // asks for more than the two bytes left and gets both.
    const std::string withNul("ab\0cd", 5);
    EXPECT_EQ(KelTextString(withNul).GetLength(), 2);
    EXPECT_EQ(KelTextString(withNul).Right(5), "ab");
    EXPECT_EQ(KelTextString(letters).Right(2), "\x82\xA0");
    EXPECT_EQ(KelTextString(letters).Right(0), "");

    registry->SetEdition(kKelEditionKorean);
    // Escapes mean nothing in this edition, so the output length falls back to the byte length.
    EXPECT_EQ(KelTextString(segment).GetOutputLength(), 6);
    const std::string hangul = "\xB0\xA1\xB0\xA2\t";
    EXPECT_EQ(KelTextString(hangul).CountChars(), 2);
}

TEST_F(TextStringTest, ParseAndJoinChars)
{
    const std::string text = "a\x82\xA0\x1B$G!\"\x0F\x0E"
                             "b\x0F";
    const std::vector<KelTextChar> chars = KelTextString(text).ParseChars();
    // The first member is the page, made of the bytes 24 and 47 for page G, 14 (SO) for a shift
    // segment and 0 for ordinary text. The second is the code, with both bytes for a double-byte
    // character.
    const std::vector<KelTextChar> expected = {
        {0, 'a'}, {0, 0x82A0}, {0x2447, '!'}, {0x2447, '"'}, {14, 'b'},
    };
    EXPECT_EQ(chars, expected);
    // A shift segment straight after an escape segment opens with SO alone, which the walk reads alike.
    const std::string joined = KelTextString::JoinChars(chars, 0, 5);
    EXPECT_BYTES(joined, "a\x82\xA0\x1B$G!\"\x0E"
                         "b\x0F");
    EXPECT_EQ(KelTextString(joined).ParseChars(), expected);
    // The range is half open, so 3 to 5 takes the last two characters. Starting in the middle of a
    // segment writes the page's opening again.
    EXPECT_BYTES(KelTextString::JoinChars(chars, 3, 5), "\x1B$G\"\x0E"
                                                        "b\x0F");
    EXPECT_BYTES(KelTextString::JoinChars(chars, 1, 2), "\x82\xA0");
    // Bounds outside the list are pulled in to it, and a start behind the end gives empty text.
    EXPECT_BYTES(KelTextString::JoinChars(chars, -3, 99), joined);
    EXPECT_BYTES(KelTextString::JoinChars(chars, 4, 2), "");
    // A code of 0 is skipped together with its page, so no empty segment is written.
    EXPECT_BYTES(KelTextString::JoinChars({{0x2447, 0}, {0, 'x'}}, 0, 2), "x");
}

TEST_F(TextStringTest, SplitCharsAndControlNotation)
{
    const std::string text = "a\t\x1B$G!\x0F\x87\x9F\x85\x40\xF6\x40\x82\xA0\n";
    // Control characters get no piece of their own. A pictogram shows as [G], a code from the
    // user-font rows as [U], and an undefined code as the underscore marker of the string table.
    EXPECT_EQ(KelTextString(text).SplitChars(),
              (std::vector<std::string>{"a", "[G]", "[U]", "_", "[G]", "\x82\xA0"}));
    EXPECT_EQ(KelTextString(text).ToControlNotation(), "a[HT][G][U]_[G]\x82\xA0[LF]");
    registry->SetStringLanguage(KelLanguage::Japanese);
    // The undefined marker in the system code page.
    EXPECT_EQ(KelTextString(text).SplitChars()[3], "\x81\xAC");

    // F6 40 is an ordinary double-byte character in this edition, so it is passed on whole where
    // the Pellinor edition gave [G].
    registry->SetEdition(kKelEditionChinese);
    const std::string chinese = "\xC4\xE3\t\xF6\x40"
                                "a\n";
    EXPECT_EQ(KelTextString(chinese).SplitChars(), (std::vector<std::string>{"\xC4\xE3", "\xF6\x40", "a"}));
    EXPECT_EQ(KelTextString(chinese).ToControlNotation(), "\xC4\xE3[HT]\xF6\x40"
                                                          "a[LF]");
}

TEST_F(TextStringTest, CleaningCopies)
{
    const std::string text = "a\r\n\"b\"\tc\n";
    KelTextString s(text);
    // A CR is put before each LF without looking at what stands there already, so CR LF becomes CR
    // CR LF.
    EXPECT_EQ(s.ToCrLf(), "a\r\r\n\"b\"\tc\r\n");
    EXPECT_EQ(s.RemoveTabs(), "a\r\n\"b\"c\n");
    // This one also takes out the tab, not just CR and LF.
    EXPECT_EQ(s.RemoveLineBreaks(), "a\"b\"c");
    // Quotes are doubled and CR is dropped, while LF and the tab stay; the surrounding quotes are
    // not added here.
    EXPECT_EQ(s.EscapeForCsv(), "a\n\"\"b\"\"\tc\n");

    const std::string pictograms = "\x87\x9F\x1B$G!\x0F\x0E!\x0F\x85\x40\xF6\x40\xF9\x60\x82\xA0z";
    // Of all these codes just 87 9F is exchanged, for the full-width space 81 40. The segments and
    // the codes 85 40, F6 40 and F9 60 stay as they are.
    EXPECT_BYTES(KelTextString(pictograms).ReplaceUndefinedChars(),
                 "\x81\x40\x1B$G!\x0F\x0E!\x0F\x85\x40\xF6\x40\xF9\x60\x82\xA0z");
    EXPECT_BYTES(KelTextString(pictograms).RemovePictograms(), "\x82\xA0z");

    // In a plain edition these codes are ordinary characters.
    registry->SetEdition(kKelEditionKorean);
    EXPECT_BYTES(KelTextString(pictograms).RemovePictograms(), pictograms);
    EXPECT_BYTES(KelTextString(pictograms).ReplaceUndefinedChars(), pictograms);
}

TEST_F(TextStringTest, Utf8FormsOfPictogramsAndUserFontCharacters)
{
    struct Case {
        const char* name;
        std::string text;
        std::string utf8;
    };
    // Pages G, E, F, O, P and Q start at U+E000, E100, E200, E300, E400 and E500, with the code
    // less 20 added. User-font codes count on from U+F100: the first row has 94 codes, so the
    // second starts at U+F15E and ends at U+F1BB. A control byte on a page gives U+FFFD, and a
    // lone lead byte the middle dot U+30FB.
    const Case cases[] = {
        {"page G", "\x1B$G!\x0F", "\xEE\x80\x81"},
        {"pages E F O P Q", "\x1B$E!\x0F\x1B$F!\x0F\x1B$O!\x0F\x1B$P!\x0F\x1B$Q!\x0F",
         "\xEE\x84\x81\xEE\x88\x81\xEE\x8C\x81\xEE\x90\x81\xEE\x94\x81"},
        {"first user-font code", "\x87\x9F", "\xEF\x84\x80"},
        {"second row", "\x88\x40", "\xEF\x85\x9E"},
        {"last user-font code", "\x88\x9E", "\xEF\x86\xBB"},
        {"the code before the rows", "\x87\x9E", std::string(1, '\0')},
        {"ARVO and ZANDREL codes are dropped",
         "a\xF6\x40\xF9\x60"
         "b",
         "ab"},
        {"text around",
         "\x82\xA0\x1B$G!\x0F"
         "a",
         "\xE3\x81\x82\xEE\x80\x81"
         "a"},
        {"shift segment bytes as characters",
         "\x0E"
         "AB\x0F",
         "AB"},
        {"ESC and another byte go", "\x1B(b", "b"},
        {"unknown letter stays", "\x1B$Zb", "Zb"},
        {"control byte of page G", "\x1B$G\x05\x0F", "\xEF\xBF\xBD"},
        {"truncated escape", "a\x1B$", "a"},
        {"truncated double-byte character", "a\x82", "a\xE3\x83\xBB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_BYTES(KelTextString(c.text).ToUtf8WithPictograms(), c.utf8);
    }
    const std::string kana = "\x82\xA0\x1B$G!\x0F";
    // The result is UTF-8 despite the method's name, and unlike the pictogram form it leaves the
    // escape segment as it was.
    EXPECT_BYTES(KelTextString(kana).ToUtf16Buffer(), "\xE3\x81\x82\x1B$G!\x0F");

    // The buffer forms replace what the buffer held and leave the position at 0.
    KelByteBuffer buffer;
    buffer.WriteString("old contents");
    KelTextString(kana).ToUtf8WithPictograms(buffer);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize()),
              "\xE3\x81\x82\xEE\x80\x81");
    EXPECT_EQ(buffer.GetPosition(), 0);
    KelTextString(kana).ToUtf16Buffer(buffer);
    // Three bytes for the kana and five for the untouched segment.
    EXPECT_EQ(buffer.GetSize(), 8);
    const std::string empty;
    // Empty text must still clear the buffer, or the eight bytes from before would remain.
    KelTextString(empty).ToUtf16Buffer(buffer);
    EXPECT_EQ(buffer.GetSize(), 0);
    CodePointToUtf8Buffer(buffer, 0xE9);
    EXPECT_EQ(buffer.GetSize(), 2);
    DoubleByteCharToUtf8Buffer(0x82A0, buffer);
    EXPECT_EQ(buffer.GetSize(), 3);
    SingleByteCharToUtf8Buffer('a', buffer);
    EXPECT_EQ(buffer.GetSize(), 1);
}

TEST_F(TextStringTest, SingleCharacterConversions)
{
    struct Case {
        std::uint16_t sjis;
        std::uint16_t jis;
    };
    // For 0xF040 the lead byte is 47 places along, at two rows each, so the row is 21 + 5E = 7F.
    // The arithmetic simply goes on past row 7E, the last one JIS has.
    const Case cases[] = {
        {0x8140, 0x2121}, {0x829F, 0x2421}, {0x889F, 0x3021}, {0x9FFC, 0x5E7E},
        {0xE040, 0x5F21}, {0xEAA4, 0x7426}, {0x879F, 0x2E21}, {0x889E, 0x2F7E},
        {0xF040, 0x7F21}, {0xFC4B, 0x972C}, {0xFCFC, 0x987E},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SjisToJis(c.sjis), c.jis) << std::hex << c.sjis;
    }
    std::string buffer = "old";
    // The first code point that needs three bytes; the old contents must be gone afterwards.
    CodePointToUtf8Buffer(buffer, 0x800);
    EXPECT_BYTES(buffer, "\xE0\xA0\x80");
    DoubleByteCharToUtf8Buffer(0x82A0, buffer);
    EXPECT_BYTES(buffer, "\xE3\x81\x82");
    // The byte B1 is half-width katakana U+FF71 under the Japanese code page. The generic edition
    // below reads single bytes by code page 1252, where E9 is U+00E9.
    SingleByteCharToUtf8Buffer(0xB1, buffer);
    EXPECT_BYTES(buffer, "\xEF\xBD\xB1");
    registry->SetEdition(kKelEditionGeneric);
    SingleByteCharToUtf8Buffer(0xE9, buffer);
    EXPECT_BYTES(buffer, "\xC3\xA9");
}

TEST_F(TextStringTest, RangesAndPageTable)
{
    // The user-font rows run from 879F to 889E, so their neighbours matter: 879E is undefined, and
    // 889F is already an ordinary kanji.
    EXPECT_TRUE(KelIsUserFontCode(0x879F));
    EXPECT_FALSE(KelIsUndefinedCode(0x879F));
    EXPECT_TRUE(KelIsUndefinedCode(0x879E));
    EXPECT_TRUE(KelIsUndefinedCode(0xEFEE));
    EXPECT_FALSE(KelIsUndefinedCode(0x889F));
    EXPECT_EQ(KelPellinorPageOfCode(0xF941), KelTextEscapePage('G'));
    EXPECT_EQ(KelPellinorPageOfCode(0xFBFE), KelTextEscapePage('Q'));
    // F99F lies in the gap between page G, which ends at F99E, and page O, which starts at F9A1.
    EXPECT_EQ(KelPellinorPageOfCode(0xF99F), 0);
    EXPECT_EQ(KelPellinorDecodedCode(KelTextEscapePage('P'), 0x21), 0xFB41);
    EXPECT_EQ(KelPellinorPrivateUseCode(KelTextEscapePage('Q'), 0x21), 0xE501u);
    // Shift segments have no private use range, and 0 says so.
    EXPECT_EQ(KelPellinorPrivateUseCode(kKelTextPageShift, 0x21), 0u);
}

TEST_F(TextStringTest, MalformedTextsNeverOverrun)
{
    // Every operation over every text of up to three bytes from a set of awkward bytes.
    const char awkward[] = {'\x1B', '$',    'G',    '\x0E', '\x0F', '\x82',
                            '\xA0', '\xF9', '\x41', '\0',   '\n',   '"'};
    std::vector<std::string> texts = {""};
    for (int length = 1; length <= 3; ++length) {
        std::vector<std::string> longer;
        for (const std::string& t : texts) {
            // The list also holds the shorter texts, so only those of the previous length are
            // extended; otherwise texts would appear twice. The new ones gather in a second vector
            // because growing the list would invalidate the loop over it. The result is 1 + 12 +
            // 144 + 1728 = 1885 texts.
            if (static_cast<int>(t.size()) == length - 1) {
                for (char c : awkward) {
                    longer.push_back(t + c);
                }
            }
        }
        texts.insert(texts.end(), longer.begin(), longer.end());
    }
    for (std::int32_t edition : {kKelEditionPellinor, kKelEditionArvo, kKelEditionGeneric}) {
        registry->SetEdition(edition);
        for (const std::string& t : texts) {
            // Append at the end of the loop writes into this copy, so the list itself stays the
            // same for the next edition.
            std::string bound = t;
            KelTextString s(bound);
            std::string left, right;
            s.SplitAtByteCount(2, left, right);
            s.Left(1);
            s.Mid(1);
            s.Right(2);
            s.CountChars();
            s.GetOutputLength();
            s.DecodePictogramEscapes();
            s.EncodePictogramEscapes();
            s.ReplaceUndefinedChars();
            s.RemovePictograms();
            s.SplitChars();
            s.ToControlNotation();
            s.ToUtf8WithPictograms();
            s.ToUtf16Buffer();
            s.EscapeForCsv();
            // None of the awkward bytes can spell a marker, so each marker here was written by the
            // conversion itself and has to be readable again.
            const std::string notation = s.ToEmojiNotation();
            EXPECT_NO_THROW(KelTextString(notation).FromEmojiNotation());
            s.Append(t);
        }
    }
}
