/*
 * Checks the default mixer records and their numbering by position, the assignment of whole
 * settings, and the range of the upper channels.
 */
#include "sound/KelMixerSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(KelMixerSettings, NewRecordsHoldTheDefaultsNumberedByPosition)
{
    const KelMixerSettings settings;
    for (int i = 0; i < KelMixerSettings::kChannelCount; ++i) {
        SCOPED_TRACE(i);
        const KelMixerChannel& c = settings.channels[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.channel, i);
        EXPECT_EQ(c.used, 0);
        EXPECT_EQ(c.pan, 64);
        EXPECT_EQ(c.send90, 127);
        EXPECT_EQ(c.send91, 40);
        EXPECT_EQ(c.send93, 0);
        EXPECT_EQ(c.volume, 100);
        // Or-ing the three fields gives 0 only if each of them is 0, so one check covers them.
        EXPECT_EQ(c.send90On | c.send91On | c.send93On, 0);
    }
    EXPECT_EQ(settings.reverbPresent | settings.chorusPresent | settings.reverbRequested |
                  settings.chorusRequested,
              0);
}

TEST(KelMixerSettings, ResetNumbersTheRecordZeroAndAssignmentCopiesEveryRecordAndFlag)
{
    KelMixerSettings source;
    KelMixerChannel& c = source.channels[17];
    c = {17, 1, 2, 3, 4, 5, 1, 0, 1, 6, 7, 8, 9};
    source.chorusRequested = 1;
    source.reverbPresent = 1;

    KelMixerSettings copy;
    copy = source;
    EXPECT_EQ(copy, source);

    // c refers into source, so this changes source and leaves copy as it was. The record goes back
    // to channel 0, not 17: numbering by position is done for the settings as a whole, not by a
    // single record's Reset.
    c.Reset();
    EXPECT_EQ(c, KelMixerChannel{});
    EXPECT_EQ(c.channel, 0);
    EXPECT_NE(copy, source);
}

TEST(KelMixerSettings, UpperChannelsAre16To31)
{
    for (const auto& [channel, upper] :
         {std::pair{0, false}, {15, false}, {16, true}, {31, true}, {32, false}}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(IsUpperMixerChannel(channel), upper);
    }
}

} // namespace
