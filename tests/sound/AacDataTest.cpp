#include "sound/KelAacData.h"

#include "tests/support/AdtsFrames.h"

#include <gtest/gtest.h>

namespace {

TEST(AacData, AnalysesTheAdtsHeader)
{
    struct Case {
        int frequencyIndex;
        int channels;
        std::uint16_t frequency;
        std::uint8_t mode;
    } cases[] = {{3, 2, 48000, KelAacData::kStereo},
                 {4, 1, 44100, KelAacData::kMono},
                 {8, 2, 16000, KelAacData::kStereo},
                 {11, 1, 8000, KelAacData::kMono}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        const auto bytes = MakeAdtsFrames(10, c.frequencyIndex, c.channels, 100);
        KelAacData data;
        ASSERT_TRUE(data.LoadFromMemory(bytes));
        EXPECT_EQ(data.GetBytes(), bytes);
        EXPECT_EQ(data.GetAudioType(), KelAacData::kAac);
        EXPECT_EQ(data.GetSamplingFrequency(), c.frequency);
        EXPECT_EQ(data.GetChannelMode(), c.mode);
        // 10 frames of 1024 samples, 1000 bytes in all.
        EXPECT_EQ(data.GetPlayTime(), 10u * 1024 * 1000 / c.frequency);
        EXPECT_EQ(data.GetBitRate(), 1000u * 8 * c.frequency / (10 * 1024));
    }
}

TEST(AacData, RefusesWhatItCannotCarry)
{
    auto truncated = MakeAdtsFrames(3, 4, 2);
    truncated.pop_back();
    auto badSync = MakeAdtsFrames(3, 4, 2);
    badSync[64] = 0x00;
    auto mixed = MakeAdtsFrames(2, 4, 2);
    const auto mono = MakeAdtsFrames(1, 4, 1);
    mixed.insert(mixed.end(), mono.begin(), mono.end());
    auto tinyFrame = MakeAdtsFrames(1, 4, 2);
    tinyFrame[4] = 0;
    tinyFrame[5] &= 0x1F; // frame length 0
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated frame", truncated},
        {"bad sync word", badSync},
        {"frames disagree", mixed},
        {"frame length shorter than its header", tinyFrame},
        {"96 kHz does not fit 16 bits", MakeAdtsFrames(2, 0, 2)},
        {"reserved frequency index", MakeAdtsFrames(2, 13, 2)},
        {"six channels", MakeAdtsFrames(2, 4, 6)},
        {"not audio", std::vector<std::uint8_t>(50, 0x41)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KelAacData data;
        EXPECT_FALSE(data.LoadFromMemory(c.bytes));
        EXPECT_FALSE(data.HasBytes());
    }
}

} // namespace
