/*
 * Lets the analysis tests write one table row per stream: the expected code first, then the record
 * fields, which default to zero so that failing rows need the code alone.
 */
#pragma once
// What an analysis should answer, and the check of a record against it.

#include "sound/audioinfo/KelAudioAnalysis.h"

#include <gtest/gtest.h>

struct Expected {
    int code;
    std::int32_t lengthMs = 0;
    std::int32_t bitRate = 0;
    std::int32_t samplingRate = 0;
    std::int32_t extendedRate = 0;
    std::int32_t channelMode = 0;
    std::int32_t skipped = 0;
    std::int32_t dataBytes = 0;
};

// The caller checks the code first; these checks do not stop, so one run shows each differing
// field.
inline void ExpectRecord(const KelAudioInfoRecord& record, std::int32_t typeFlag, const Expected& e)
{
    EXPECT_EQ(record.typeFlag, typeFlag);
    EXPECT_EQ(record.lengthMs, e.lengthMs);
    EXPECT_EQ(record.bitRate, e.bitRate);
    EXPECT_EQ(record.samplingRate, e.samplingRate);
    EXPECT_EQ(record.extendedSamplingRate, e.extendedRate);
    EXPECT_EQ(record.channelMode, e.channelMode);
    EXPECT_EQ(record.skippedBytes, e.skipped);
    EXPECT_EQ(record.dataBytes, e.dataBytes);
}
