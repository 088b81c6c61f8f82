/*
 * Feeds generated ADTS and MP4 streams, and data of other kinds, to KelAacData and checks what it
 * reads, refuses, reports and writes. The builders take the frame count and format, so the
 * expected lengths and bit rates can be worked out by hand. The last test turns to the list that
 * holds such objects, which has a single slot.
 */
#include "core/KelArchive.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelAacData.h"
#include "sound/KelAacDataList.h"
#include "tests/audioinfo/AudioStreams.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(AacData, AnalysisGivesTheValuesOfTheStream)
{
    // The mono case has 102400 samples at 44100 Hz, 2321.995 ms, rounded up to 2322. The short one
    // has 10240 samples at 48000 Hz, 213.33 ms, rounded up to 214.
    const struct Case {
        const char* name;
        Bytes bytes;
        std::uint32_t channelMode;
        std::uint32_t samplingRate;
        std::uint32_t playLength;
        std::uint32_t bitRate;
    } cases[] = {
        // 100 frames of 1024 samples at 48 kHz: 2133.33 ms, rounded up; 6400 bytes over 2 whole seconds.
        {"LC stereo ADTS", Adts({100, 3, 2, 1, 64}), KelAacData::kStereo, 48000, 2134, 6400 * 8 / 2},
        {"LC mono ADTS", Adts({100, 4, 1, 1, 64}), KelAacData::kMono, 44100, 2322, 6400 * 8 / 2},
        // Under one second no bit rate can be counted.
        {"short ADTS", Adts({10, 3, 2, 1, 64}), KelAacData::kStereo, 48000, 214, 0},
        {"MP4", Mp4({}), KelAacData::kStereo, 44100, 3000, 128000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelAacData data;
        ASSERT_TRUE(data.Analyse(c.bytes));
        EXPECT_EQ(data.GetBytes(), c.bytes);
        EXPECT_EQ(data.GetAudioType(), 2u);
        EXPECT_EQ(data.GetChannelMode(), c.channelMode);
        EXPECT_EQ(data.GetSamplingRate(), c.samplingRate);
        EXPECT_EQ(data.GetPlayLength(), c.playLength);
        EXPECT_EQ(data.GetBitRate(), c.bitRate);
    }
}

TEST(AacData, WhatIsNoLowComplexityAacIsRefused)
{
    // The Main profile, 96 kHz and six-channel rows each change one argument of the accepted LC
    // stereo stream.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"MP3 stream", Mpeg({})},
        {"Main profile", Adts({100, 3, 2, 0, 64})},
        {"96 kHz", Adts({100, 0, 2, 1, 64})},
        {"ADIF", Text("ADIF") + Bytes(60, 0)},
        {"six channels", Adts({100, 3, 6, 1, 64})},
        {"not audio", Bytes(500, 0x41)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KelAacData data;
        // A good stream is loaded first, so that the refusals below have something to keep or to
        // lose.
        ASSERT_TRUE(data.Analyse(Adts({})));
        const Bytes before = data.GetBytes();
        EXPECT_FALSE(data.Analyse(c.bytes));
        EXPECT_EQ(data.GetBytes(), before);
        // The two calls fail differently: a refused Analyse keeps the earlier bytes, a refused
        // SetData leaves the object empty.
        EXPECT_FALSE(data.SetData(c.bytes));
        EXPECT_FALSE(data.HasBytes());
    }
}

TEST(AacData, LoadFileReportsEachFailureOnce)
{
    KelTempDir dir;
    const struct {
        const char* name;
        Bytes bytes;
        bool write;
        std::uint32_t message; // 0: loaded
    } cases[] = {
        {"missing.aac", {}, false, 25012},
        {"music.mp3", Mpeg({}), true, 25014},
        {"main.aac", Adts({100, 3, 2, 0, 64}), true, 25014},
        {"empty.aac", {}, true, 25014},
        {"music.aac", Adts({}), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file that is absent and one that is empty must give different messages, 25012 and
        // 25014, so the first is never written.
        if (c.write) {
            KelTempDir::WriteBytes(dir / c.name, std::string(c.bytes.begin(), c.bytes.end()));
        }
        // A new recorder for each case, so that messages of earlier cases are not counted.
        KelMessageRecorder messages;
        KelAacData data;
        const bool loaded = data.LoadFile(dir / c.name);
        EXPECT_EQ(loaded, c.message == 0);
        EXPECT_EQ(messages.Ids(),
                  c.message ? std::vector<std::uint32_t>{c.message} : std::vector<std::uint32_t>{});
        // The name is the bare file name, without the folder, and stays empty after a failure.
        EXPECT_EQ(data.GetName(), loaded ? c.name : "");
        EXPECT_EQ(data.HasBytes(), loaded);
    }
}

TEST(AacData, RecordIsFortyBytesAndTheDataAndName)
{
    KelAacData data;
    ASSERT_TRUE(data.Analyse(Adts({})));
    data.SetName("song.aac");
    data.SetPreviewFlag(true);
    KelArchive out;
    data.Write(out);
    // The 8 is the length of "song.aac", stored without a terminating zero.
    EXPECT_EQ(out.GetLength(), 40u + data.GetBytes().size() + 8);
    EXPECT_EQ(data.GetArchiveSize(), out.GetLength());
}

TEST(AacDataList, OneSlotOnly)
{
    KelAacDataList list;
    // An index past the single slot is refused, and the count stays 0.
    EXPECT_EQ(list.SetAt(1, std::make_unique<KelAacData>()), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetAt(1), nullptr);
    // Filling the empty slot returns null just as the refusal does, so only the count shows that
    // it worked.
    EXPECT_EQ(list.SetAt(0, std::make_unique<KelAacData>()), nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    // A value other than the default 4, so that Reset can be seen to restore it as well as empty
    // the list.
    list.SetTimebase(7);
    list.Reset();
    EXPECT_EQ(list.GetTimebase(), 4u);
    EXPECT_EQ(list.GetCount(), 0);
}

} // namespace
