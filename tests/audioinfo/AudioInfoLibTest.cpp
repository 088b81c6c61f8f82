/*
 * Drives the audio information library in the order a client would: create, load a stream from
 * memory, query it by handle, unload, delete. The streams come from the builders in
 * AudioStreams.h, so the expected lengths and offsets follow from their fields. Two slots matter
 * throughout: mode 2 fills the analysis slot, while modes 0 and 1 aim at the loaded slot. An
 * occupied loaded slot blocks a further load into it and the deletion of the instance; the
 * analysis slot blocks neither.
 */
#include "sound/audioinfo/KelAudioInfoLib.h"

#include "AudioStreams.h"

#include <gtest/gtest.h>

namespace {

class AudioInfoLib : public testing::Test {
protected:
    // The library's state outlives a test, and two tests end with a fresh Create. Resetting on
    // both sides keeps that instance from making the next Create answer that one already exists.
    void SetUp() override { AudioInfo_Initialize(); }
    void TearDown() override { AudioInfo_Initialize(); }

    static std::int32_t Load(const Bytes& bytes, std::int32_t mode, std::int32_t type = kAudioInfoTypeAac)
    {
        return AudioInfo_Load(kAudioInfoInstanceHandle, type, bytes.data(),
                              static_cast<std::uint32_t>(bytes.size()), mode);
    }
    static std::int32_t Query(std::int32_t file, std::int32_t type, KelAudioInfoQuery& q)
    {
        // The type goes in and the answer comes back in the other fields; zeroing them keeps an
        // earlier answer from passing for a new one.
        q = KelAudioInfoQuery{type, 0, 0, 0, 0};
        return AudioInfo_Control(kAudioInfoInstanceHandle, file, kAudioInfoQueryInformation, &q);
    }
};

// The way the AAC data asks: analysis slot, length, an Unload that answers -2, three queries, Delete.
TEST_F(AudioInfoLib, AnalysesAnAdtsStreamAsTheAacDataAsks)
{
    const Bytes adts = Adts({});
    ASSERT_EQ(AudioInfo_Create(), kAudioInfoInstanceHandle);
    ASSERT_EQ(Load(adts, 2), kAudioInfoAnalysisHandle);
    // 100 frames of 1024 samples at 48000 Hz last 2133.33 ms, and the length is rounded up.
    EXPECT_EQ(
        AudioInfo_Control(kAudioInfoInstanceHandle, kAudioInfoAnalysisHandle, kAudioInfoGetLength, nullptr),
        2134);
    EXPECT_EQ(AudioInfo_Unload(kAudioInfoInstanceHandle, kAudioInfoAnalysisHandle), kAudioInfoWrongArgument);
    KelAudioInfoQuery q;
    ASSERT_EQ(Query(kAudioInfoAnalysisHandle, kAudioInfoChannelMode, q), 0);
    EXPECT_EQ(q.value, 0);
    EXPECT_EQ(q.kind, kAudioInfoNumber);
    ASSERT_EQ(Query(kAudioInfoAnalysisHandle, kAudioInfoBitRate, q), 0);
    // 100 frames of 64 bytes are 51200 bits, divided by the 2 whole seconds of the length and not
    // by 2.134.
    EXPECT_EQ(q.value, 25600);
    ASSERT_EQ(Query(kAudioInfoAnalysisHandle, kAudioInfoSamplingRate, q), 0);
    EXPECT_EQ(q.value, 48000);
    EXPECT_EQ(Query(kAudioInfoAnalysisHandle, kAudioInfoTitle, q), -1);
    EXPECT_EQ(Query(kAudioInfoAnalysisHandle, 10, q), -1);
    // Delete succeeds although the analysis slot is still filled, since the Unload above was
    // refused.
    EXPECT_EQ(AudioInfo_Delete(kAudioInfoInstanceHandle), 0);
}

TEST_F(AudioInfoLib, RefusedStreamsFailTheLoad)
{
    struct Case {
        const char* name;
        Bytes bytes;
        std::int32_t type;
    };
    // The stts case sums to 129 x 1024 + 203 = 132299 units against a duration of 132300. The two
    // mismatched types are well-formed streams loaded under the wrong type.
    const Case cases[] = {
        {"Main profile", Adts({.profile = 0}), kAudioInfoTypeAac},
        {"7350 Hz", Adts({.frequencyIndex = 12}), kAudioInfoTypeAac},
        {"ADIF", Text("ADIF") + Bytes(64, 0), kAudioInfoTypeAac},
        {"MPEG audio loaded as AAC", Mpeg({}), kAudioInfoTypeAac},
        {"AAC loaded as MPEG audio", Adts({}), kAudioInfoTypeMpegAudio},
        {"an MP4 whose stts is one short", Mp4({.stts = {{129, 1024}, {1, 203}}}), kAudioInfoTypeAac},
        {"an MP4 with a gap between chunks", Mp4({.gapAfterChunk = 2}), kAudioInfoTypeAac},
    };
    ASSERT_EQ(AudioInfo_Create(), kAudioInfoInstanceHandle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good stream fills the analysis slot first, so the failure after it has to clear an
        // existing result, not just leave an empty slot empty.
        ASSERT_EQ(Load(Adts({}), 2), kAudioInfoAnalysisHandle);
        EXPECT_EQ(Load(c.bytes, 2, c.type), kAudioInfoAnalysisFailed);
        // The failed analysis leaves nothing to answer from.
        EXPECT_EQ(AudioInfo_Control(kAudioInfoInstanceHandle, kAudioInfoAnalysisHandle, kAudioInfoGetLength,
                                    nullptr),
                  kAudioInfoWrongState);
        // Mode 0 aims at the loaded slot; a refused stream must not occupy it, or the Delete below
        // would give the wrong-state code.
        EXPECT_EQ(Load(c.bytes, 0, c.type), kAudioInfoAnalysisFailed);
        EXPECT_EQ(AudioInfo_Delete(kAudioInfoInstanceHandle), 0); // nothing got loaded
        ASSERT_EQ(AudioInfo_Create(), kAudioInfoInstanceHandle);
    }
}

TEST_F(AudioInfoLib, HandlesAndStatesGiveTheirCodes)
{
    const Bytes adts = Adts({});
    const Bytes mpeg = Id3v2(3, Id3v2Frame(3, "TIT2", Bytes{0} + Text("Song"))) + Mpeg({});
    std::int32_t value = 0;
    EXPECT_EQ(Load(adts, 2), kAudioInfoWrongArgument); // not created
    EXPECT_EQ(AudioInfo_Delete(kAudioInfoInstanceHandle), kAudioInfoWrongArgument);
    ASSERT_EQ(AudioInfo_Create(), kAudioInfoInstanceHandle);
    EXPECT_EQ(AudioInfo_Create(), kAudioInfoAlreadyCreated);
    EXPECT_EQ(AudioInfo_Load(0x8000004, kAudioInfoTypeAac, adts.data(), 10, 2), kAudioInfoWrongArgument);
    EXPECT_EQ(Load(adts, 3), kAudioInfoWrongArgument);
    EXPECT_EQ(Load(adts, 2, 12), kAudioInfoWrongArgument);
    EXPECT_EQ(AudioInfo_Load(kAudioInfoInstanceHandle, kAudioInfoTypeAac, nullptr, 10, 2),
              kAudioInfoWrongArgument);
    EXPECT_EQ(AudioInfo_Load(kAudioInfoInstanceHandle, kAudioInfoTypeAac, adts.data(), 0, 2),
              kAudioInfoWrongArgument);
    // The handle is right but nothing is loaded, so this is a state error, unlike the argument
    // error for unloading the analysis handle.
    EXPECT_EQ(AudioInfo_Unload(kAudioInfoInstanceHandle, kAudioInfoLoadedHandle), kAudioInfoWrongState);
    // The presets and the block word are answered while the loaded slot is empty; with a stream in
    // it, the same preset query further down is a state error.
    EXPECT_EQ(
        AudioInfo_Control(kAudioInfoInstanceHandle, kAudioInfoLoadedHandle, kAudioInfoGetPreset100, &value),
        0);
    EXPECT_EQ(value, 100);
    EXPECT_EQ(
        AudioInfo_Control(kAudioInfoInstanceHandle, kAudioInfoLoadedHandle, kAudioInfoGetPreset64, &value),
        0);
    EXPECT_EQ(value, 64);
    EXPECT_EQ(
        AudioInfo_Control(kAudioInfoInstanceHandle, kAudioInfoLoadedHandle, kAudioInfoGetBlockWord, &value),
        0);
    EXPECT_EQ(value, 0);

    ASSERT_EQ(Load(mpeg, 1, kAudioInfoTypeMpegAudio), kAudioInfoLoadedHandle);
    EXPECT_EQ(Load(adts, 0), kAudioInfoWrongState);
    EXPECT_EQ(Load(adts, 2), kAudioInfoAnalysisHandle); // the analysis slot is apart
    EXPECT_EQ(
        AudioInfo_Control(kAudioInfoInstanceHandle, kAudioInfoLoadedHandle, kAudioInfoGetLoadedFlag, nullptr),
        1);
    // Still the MPEG stream: 50 x 1152 samples at 44100 Hz are 1306.12 ms, rounded up. The ADTS
    // stream analysed in between would give 2134.
    EXPECT_EQ(
        AudioInfo_Control(kAudioInfoInstanceHandle, kAudioInfoLoadedHandle, kAudioInfoGetLength, nullptr),
        1307);
    KelAudioInfoQuery q;
    ASSERT_EQ(Query(kAudioInfoLoadedHandle, kAudioInfoTitle, q), 0);
    EXPECT_EQ(q.kind, kAudioInfoTextId3v2);
    // The answer is an offset into the caller's buffer: 10 bytes of tag header, 10 of frame header
    // and the encoding byte put the text at 21, with length 4.
    EXPECT_EQ(std::string(mpeg.begin() + q.value, mpeg.begin() + q.value + q.length), "Song");
    ASSERT_EQ(Query(kAudioInfoLoadedHandle, kAudioInfoChannelMode, q), 0);
    EXPECT_EQ(q.value, 1);
    EXPECT_EQ(
        AudioInfo_Control(kAudioInfoInstanceHandle, kAudioInfoLoadedHandle, kAudioInfoGetPreset100, &value),
        kAudioInfoWrongState);
    value = 5;
    EXPECT_EQ(
        AudioInfo_Control(kAudioInfoInstanceHandle, kAudioInfoLoadedHandle, kAudioInfoSetRepeat, &value),
        kAudioInfoWrongState);
    EXPECT_EQ(AudioInfo_Control(kAudioInfoInstanceHandle, kAudioInfoAnalysisHandle, kAudioInfoGetLoadedFlag,
                                nullptr),
              kAudioInfoWrongArgument);
    // A query needs somewhere to put its answer, so null is refused here, while the length and
    // flag commands above take null.
    EXPECT_EQ(AudioInfo_Control(kAudioInfoInstanceHandle, kAudioInfoLoadedHandle, kAudioInfoQueryInformation,
                                nullptr),
              kAudioInfoWrongArgument);
    EXPECT_EQ(AudioInfo_Control(kAudioInfoInstanceHandle, 0x8000004, kAudioInfoGetLength, nullptr),
              kAudioInfoWrongArgument);
    EXPECT_EQ(AudioInfo_Control(kAudioInfoInstanceHandle, kAudioInfoLoadedHandle, 0x12345, &value),
              kAudioInfoWrongArgument);
    EXPECT_EQ(AudioInfo_Delete(kAudioInfoInstanceHandle), kAudioInfoWrongState);
    EXPECT_EQ(AudioInfo_Unload(0x8000004, kAudioInfoLoadedHandle), kAudioInfoWrongArgument);
    EXPECT_EQ(AudioInfo_Unload(kAudioInfoInstanceHandle, kAudioInfoLoadedHandle), 0);
    // After unloading, the flag still answers, now with 0, whereas the length becomes a state
    // error.
    EXPECT_EQ(
        AudioInfo_Control(kAudioInfoInstanceHandle, kAudioInfoLoadedHandle, kAudioInfoGetLoadedFlag, nullptr),
        0);
    EXPECT_EQ(
        AudioInfo_Control(kAudioInfoInstanceHandle, kAudioInfoLoadedHandle, kAudioInfoGetLength, nullptr),
        kAudioInfoWrongState);
    EXPECT_EQ(AudioInfo_Unload(kAudioInfoInstanceHandle, kAudioInfoLoadedHandle), kAudioInfoWrongState);
    EXPECT_EQ(AudioInfo_Delete(kAudioInfoInstanceHandle), 0);
    EXPECT_EQ(AudioInfo_Create(), kAudioInfoInstanceHandle);
}

} // namespace
