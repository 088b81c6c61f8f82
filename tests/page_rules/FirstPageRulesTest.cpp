// The bounds every first page shares: time bounds that never wrap, the effect minimum that never passes
// the upper bound, coordinate ranges, planes, and the parameter list that keeps each set's number.
#include "pages/rules/KelFirstPageRules.h"

#include "graphics/KelGraphicsTrackParams.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(FirstPageRules, DisplayTimeBoundNeverWraps)
{
    struct Case {
        std::uint32_t timeBase;
        std::uint64_t lifetime;
        std::uint64_t blockStart;
        std::uint32_t bound;
    };
    // The bound is the room left, rounded down to the time base: 2097151 / 20 leaves a remainder
    // of 11, so the bound is 2097140. When lifetime and start together pass the latest time, an
    // unsigned subtraction would wrap, and 0 is expected.
    const Case cases[] = {
        {10, 50000, 2000000, 47150}, // 10 x floor((2097151 - 50000 - 2000000) / 10)
        {1, 0, 0, 0x1FFFFF},           {20, 0, 0, 2097140}, {10, 0x1FFFFF, 0, 0}, // exactly no room
        {10, 16511 * 10, 0x1FFFFF, 0}, // past the latest time: 0, not a wrapped huge bound
        {10, 0x1FFFFF, 0x1FFFFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeBase << " " << c.lifetime << " " << c.blockStart);
        EXPECT_EQ(KelDisplayTimeBound(c.timeBase, c.lifetime, c.blockStart), c.bound);
        const KelNumberRange range = KelDisplayTimeRange(c.timeBase, c.lifetime, c.blockStart);
        EXPECT_EQ(range.minimum, 0);
        EXPECT_EQ(static_cast<std::uint32_t>(range.maximum), c.bound);
    }
    // The bound 47150 has five digits, and the text limit follows it.
    EXPECT_EQ(KelDisplayTimeRange(10, 50000, 2000000).textLimit, 5);
}

TEST(FirstPageRules, AbsoluteTimeShowsZeroFromTheFirstTimePastTheLatest)
{
    // 2000000 + 97151 is exactly 2097151 and is still shown; one more gives 0, not the latest
    // time.
    EXPECT_EQ(KelShownAbsoluteTime(2000000, 97151), 0x1FFFFFu);
    EXPECT_EQ(KelShownAbsoluteTime(2000000, 97152), 0u);
    EXPECT_EQ(KelShownAbsoluteTime(0xFFFFFFFF, 0xFFFFFFFF), 0u);
}

TEST(FirstPageRules, LifetimeRangeFromTheEffectsThatAreOn)
{
    struct Case {
        const char* what;
        std::uint32_t timeBase;
        std::uint64_t absolute;
        std::vector<std::uint32_t> effectTimes;
        std::int32_t lower;
        std::int32_t upper;
    };
    // The minimum is the longest effect, not the sum, rounded up to the time base: 1005 and 300 at
    // 10 give 1010. The upper bound is the smaller of 16511 units and the room left: at 20 ms
    // 16511 x 20 is 330220, while 1005 left at 10 ms gives 1000.
    const Case cases[] = {
        {"fade-in 6010 at 20 ms", 20, 0, {6010}, 6020, 330220},
        {"fade 1234 at 20 ms", 20, 0, {1234, 0}, 1240, 330220},
        {"blink 1005 and 300 at 10 ms", 10, 0, {1005, 300}, 1010, 165110},
        {"no effect", 10, 0, {}, 0, 165110},
        {"near the end", 10, 0x1FFFFF - 1005, {}, 0, 1000},
        {"past the end", 10, 0x1FFFFF + 5, {}, 0, 0},
        {"effect beyond the upper bound: the bound wins", 10, 0x1FFFFF - 1005, {5000}, 1000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t minimum = KelEffectMinimum(c.effectTimes, c.timeBase);
        const KelNumberRange range = KelLifetimeRange(c.timeBase, c.absolute, minimum);
        EXPECT_EQ(range.minimum, c.lower);
        EXPECT_EQ(range.maximum, c.upper);
        EXPECT_LE(range.minimum, range.maximum);
    }
}

TEST(FirstPageRules, LifetimeLimitAndCoordinates)
{
    // The limit itself is allowed: 16511 x 10 is 165110.
    EXPECT_TRUE(KelLifetimeWithinLimit(165110, 10));
    EXPECT_FALSE(KelLifetimeWithinLimit(165111, 10));
    EXPECT_FALSE(KelLifetimeWithinLimit(-1, 10));

    struct Case {
        int system;
        std::int32_t minimum, maximum;
        int textLimit;
    };
    for (const Case& c : {Case{0, -2048, 2047, 4}, Case{1, -2048, 2047, 4}, Case{2, 0, 127, 3}}) {
        SCOPED_TRACE(c.system);
        const KelNumberRange range = KelCoordinateRange(c.system);
        EXPECT_EQ(range.minimum, c.minimum);
        EXPECT_EQ(range.maximum, c.maximum);
        EXPECT_EQ(range.textLimit, c.textLimit);
    }
    EXPECT_TRUE(KelCoordinateFits(0, 500));
    EXPECT_FALSE(KelCoordinateFits(2, 128));
    EXPECT_FALSE(KelCoordinateFits(2, -1));
    EXPECT_TRUE(KelCoordinateFits(2, 127));
    EXPECT_EQ(KelCoordinateFlagsOf(2, 1), 9u);
    // An index of -1, which wx lists use for no selection, counts as 0 for either axis instead of
    // setting stray bits.
    EXPECT_EQ(KelCoordinateFlagsOf(-1, -1), 0u);
    EXPECT_EQ(KelPlaneIndexOf(16), 0);
    EXPECT_EQ(KelPlaneIndexOf(32), 1);
    // A plane of 0 falls to index 1, so converting it back gives 32 and not 0.
    EXPECT_EQ(KelPlaneIndexOf(0), 1);
    EXPECT_EQ(KelPlaneOfIndex(1), 32u);
    EXPECT_EQ(KelPlaneOfIndex(0), 16u);
}

// Holds one set of number 0 at index 0 and the sets 64 to 127 after it, and serves them by number
// as a track would. The array is public so that a test can alter a set before the entries are
// built.
class Sets : public KelGraphicsTrackParams {
public:
    Sets()
    {
        // Index 1 gets 63 + 1 = 64 and the last index gets 127. Index 0 gets 63 for a moment and
        // is set to 0 after the loop; its name stays Set63.
        for (int i = 0; i < kKelParamSetCount; ++i) {
            sets[i].number = static_cast<std::uint8_t>(63 + i);
            sets[i].name = "Set" + std::to_string(63 + i);
        }
        sets[0].number = 0;
    }
    std::int32_t GetStartDelay() const override { return 0; }
    void GetParamType(std::uint8_t number, KelParamType& out) const override
    {
        out = sets[KelParamSetIndex(number)];
    }
    std::array<KelParamType, kKelParamSetCount> sets;
};

TEST(FirstPageRules, ParameterEntriesKeepTheirSetNumbers)
{
    Sets all;
    const std::vector<KelParamEntry> every = KelParamEntries(all);
    // The set with number 0 is not listed, which leaves 64 entries, and entry 0 is set 64. The
    // assertion also protects the index 63 below.
    ASSERT_EQ(every.size(), 64u);
    EXPECT_EQ(every[0].number, 64);
    EXPECT_EQ(every[0].label, "Set64 (40h)");
    EXPECT_EQ(every[63].label, "Set127 (7fh)");
    EXPECT_EQ(KelParamEntryIndex(every, 0x41, 0), 1);

    // A set with a kind byte of 0 is left out; the entries after it keep their own numbers.
    Sets gap;
    gap.sets[KelParamSetIndex(0x41)].number = 0;
    const std::vector<KelParamEntry> entries = KelParamEntries(gap);
    ASSERT_EQ(entries.size(), 63u);
    EXPECT_EQ(entries[1].number, 0x42);
    EXPECT_EQ(KelParamEntryIndex(entries, 0x42, 0), 1);
    // 0x41 is no longer listed, so this 0 is the fallback passed as the last argument and not a
    // position; the next line gets -1 in the same way.
    EXPECT_EQ(KelParamEntryIndex(entries, 0x41, 0), 0);
    EXPECT_EQ(KelParamEntryIndex(entries, 0x41, -1), -1);
    EXPECT_EQ(KelParamEntryIndex(entries, 63, -1), -1);
}

TEST(FirstPageRules, AParameterSetGivesColoursSystemsAndTransparency)
{
    KelParamType set;
    set.textColor = KelColor(0x0000F8);
    set.backgroundColor = KelColor(0x00F800);
    set.edgeColor = KelColor(0xF80000);
    set.transparentColor = KelColor(0x080808);
    set.transparent = true;
    // 0x9 is binary 10 01: the upper pair gives X system 2 and the lower pair Y system 1.
    set.coordinateFlags = 0x9; // X layout, Y symmetrical
    KelFirstPageColors values;
    KelTakeParamSet(set, values);
    EXPECT_EQ(values.text, set.textColor.GetValue());
    EXPECT_EQ(values.background, set.backgroundColor.GetValue());
    EXPECT_EQ(values.edge, set.edgeColor.GetValue());
    EXPECT_EQ(values.transparentColor, set.transparentColor.GetValue());
    EXPECT_EQ(values.transparent, 1);
    EXPECT_EQ(values.xSystem, 2);
    EXPECT_EQ(values.ySystem, 1);
}

} // namespace
