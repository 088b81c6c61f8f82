// The limits the pages put on effect times and backdrop entry times.
#include "pages/KelLifetimeLimit.h"

#include <gtest/gtest.h>

TEST(LifetimeLimitTest, LimitIsTheLifetimeOrTheLongestEffectDownToTheTimeBase)
{
    struct Case {
        std::uint32_t lifetime, timeBase, limit;
    };
    const Case cases[] = {
        {2505, 10, 2500},     // down to a multiple of the time base
        {2500, 10, 2500},     //
        {200000, 10, 165110}, // the longest effect: 16511 ticks
        {0, 10, 0},           //
        {7, 10, 0},           // shorter than one tick
        {5000, 1, 5000},      //
        {99999, 100, 99900},  //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KelLifetimeLimitFor(c.lifetime, c.timeBase), c.limit) << c.lifetime << " at " << c.timeBase;
    }
    EXPECT_EQ(KelCapEffectTime(200000, 10), 165110u);
    EXPECT_EQ(KelCapEffectTime(1005, 10), 1005u); // loads keep odd times; the fields snap them
}

TEST(LifetimeLimitTest, BackdropTimeBoundCountsFromTheStartPoint)
{
    struct Case {
        std::uint32_t startTicks, timeBase, bound;
    };
    const Case cases[] = {
        {0, 4, 2097148},      // 0x1FFFFF down to a multiple of 4
        {0, 1, 0x1FFFFF},     //
        {100, 10, 2096150},   // 0x1FFFFF - 1000, down to 10
        {0x1FFFFF, 1, 0},     // the start point at the end leaves nothing
        {0xFFFFFFFF, 100, 0}, // no overflow of start x time base
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KelTimeBoundFrom(c.startTicks, c.timeBase), c.bound)
            << c.startTicks << " at " << c.timeBase;
    }
}
