// Where holding the button splits a text: the byte walk over single-byte, double-byte, user-font and
// escaped characters, the parts it gives, and the wipe sequence divided with them.
#include "editors/page/model/KelTextSplitScan.h"

#include <gtest/gtest.h>

namespace {

// In Shift-JIS the bytes from 0xA0 to 0xDF lie between the two lead ranges and stand alone. The
// walk calls this to learn whether the next byte belongs to the same character.
bool ShiftJisLead(std::uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The two cells differ in width, 12 against 16, so a character measured with the wrong font gives
// a wrong advance. In horizontal text a single byte takes half a cell, 6 pixels.
constexpr KelSize kCell{12, 12};
constexpr KelSize kUserCell{16, 14};

TEST(TextSplitScan, TheThirdCharacterOfASingleByteTextSplitsItThirteenPixelsOn)
{
    // The third character covers pixels 12 to 17, so these six offsets must give the same split.
    // The advance is where that character starts, 12, plus 1.
    for (int offset = 12; offset <= 17; ++offset) {
        SCOPED_TRACE(offset);
        const KelTextSplit split = KelScanTextSplit("ABCDEF", offset, false, kCell, kUserCell, nullptr);
        EXPECT_TRUE(split.IsSplit());
        EXPECT_EQ(split.first, "AB");
        EXPECT_EQ(split.second, "CDEF");
        EXPECT_EQ(split.advance, 2 * 6 + 1);
    }
}

TEST(TextSplitScan, CasesOfTheWalk)
{
    struct Case {
        const char* what;
        std::string text;
        int offset;
        bool vertical;
        std::string first;
        std::string second;
        // Start of the character that opens the second part, plus one; 0 when nothing is split
        // off.
        int advance;
    };
    const std::string esc = "\x1b";
    // Shifted and escaped characters count 12 pixels: in the escape case A ends at 6 and x at 18,
    // so offset 20 falls on y and the advance is 19. In the shift-in case a and b take 24 and C
    // ends at 30, so D opens the second part at 31. Literals are cut before a letter such as B
    // because a hex escape would take it in as another digit.
    const Case cases[] = {
        {"the first character: the first part is empty", "ABCDEF", 3, false, "", "ABCDEF", 1},
        {"past the end: no second part", "ABC", 100, false, "ABC", "", 0},
        {"vertical text counts full cells", "ABCD", 25, true, "AB", "CD", 25},
        {"a double-byte character is a full cell",
         "A\x82\xa0"
         "B",
         10, false, "A",
         "\x82\xa0"
         "B",
         7},
        {"a user-font character counts the user font's cell",
         "\x87\xa0"
         "AB",
         17, false, "\x87\xa0", "AB", 17},
        {"a lead byte as the last byte counts as a single byte", "AB\x82", 13, false, "AB", "\x82", 13},
        {"inside an escape run: closed and opened again",
         "A" + esc +
             "\xf6\x40"
             "xyz\x0f",
         20, false,
         "A" + esc +
             "\xf6\x40"
             "x\x0f",
         esc + "\xf6\x40"
               "yz\x0f",
         19},
        {"on an escape run's first character: the run moves whole",
         "A" + esc +
             "\xf6\x40"
             "xy\x0f",
         8, false, "A",
         esc + "\xf6\x40"
               "xy\x0f",
         7},
        {"an escape without its page ends the walk", "AB" + esc + "\xf6", 40, false, "AB" + esc + "\xf6", "",
         0},
        {"an escape at the very end", "AB" + esc, 40, false, "AB" + esc, "", 0},
        {"after shift-in the split may follow the run",
         "\x0e"
         "ab\x0f"
         "CD",
         30, false,
         "\x0e"
         "ab\x0f"
         "C",
         "D", 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KelTextSplit split =
            KelScanTextSplit(c.text, c.offset, c.vertical, kCell, kUserCell, &ShiftJisLead);
        EXPECT_EQ(split.first, c.first);
        EXPECT_EQ(split.second, c.second);
        EXPECT_EQ(split.advance, c.advance);
    }
}

TEST(TextSplitScan, TheWipeSequenceMovesOnlyTheStepsThatExist)
{
    // The second part's first step becomes 60 in place of the 30 stored there; the steps after it
    // move over unchanged.
    const KelWipeSequenceSplit split = KelSplitWipeSequence({10, 20, 30, 40, 50, 60}, 2, 4);
    EXPECT_EQ(split.first, (std::vector<std::uint32_t>{10, 20}));
    EXPECT_EQ(split.second, (std::vector<std::uint32_t>{60, 40, 50, 60}));

    // The two steps that do exist are dropped as well: the first part is not filled halfway.
    const KelWipeSequenceSplit shortList = KelSplitWipeSequence({10, 20}, 3, 2);
    EXPECT_TRUE(shortList.first.empty());
    EXPECT_TRUE(shortList.second.empty()) << "three characters take more steps than there are";

    const KelWipeSequenceSplit none = KelSplitWipeSequence({}, 2, 2);
    EXPECT_TRUE(none.first.empty());
    EXPECT_TRUE(none.second.empty());
}

} // namespace
