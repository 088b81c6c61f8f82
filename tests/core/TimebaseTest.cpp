/*
 * Checks the conversion between timebase codes and milliseconds, the time base a track reports,
 * and the iterator that walks a root's tracks by type. The track tests build on the table: a track
 * stores a code, and its chunk id decides whether that code is used at all. The iterator picks
 * tracks by a bit mask and keeps its position between calls, so the order of GetFirst and GetNext
 * matters.
 */
#include "DocTestObjects.h"

#include "core/KelTimebase.h"
#include "core/KelTrackIterator.h"
#include "core/KelTrackTimeBase.h"

#include <gtest/gtest.h>

TEST(Timebase, TableBothWaysAndValuesOutsideIt)
{
    // The codes have gaps: 04 to 0F are unused, and 30 ms has no code although 20 and 40 do.
    const int table[][2] = {{0x00, 1},  {0x01, 2},  {0x02, 4},  {0x03, 5},  {0x10, 10},
                            {0x11, 20}, {0x12, 40}, {0x13, 50}, {0x14, 60}, {0x15, 70},
                            {0x16, 80}, {0x17, 90}, {0x18, 100}};
    for (const auto& row : table) {
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(TimebaseCodeToMs(row[0]), row[1]);
        EXPECT_EQ(TimebaseMsToCode(row[1]), row[0]);
    }
    EXPECT_EQ(TimebaseMsToCode(30), -1);
    EXPECT_EQ(TimebaseCodeToMs(0x18), 100);
    for (int code : {-1, 0x04, 0x0F, 0x19, 0x100}) {
        EXPECT_EQ(TimebaseCodeToMs(code), -1) << code;
    }
    for (int ms : {0, 3, 30, 101, -1}) {
        EXPECT_EQ(TimebaseMsToCode(ms), -1) << ms;
    }
}

TEST(Timebase, TrackTimeBaseFollowsTheChunkId)
{
    TestRoot root;
    TestTrack track(&root, kKelTrackTypeGraphics);
    // Code 0x12 stands for 40 ms, so a result of 1 shows that the chunk id made the stored code
    // irrelevant.
    track.m_timebase = 0x12;
    const struct {
        std::uint32_t chunkId;
        int expected;
    } cases[] = {
        {kKelChunkIdScore, 40},  {kKelChunkIdAudio, 40},    {kKelChunkIdGraphics, 40},
        {kKelChunkIdMaster, 40}, {kKelChunkIdBaseTrack, 1}, {0x47545201, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunkId);
        track.SetChunk(c.chunkId);
        EXPECT_EQ(KelTrackTimeBase(track).GetTimeBase(), c.expected);
    }
    track.SetChunk(kKelChunkIdGraphics);
    // An unknown code comes through as -1, so callers must check before they calculate with the
    // result.
    track.m_timebase = 0x05; // not in the table
    EXPECT_EQ(KelTrackTimeBase(track).GetTimeBase(), -1);
}

TEST(TrackIterator, WalksMatchingTracksInOrder)
{
    TestRoot root;
    {
        KelTrackIterator empty(root, 0xFFFFFFFF);
        EXPECT_EQ(empty.GetFirst(), nullptr);
        EXPECT_EQ(empty.GetNext(), nullptr);
    }
    auto* graphics = new TestTrack(&root, kKelTrackTypeGraphics);
    auto* score1 = new TestTrack(&root, kKelTrackTypeScore);
    auto* master = new TestTrack(&root, kKelTrackTypeMaster);
    auto* score2 = new TestTrack(&root, kKelTrackTypeScore);
    auto* audio = new TestTrack(&root, kKelTrackTypeAudio);
    for (KelTrack* track :
         {static_cast<KelTrack*>(graphics), static_cast<KelTrack*>(score1), static_cast<KelTrack*>(master),
          static_cast<KelTrack*>(score2), static_cast<KelTrack*>(audio)}) {
        root.AddTrackTail(track, false);
    }
    // Each track type has its own bit: 0x10000 for score, 0x20000 audio, 0x40000 graphics and
    // 0x80000 master. So 0x90000 selects score and master, in the root's order and not grouped by
    // type.
    const struct {
        std::uint32_t mask;
        std::vector<KelTrack*> expected;
    } cases[] = {
        {0x10000, {score1, score2}},
        {0x40000, {graphics}},
        {0x90000, {score1, master, score2}},
        {0xB0000, {score1, master, score2, audio}},
        {0x100000, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // GetNext works without a GetFirst before it and then starts at the first match.
        KelTrackIterator fresh(root, c.mask);
        std::vector<KelTrack*> walked;
        while (KelTrack* track = fresh.GetNext()) {
            walked.push_back(track);
        }
        EXPECT_EQ(walked, c.expected);
        // Asking again after the end must give null again and not start over.
        EXPECT_EQ(fresh.GetNext(), nullptr);

        KelTrackIterator restarted(root, c.mask);
        // Moves the position on first, so that GetFirst has to go back to the start to find the
        // first match.
        restarted.GetNext();
        KelTrack* first = restarted.GetFirst();
        EXPECT_EQ(first, c.expected.empty() ? nullptr : c.expected[0]);
        // GetFirst leaves the position after the first match, never on it.
        EXPECT_EQ(restarted.GetNext(), c.expected.size() > 1 ? c.expected[1] : nullptr);
    }
}
