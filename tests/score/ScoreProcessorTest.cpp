/*
 * Runs KelScoreTrackProcessor over small hand-written tracks and checks how it classifies
 * channels, picks a free one and reads or writes setup messages. Most cases build a fresh root,
 * add a track whose body holds an "Mtsq" sequence closed by kEnd, and then query a processor made
 * from that track. State therefore passes from call to call through the track, its sub-chunks and
 * its peak gain. Variable-length numbers are tested on a plain byte buffer with no track.
 */
#include "ScoreTestSupport.h"

#include "core/KelByteBuffer.h"
#include "sound/score/KelScoreTrackProcessor.h"

#include <gtest/gtest.h>

namespace {

// A wave note needs three things: bank 125, a program change after it, and a note number that has
// a wave index. With bank 125 and program 1, note 5 is a wave note and note 50 a normal one;
// without the program change, note 5 stays normal.
TEST(ScoreTrackProcessor, WaveModeFollowsBank125BeforeAProgramChange)
{
    struct Case {
        const char* name;
        Bytes events;
        bool wave;
        bool normal;
    };
    const Case cases[] = {
        {"bank 125, program, note 5",
         {0x00, 0xB3, 0x00, 125, 0x00, 0xC3, 0x01, 0x00, 0x83, 0x05, 0x10},
         true,
         false},
        {"bank 0, program, note 5",
         {0x00, 0xB3, 0x00, 0x00, 0x00, 0xC3, 0x01, 0x00, 0x83, 0x05, 0x10},
         false,
         true},
        {"bank 125 without a program change", {0x00, 0xB3, 0x00, 125, 0x00, 0x83, 0x05, 0x10}, false, true},
        {"bank 125, program, note 50 (no wave index)",
         {0x00, 0xB3, 0x00, 125, 0x00, 0xC3, 0x01, 0x00, 0x83, 50, 0x10},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreTestRoot root;
        KelScoreTrack* track =
            AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", Join({c.events, kEnd}))}));
        KelScoreTrackProcessor processor(*track);
        EXPECT_EQ(processor.HasWaveNotes(3), c.wave);
        EXPECT_EQ(processor.HasNormalNotes(3, true), c.normal);
        // Channel 4 has no events, so true here would mean that channel 3's state leaked into it.
        EXPECT_FALSE(processor.HasWaveNotes(4));
    }
}

// With no bank or program event first, note 5 already counts as wave and note 50 as normal, so one
// channel can answer true to both questions.
TEST(ScoreTrackProcessor, ChannelNineStartsInWaveMode)
{
    ScoreTestRoot root;
    KelScoreTrack* track = AddScoreTrack(
        root, 6,
        ScoreBody(2, {SubChunk("Mtsq", Join({{0x00, 0x89, 0x05, 0x10, 0x00, 0x89, 50, 0x10}, kEnd}))}));
    KelScoreTrackProcessor processor(*track);
    EXPECT_TRUE(processor.HasWaveNotes(9));
    EXPECT_TRUE(processor.HasNormalNotes(9, true));
}

TEST(ScoreTrackProcessor, FreeChannelIsTheHighestUnused)
{
    // Notes occupy channels 15 and 14, and 0xD0 is an event on channel 0. In format 2 the highest
    // unused channel is therefore 13; the same bytes in format 0 give -1.
    const Bytes notes = {0x00, 0x8F, 0x05, 0x10, 0x00, 0x8E, 0x05, 0x10, 0x00, 0xD0, 0x01};
    for (const auto& [format, expected] : {std::pair{2, 13}, {0, -1}}) {
        SCOPED_TRACE(format);
        ScoreTestRoot root;
        KelScoreTrack* track =
            AddScoreTrack(root, 6, ScoreBody(format, {SubChunk("Mtsq", Join({notes, kEnd}))}));
        EXPECT_EQ(KelScoreTrackProcessor(*track).FindFreeChannel(0, 15), expected);
    }
    ScoreTestRoot root;
    KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", Join({notes, kEnd}))}));
    EXPECT_TRUE(KelScoreTrackProcessor(*track).HasXvEvents(0));
    // The range holds only channel 0, which its one 0xD0 event makes used.
    EXPECT_EQ(KelScoreTrackProcessor(*track).FindFreeChannel(0, 0), -1);
}

TEST(ScoreTrackProcessor, SetupChunkIsCreatedBeforeTheSequenceOnlyWithATrackNumbered7)
{
    for (const bool numbered7 : {true, false}) {
        SCOPED_TRACE(numbered7);
        ScoreTestRoot root;
        KelScoreTrack* track =
            AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("MspI", {}), SubChunk("Mtsq", kEnd)}));
        if (numbered7) {
            AddScoreTrack(root, 7, ScoreBody(2, {SubChunk("Mtsq", kEnd)}));
        }
        ASSERT_EQ(track->GetPeakGain(), -4);
        EXPECT_EQ(KelScoreTrackProcessor(*track).UpdateSetupChunk(), numbered7);
        const auto& subs = track->GetSubChunks();
        if (!numbered7) {
            EXPECT_EQ(track->FindChunk("Mtsu"), nullptr);
            continue;
        }
        ASSERT_EQ(subs.size(), 3u);
        EXPECT_EQ(subs[1].get(), track->FindChunk("Mtsu"));
        EXPECT_EQ(subs[1]->GetBodySize(), 9);
        // The byte before 0xF7 is the gain negated and doubled: -4 gives 0x08, and -10 below gives
        // 20. The 0x07 counts the bytes after itself, including 0xF7.
        EXPECT_EQ(BodyOf(*subs[1]), (Bytes{0xF0, 0x07, 0x43, 0x79, 0x08, 0x7F, 0x22, 0x08, 0xF7}));
        // A second update rewrites the message in place.
        track->SetPeakGain(-10);
        EXPECT_TRUE(KelScoreTrackProcessor(*track).UpdateSetupChunk());
        EXPECT_EQ(BodyOf(*subs[1]), (Bytes{0xF0, 0x07, 0x43, 0x79, 0x08, 0x7F, 0x22, 20, 0xF7}));
    }
}

TEST(ScoreTrackProcessor, SetupMessagesAreReadAndWrittenInsideTheirBytes)
{
    struct Case {
        const char* name;
        Bytes setup;
        bool gain;
        int peak;
        bool stream;
    };
    const Case cases[] = {
        {"gain 0x12", {0xF0, 0x07, 0x43, 0x79, 0x08, 0x7F, 0x22, 0x12, 0xF7}, true, -9, false},
        {"gain 9 drops the half", {0xF0, 0x07, 0x43, 0x79, 0x08, 0x7F, 0x22, 0x09, 0xF7}, true, -4, false},
        {"stream voices after a stray byte",
         {0x00, 0xF0, 0x07, 0x43, 0x79, 0x07, 0x7F, 0x07, 0x01, 0xF7},
         false,
         -4,
         true},
        {"length past the body", {0xF0, 0x20, 0x43, 0x79, 0x08, 0x7F, 0x22, 0x12, 0xF7}, false, -4, false},
        {"length of 0 ends the walk",
         {0xF0, 0x00, 0xF0, 0x07, 0x43, 0x79, 0x08, 0x7F, 0x22, 0x12, 0xF7},
         false,
         -4,
         false},
        {"length cut off", {0xF0, 0x80}, false, -4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreTestRoot root;
        KelScoreTrack* track =
            AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsu", c.setup), SubChunk("Mtsq", kEnd)}));
        KelScoreTrackProcessor processor(*track);
        EXPECT_EQ(processor.ReadSetupGain(), c.gain);
        // A peak of -4 is also the starting value, so only the returned bool tells a gain byte of
        // 9 from a failed read.
        EXPECT_EQ(track->GetPeakGain(), c.peak);
        EXPECT_EQ(processor.HasStreamSetupMessage(), c.stream);
        EXPECT_EQ(processor.SetStreamSetupValue(2), c.stream);
    }
}

TEST(ScoreTrackProcessor, ReadVarLenTakesAtMostFourBytes)
{
    struct Case {
        Bytes bytes;
        int read;
        std::uint32_t value;
    };
    // Each byte gives seven bits and a set high bit asks for another: 0x81 0x00 is 1 * 128 + 0 =
    // 0x80. Four bytes reach 0x0FFFFFFF; a fourth byte that still asks for more gives -1.
    for (const Case& c :
         {Case{{0x7F}, 1, 0x7F}, Case{{0x81, 0x00}, 2, 0x80}, Case{{0xFF, 0xFF, 0xFF, 0x7F}, 4, 0x0FFFFFFF},
          Case{{0x80, 0x80, 0x80, 0x80, 0x00}, -1, 0}}) {
        KelByteBuffer buffer;
        buffer.Write(c.bytes.data(), static_cast<int>(c.bytes.size()));
        buffer.Rewind();
        std::uint32_t value = 0;
        EXPECT_EQ(KelScoreTrackProcessor::ReadVarLen(&buffer, value), c.read);
        if (c.read > 0) {
            EXPECT_EQ(value, c.value);
        }
    }
    std::uint32_t value = 0;
    EXPECT_EQ(KelScoreTrackProcessor::ReadVarLen(nullptr, value), -1);
}

} // namespace
