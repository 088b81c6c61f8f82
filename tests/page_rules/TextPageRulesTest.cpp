// The text pages' limits: font sizes by the display and the width mode, the width field's range and the
// leave check, the 128-byte text, and the user characters at other font sizes.
#include "pages/rules/KelTextPageRules.h"

#include "core/KelEdition.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

namespace {

// Checks the text pages' limits by calling the rule functions directly, mostly with tables of
// cases. Font sizes and block widths limit each other: one group finds the largest font for a
// width, another the widths a font allows, and the leave check applies the latter to a finished
// block. The sign of the stored width selects the mode. Later tests cover text length in bytes,
// the replacement of user characters, and alignments that must stay in step with the lines of a
// text.
TEST(TextPageRules, FontSizesAreEvenWithinTwoTo254)
{
    // Odd sizes go down to the even one below, 13 to 12, but nothing goes under 2, so 1 and 0 both
    // come up to it.
    EXPECT_EQ(KelEvenFontSize(13), 12);
    EXPECT_EQ(KelEvenFontSize(1), 2);
    EXPECT_EQ(KelEvenFontSize(0), 2);
    EXPECT_EQ(KelLargestFontSizeFor(121), 120);
    EXPECT_EQ(KelLargestFontSizeFor(400), 254);
    EXPECT_EQ(KelLargestFontSizeFor(0), 2);
    const KelNumberRange range = KelFontSizeRange(120);
    EXPECT_EQ(range.minimum, 2);
    EXPECT_EQ(range.maximum, 120);
    EXPECT_EQ(range.textLimit, 3);
}

TEST(TextPageRules, LargestFontSizeByTheWidthMode)
{
    struct Case {
        KelWidthMode mode;
        int displayWidth;
        int width;
        int largest;
    };
    // Layout-fixed takes the display width, standard the block width (51 gives 50), and subtracted
    // what is left of the display: 120 - 30 is 90. Each result is then made even and kept within 2
    // to 254.
    const Case cases[] = {
        {KelWidthMode::LayoutFixed, 120, 0, 120}, {KelWidthMode::Standard, 120, 51, 50},
        {KelWidthMode::Standard, 120, 400, 254},  {KelWidthMode::Subtracted, 120, 30, 90},
        {KelWidthMode::Subtracted, 120, 120, 2}, // equal: 1 left, which gives the smallest size
        {KelWidthMode::Subtracted, 120, 200, 2}, // no room at all: 2 .. 2, never an inverted range
        {KelWidthMode::Standard, 120, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << c.width);
        EXPECT_EQ(KelLargestFontSizeByWidth(c.mode, c.displayWidth, c.width), c.largest);
    }
}

TEST(TextPageRules, WidthModesAndTheirRanges)
{
    // A negative stored width means subtracted, 0 layout-fixed and a positive one standard. The
    // field shows the width without its sign, so -30 appears as 30 and KelBlockWidthOf puts the
    // sign back. For 0 the second argument is shown instead.
    EXPECT_EQ(KelWidthModeOf(-30), KelWidthMode::Subtracted);
    EXPECT_EQ(KelWidthShown(-30, 16), 30);
    EXPECT_EQ(KelWidthModeOf(0), KelWidthMode::LayoutFixed);
    EXPECT_EQ(KelWidthShown(0, 16), 16);
    EXPECT_EQ(KelWidthModeOf(51), KelWidthMode::Standard);
    EXPECT_EQ(KelBlockWidthOf(KelWidthMode::Subtracted, 30), -30);
    EXPECT_EQ(KelBlockWidthOf(KelWidthMode::LayoutFixed, 30), 0);

    struct Case {
        KelWidthMode mode;
        int smallest;
        int displayWidth;
        std::int32_t minimum, maximum;
    };
    // In subtracted mode the font must still fit beside the width: 120 - 16 leaves at most 104. A
    // font of 130 on a display of 120 would make that negative, so the range closes to 1 .. 1.
    const Case cases[] = {
        {KelWidthMode::LayoutFixed, 16, 120, 0, 0},
        {KelWidthMode::Standard, 16, 120, 16, 2047},
        {KelWidthMode::Subtracted, 16, 120, 1, 104},
        {KelWidthMode::Subtracted, 130, 120, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        const KelNumberRange range = KelWidthRange(c.mode, c.smallest, c.smallest, c.displayWidth);
        EXPECT_EQ(range.minimum, c.minimum);
        EXPECT_EQ(range.maximum, c.maximum);
        EXPECT_LE(range.minimum, range.maximum);
    }

    EXPECT_FALSE(KelBlockWidthFits(KelWidthMode::LayoutFixed, 130, 120, 0));
    EXPECT_TRUE(KelBlockWidthFits(KelWidthMode::LayoutFixed, 16, 120, 0));
    // 104 + 16 fills the display of 120 exactly and fits; 105 is one too many.
    EXPECT_TRUE(KelBlockWidthFits(KelWidthMode::Subtracted, 16, 120, 104));
    EXPECT_FALSE(KelBlockWidthFits(KelWidthMode::Subtracted, 16, 120, 105));
    // The narrowest font counts as 12.
    EXPECT_FALSE(KelBlockWidthFits(KelWidthMode::Subtracted, 2, 120, 110));
    // In standard mode neither the font of 300 nor the display of 120 makes this width fail.
    EXPECT_TRUE(KelBlockWidthFits(KelWidthMode::Standard, 300, 120, 16));
}

TEST(TextPageRules, TextLengthPaletteAndUserCharacters)
{
    KelTestRegistry registry;
    registry.Get().SetEdition(kKelEditionZandrel);
    // Each of these characters takes two bytes, so 64 of them fill the limit of 128 just as 128
    // single letters do; the limit counts bytes, not characters.
    const std::string fullWidth = "\x82\xa0";
    std::string text64;
    for (int i = 0; i < 64; ++i) {
        text64 += fullWidth;
    }
    EXPECT_TRUE(KelTextFits(text64));
    EXPECT_FALSE(KelTextFits(text64 + fullWidth));
    EXPECT_TRUE(KelTextFits(std::string(128, 'a')));
    EXPECT_FALSE(KelTextFits(std::string(129, 'a')));

    for (std::int32_t edition : {kKelEditionGeneric, kKelEditionKorean, kKelEditionChinese}) {
        EXPECT_FALSE(KelEditionHasGlyphPalette(edition));
    }
    for (std::int32_t edition : {kKelEditionArvo, kKelEditionPellinor, kKelEditionZandrel}) {
        EXPECT_TRUE(KelEditionHasGlyphPalette(edition));
    }
    EXPECT_EQ(KelGlyphPaletteMode(12), 0);
    EXPECT_EQ(KelGlyphPaletteMode(13), 0);
    EXPECT_EQ(KelGlyphPaletteMode(16), 2);

    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // escape before it.
    const std::string user = "A\x87\xa0"
                             "B";
    // At size 16 the two-byte user character gives way to another two-byte one, so the length
    // stays the same. Size 12, or the generic edition at 16, leaves the text alone.
    EXPECT_EQ(KelTextForFontSize(user, 16, kKelEditionZandrel), "A\x81\x40"
                                                                "B");
    EXPECT_EQ(KelTextForFontSize(user, 12, kKelEditionZandrel), user);
    EXPECT_EQ(KelTextForFontSize(user, 16, kKelEditionGeneric), user);
}

} // namespace

namespace {

TEST(TextPageRules, AlignedLinesTravelAsLeadingTabs)
{
    // The number of leading tabs is the alignment, 0 to 2. Three tabs are beyond that: they are
    // removed and the line gets 0, so joining does not bring them back.
    const KelAlignedLines split = KelSplitAlignedLines("left\n\tcentre\n\t\tright\n\t\t\tthree");
    EXPECT_EQ(split.lines, (std::vector<std::string>{"left", "centre", "right", "three"}));
    EXPECT_EQ(split.alignments, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(KelJoinAlignedLines(split), "left\n\tcentre\n\t\tright\nthree");
    EXPECT_EQ(KelJoinAlignedLines({{"a"}, {1}}), "\ta");
    // Empty text still counts as one line.
    EXPECT_EQ(KelSplitAlignedLines("").lines.size(), 1u);
}

TEST(TextPageRules, ParagraphAlignmentsFollowTheLines)
{
    std::vector<int> alignments = {0, 1, 2};
    KelFollowLineCount(alignments, 5, 3); // Enter twice on the centred line: the caret on line 3
    EXPECT_EQ(alignments, (std::vector<int>{0, 1, 1, 1, 2}));
    KelFollowLineCount(alignments, 3, 1); // the two lines after line 1 joined into it
    EXPECT_EQ(alignments, (std::vector<int>{0, 1, 2}));
    KelFollowLineCount(alignments, 2, 1);
    EXPECT_EQ(alignments, (std::vector<int>{0, 1}));
    // A line count of 0 still leaves one alignment, matching the single line of an empty text.
    KelFollowLineCount(alignments, 0, 0);
    EXPECT_EQ(alignments, (std::vector<int>{0}));
}

} // namespace
