// Where a text splits at the caret of the Text Split dialog's edit, in the plain and the pictogram
// editions.
#include "core/KelEdition.h"
#include "core/KelTextString.h"
#include "editors/page/dialogs/rules/KelTextSplitRules.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelHexText.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* name;
    std::string text;
    long position;
    std::string first;
    std::string second;
};

// Takes the split as a function pointer, so one table form serves both edits. The parts are
// compared through KelHexText because many of them hold double-byte characters, escape sequences
// or tabs, and the trace names the table row that failed.
void ExpectSplits(const std::vector<SplitCase>& cases, KelTextSplitParts (*split)(const std::string&, long))
{
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const KelTextSplitParts parts = split(c.text, c.position);
        EXPECT_EQ(KelHexText(parts.first), KelHexText(c.first));
        EXPECT_EQ(KelHexText(parts.second), KelHexText(c.second));
    }
}

KelTextSplitParts AtPlain(const std::string& text, long position)
{
    return KelSplitAtPlainEditPosition(text, position);
}

// Brings the glyph rule, which counts in int, to the signature ExpectSplits takes; the positions
// in the tables are small enough for the cast.
KelTextSplitParts AtGlyph(const std::string& text, long position)
{
    return KelSplitAtGlyphEditPosition(text, static_cast<int>(position));
}

} // namespace

TEST(TextSplitRules, PlainEditionsSplitAtTheBytePrefixOfTheCaret)
{
    // The split functions take no edition argument, so the edition has to be set through this
    // scope before the first split.
    KelEditionScope edition(kKelEditionGeneric);
    // Positions outside the text are clamped: 99 acts as 5 and -3 as 0. In each row the two parts
    // joined give the text back.
    ExpectSplits({{"inside", "Hello", 2, "He", "llo"},
                  {"at the start", "Hello", 0, "", "Hello"},
                  {"at the end", "Hello", 5, "Hello", ""},
                  {"past the end", "Hello", 99, "Hello", ""},
                  {"before the start", "Hello", -3, "", "Hello"},
                  {"a tab is a character of the edit", "\tAB", 1, "\t", "AB"}},
                 AtPlain);
}

TEST(TextSplitRules, KoreanDoubleByteCharactersAreOneCharacterOfThePlainEdit)
{
    KelEditionScope edition(kKelEditionKorean);
    const std::string hangul = "\xC7\xD1\xB1\xDB"; // two syllables
    const KelPlainEditText shown = KelPlainEditTextOf(hangul + "A");
    // The literal is broken before "A" because A is a hex digit and would otherwise be read into
    // the escape \x80.
    EXPECT_EQ(shown.utf8, "\xED\x95\x9C\xEA\xB8\x80"
                          "A");
    // One byte offset per shown character, then the length of the text: the syllables start at 0
    // and 2, "A" at 4, and 5 is the end. A caret at 1 therefore splits at byte 2, after
    // "\xC7\xD1".
    EXPECT_EQ(shown.starts, (std::vector<std::size_t>{0, 2, 4, 5}));
    ExpectSplits({{"after the first syllable", hangul + "A", 1, "\xC7\xD1",
                   "\xB1\xDB"
                   "A"},
                  {"after both", hangul + "A", 2, hangul, "A"},
                  {"a lead byte without its trail", "A\xC7", 1, "A", "\xC7"}},
                 AtPlain);
}

TEST(TextSplitRules, AByteTheCodePageCannotShowKeepsItsPlaceInThePlainEdit)
{
    KelEditionScope edition(kKelEditionGeneric);
    const std::string text = "a\x81"
                             "b";
    const KelPlainEditText shown = KelPlainEditTextOf(text);
    // Three characters of one byte each. If the byte 0x81 were left out of the shown text, the
    // caret at 2 would stand after "b" instead of before it.
    EXPECT_EQ(shown.starts, (std::vector<std::size_t>{0, 1, 2, 3}));
    ExpectSplits({{"after the byte", text, 2, "a\x81", "b"}}, AtPlain);
}

TEST(TextSplitRules, GlyphEditionsCountDoubleBytesAndPictogramsTwo)
{
    KelEditionScope edition(kKelEditionPellinor);
    const std::string a = "\x82\xA0"; // hiragana a
    const std::string i = "\x82\xA2"; // hiragana i
    // In the cut pictogram row, "A" counts one and the first pictogram two, so position 3 falls
    // inside the escape segment. The first part gets a closing \x0F and the second a new \x1B$G,
    // so that each part is complete by itself.
    ExpectSplits({{"single bytes", "ABCD", 2, "AB", "CD"},
                  {"Japanese", a + i + "B", 2, a, i + "B"},
                  {"after Japanese", a + i + "B", 4, a + i, "B"},
                  {"a pictogram segment cut in two",
                   "A\x1B$G!\"\x0F"
                   "B",
                   3, "A\x1B$G!\x0F",
                   "\x1B$G\"\x0F"
                   "B"},
                  {"at the start", a + i, 0, "", a + i},
                  {"at the end", a + i, 4, a + i, ""}},
                 AtGlyph);
}

TEST(TextSplitRules, TheGlyphEditsPositionMapsOntoTheWholeText)
{
    KelEditionScope edition(kKelEditionPellinor);
    // The edit holds no tabs and ends after the first line feed; the parts still hold the whole text.
    ExpectSplits({{"leading tabs, caret at the start", "\t\tAB", 0, "", "\t\tAB"},
                  {"leading tabs, caret inside", "\t\tAB", 1, "\t\tA", "B"},
                  {"a tab at the caret", "A\tB", 1, "A", "\tB"},
                  {"trailing tabs, caret at the end", "AB\t", 2, "AB\t", ""},
                  {"before a line feed", "AB\nCD", 2, "AB", "\nCD"},
                  {"at the end of the first line", "AB\nCD", 3, "AB\nCD", ""}},
                 AtGlyph);
}

TEST(TextSplitRules, ArvoPictogramsOfOneContentByteAreTwoBytesOfTheEdit)
{
    KelEditionScope edition(kKelEditionArvo);
    const std::string pictogram = "\xF7\xAA";
    // Left of the edit's position would take one character more: this pictogram costs one byte there.
    const std::string text = pictogram + "BC";
    EXPECT_EQ(KelHexText(KelTextString(text).Left(2)), KelHexText(pictogram + "B"));
    // Position 2 is just after the pictogram. A split built on Left(2) would move "B" into the
    // first part.
    ExpectSplits({{"after the pictogram", pictogram + "BC", 2, pictogram, "BC"}}, AtGlyph);
}
