#include "ScoreTestSupport.h"

#include "sound/KelScoreEvent.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"

#include <gtest/gtest.h>

namespace {

Bytes Sequence(const KelScoreTrack& track)
{
    return Bytes(track.GetSequenceBody().begin(), track.GetSequenceBody().end());
}

TEST(ScoreEncoding, StartDelayGoesBehindTheTimeZeroControlsAndBeforeTheNotes)
{
    ScoreTestRoot root;
    // D = 4 ms: a control change at 0 and a note 125 ticks (500 ms) later.
    KelScoreTrack* track = AddScoreTrack(
        root, 6,
        ScoreBody(2, {SubChunk("Mtsq", Join({{0x00, 0xB1, 0x07, 0x64, 0x7D, 0x81, 0x05, 0x10}, kEnd}))}));
    ASSERT_EQ(track->GetItemCount(), 2);
    ASSERT_TRUE(track->SetStartDelay(500));
    EXPECT_EQ(track->GetItemAt(0)->GetTime(), 0u);
    EXPECT_EQ(track->GetItemAt(1)->GetTime(), 1000u);
    // The control stays ahead of the delay mark at 125 ticks; the note comes 125 ticks after it and the
    // end at the note's end (64 ms = 16 ticks).
    const Bytes expected = {0x00, 0xB1, 0x07, 0x64, 0x7D, 0xFF, 0x00, 0x7D,
                            0x81, 0x05, 0x10, 0x10, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(Sequence(*track), expected);

    // The same delay again changes nothing; back to 0 puts the note back.
    ASSERT_TRUE(track->SetStartDelay(500));
    EXPECT_EQ(Sequence(*track), expected);
    ASSERT_TRUE(track->SetStartDelay(0));
    EXPECT_EQ(track->GetItemAt(1)->GetTime(), 500u);
}

TEST(ScoreEncoding, DelayTheNoteSitsOn)
{
    // A track whose delay is already 500 (as read from a record) with its note at 500.
    ScoreTestRoot root;
    KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", kEnd)}));
    ASSERT_TRUE(track->SetStartDelay(500));
    auto cc = std::make_unique<KelScoreEvent>(2, KelScoreEvent::kControlChange);
    cc->SetControlChange(2, 1, 7, 0x64);
    track->AddItemTail(cc.release(), false);
    auto note = std::make_unique<KelScoreEvent>(2, KelScoreEvent::kNote);
    const Bytes noteBytes = {0x81, 0x05, 0x10};
    note->SetBytes(noteBytes);
    note->MoveTo(500, true);
    note->SetValue(0x10);
    track->AddItemTail(note.release(), false);
    ASSERT_TRUE(track->EncodeSequence(0));
    // 00 B1 07 64, 7D FF 00, 00 81 05 10, then the end at the note's end (500 + 64 ms = 141 ticks).
    EXPECT_EQ(Sequence(*track), (Bytes{0x00, 0xB1, 0x07, 0x64, 0x7D, 0xFF, 0x00, 0x00, 0x81, 0x05, 0x10, 0x10,
                                       0xFF, 0x2F, 0x00}));
}

TEST(ScoreEncoding, VolumeExclusivesAreScaledByThePeakGainInFormatsOneAndTwo)
{
    struct Case {
        int format;
        int gain;
        int value;
        int expected;
    };
    const Case cases[] = {
        {2, -4, 100, 79}, {2, -4, 127, 101}, {2, -4, 64, 51},   {2, -20, 1, 0},
        {2, -20, 3, 1},   {2, -4, 0, 0},     {3, -4, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.gain << " " << c.value);
        ScoreTestRoot root;
        const std::uint8_t y = c.format == 3 ? 0x20 : 0x00;
        const std::uint8_t x = c.format == 3 ? 0x08 : 0x07;
        const Bytes exclusive = {0x00, 0xF0, 0x07, 0x43, 0x79, x, 0x7F, y, static_cast<std::uint8_t>(c.value),
                                 0xF7};
        KelScoreTrack* track =
            AddScoreTrack(root, 6, ScoreBody(c.format, {SubChunk("Mtsq", Join({exclusive, kEnd}))}));
        ASSERT_EQ(track->GetItemCount(), 1);
        track->SetPeakGain(c.gain);
        ASSERT_TRUE(track->Encode());
        ASSERT_GE(Sequence(*track).size(), 9u);
        EXPECT_EQ(Sequence(*track)[8], c.expected);
    }
}

TEST(ScoreEncoding, UnknownTimeBaseAndFormatZeroAreRefused)
{
    ScoreTestRoot root;
    KelScoreTrack* unknown = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", kEnd)}, 9, 9));
    EXPECT_EQ(unknown->GetDurationTimeBase(), -1);
    EXPECT_FALSE(unknown->Encode());
    EXPECT_FALSE(unknown->SetStartDelay(100));
    KelScoreTrack* zero = AddScoreTrack(root, 5, ScoreBody(0, {SubChunk("Mtsq", {0, 0, 0, 0})}));
    EXPECT_FALSE(zero->Encode());
    EXPECT_TRUE(zero->EncodeSequence(0));
    EXPECT_FALSE(zero->SetStartDelay(100));
}

TEST(ScoreEncoding, EndNeverLiesBeforeTheLongestNote)
{
    ScoreTestRoot root;
    // A long note (gate 0x7F ticks = 508 ms) at 0 and a short one at 40 ms.
    KelScoreTrack* track = AddScoreTrack(
        root, 6,
        ScoreBody(2, {SubChunk("Mtsq", Join({{0x00, 0x80, 0x05, 0x7F, 0x0A, 0x80, 0x06, 0x01}, kEnd}))}));
    ASSERT_TRUE(track->Encode());
    const Bytes seq = Sequence(*track);
    // The end's delta is 127 - 10 ticks after the last note.
    ASSERT_EQ(seq.size(), 12u);
    EXPECT_EQ(seq[8], 127 - 10);
}

TEST(ScoreEncoding, XvEventWhoseScriptHasNoPlayTimeIsLeftOut)
{
    ScoreTestRoot root;
    // Without the voice-script library a script plays for no time.
    auto script = std::make_unique<KelXvScript>();
    script->SetBytes("XV#Jabc");
    KelXvEventTableOf(root).SetAt(1, std::move(script));
    // The XV event of slot 1 at 0 ms, a note 10 ticks later, an XV event of an empty slot after it.
    const Bytes seq = {0x00, 0xD0, 0x01, 0x0A, 0x80, 0x05, 0x01, 0x00, 0xD0, 0x02, 0x00, 0xFF, 0x2F, 0x00};
    KelScoreTrack* track = AddScoreTrack(root, 7, ScoreBody(2, {SubChunk("Mtsq", seq)}));
    ASSERT_EQ(track->GetItemCount(), 3);
    ASSERT_TRUE(track->Encode());
    // The note keeps its 10 ticks from the start; the empty slot's event stays with no length.
    EXPECT_EQ(Sequence(*track), (Bytes{0x0A, 0x80, 0x05, 0x01, 0x00, 0xD0, 0x02, 0x01, 0xFF, 0x2F, 0x00}));
}

TEST(ScoreEncoding, SortIsStableByTime)
{
    ScoreTestRoot root;
    KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", kEnd)}));
    const std::uint32_t times[] = {30, 10, 30, 0, 10};
    std::vector<KelTrackItem*> made;
    for (std::uint32_t t : times) {
        auto event = std::make_unique<KelScoreEvent>(2, KelScoreEvent::kControlChange);
        event->MoveTo(t, true);
        made.push_back(event.get());
        track->AddItemTail(event.release(), false);
    }
    track->SortItemsByTime();
    const std::vector<KelTrackItem*> expected = {made[3], made[1], made[4], made[0], made[2]};
    EXPECT_EQ(std::vector<KelTrackItem*>(track->GetItems().begin(), track->GetItems().end()), expected);
}

} // namespace
