/*
 * Checks how RescaleByGain moves loudness from a track's volume exclusives into its peak gain.
 * Each table row becomes a format 2 track with a setup chunk and a sequence, is rescaled once and
 * is then read back as the peak gain, the volume values in list order and the kind of the first
 * item. A format 0 track must refuse the call and keep its items.
 */
#include "ScoreTestSupport.h"

#include "sound/KelScoreEvent.h"
#include "sound/score/KelScoreTrackProcessor.h"

#include <gtest/gtest.h>

namespace {

const Bytes kNote = {0x00, 0x83, 0x05, 0x10};

// The 0x07 after 0xF0 counts the bytes that follow it, 0xF7 included, so a longer message needs a
// new count. The leading zero is the event's duration.
Bytes Volume(int value)
{
    return {0x00, 0xF0, 0x07, 0x43, 0x79, 0x07, 0x7F, 0x00, static_cast<std::uint8_t>(value), 0xF7};
}

// No duration in front: this message goes into the Mtsu chunk, not into the sequence.
Bytes GainSetup(int g)
{
    return {0xF0, 0x07, 0x43, 0x79, 0x08, 0x7F, 0x22, static_cast<std::uint8_t>(g), 0xF7};
}

std::vector<int> VolumesOf(const KelScoreTrack& track)
{
    std::vector<int> out;
    for (const KelTrackItem* item : track.GetItems()) {
        const auto* e = dynamic_cast<const KelScoreEvent*>(item);
        if (e != nullptr && e->IsVolumeExclusive()) {
            out.push_back(e->GetVolumeExclusiveValue());
        }
    }
    return out;
}

TEST(ScoreGain, LevelMovesIntoThePeakGain)
{
    struct Case {
        const char* name;
        Bytes events;
        int setupGain; // -1: no gain message
        int peak;
        std::vector<int> volumes; // in list order afterwards
        bool headIsVolume;
    };
    const Case cases[] = {
        {"100 before the first note and 64", Join({Volume(100), kNote, Volume(64)}), -1, -4, {127, 80}, true},
        {"none: a new 127 at the head", kNote, -1, -4, {127}, true},
        {"largest 61 gives -12, not -13", Join({Volume(61), kNote}), -1, -12, {120}, true},
        {"62 gives -12 as well", Join({Volume(62), kNote}), -1, -12, {127}, true},
        {"g = 8 and none: a new 80", kNote, 8, -4, {80}, true},
        {"h = -20 and none: -12 and a new 20", kNote, 40, -12, {20}, true},
        {"0 stays 0", Join({Volume(0), Volume(100), kNote}), -1, -4, {0, 127}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreTestRoot root;
        // A gain of 0 would be a real message, so a negative value marks the rows that leave the
        // chunk empty.
        const Bytes setup = c.setupGain >= 0 ? GainSetup(c.setupGain) : Bytes{};
        KelScoreTrack* track = AddScoreTrack(
            root, 5, ScoreBody(2, {SubChunk("Mtsu", setup), SubChunk("Mtsq", Join({c.events, kEnd}))}));
        EXPECT_TRUE(KelScoreTrackProcessor(*track).RescaleByGain());
        EXPECT_EQ(track->GetPeakGain(), c.peak);
        EXPECT_EQ(VolumesOf(*track), c.volumes);
        const auto* head = dynamic_cast<const KelScoreEvent*>(track->GetFirstItem());
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->IsVolumeExclusive(), c.headIsVolume);
    }
}

TEST(ScoreGain, FormatZeroIsLeftAlone)
{
    ScoreTestRoot root;
    KelScoreTrack* track = AddScoreTrack(root, 5, ScoreBody(0, {SubChunk("Mtsq", kEnd)}));
    const int before = track->GetItemCount();
    // Rescaling puts a volume at the head where there was none, so the item count would show it if
    // format 0 were not refused.
    EXPECT_FALSE(KelScoreTrackProcessor(*track).RescaleByGain());
    EXPECT_EQ(track->GetItemCount(), before);
}

} // namespace
