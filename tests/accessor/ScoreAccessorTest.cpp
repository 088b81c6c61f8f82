/*
 * Builds small documents in memory and checks how KelDataAccessor answers questions about their
 * score track and how it changes them. A score track comes either from chunk bytes, through
 * AddRealScoreTrack, or from the accessor itself, and notes and XV events are then put on chosen
 * channels. The results are read back from the document: the track, the XV and wave tables and the
 * contents info, which all have to agree. Tests in which the accessor creates or removes a track
 * or refreshes the views also hold a ProgramStandIn, made before the document, which takes the
 * calls meant for the program.
 */
#include "ScoreAccessorSupport.h"

#include "core/accessor/KelDataAccessor.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"

#include <gtest/gtest.h>

namespace {

TEST(ScoreAccessor, XvAndWaveReferencesAreFoundByTheirTableIndex)
{
    KelDataRoot root;
    MakeNewDocument(root);
    KelScoreTrack* score = AddRealScoreTrack(root, 6, 68);
    // Channel 3 and table index 5 differ on purpose. The event's bytes are 0xD3 0x05, so a lookup
    // that read the status byte instead of the data byte would answer for 3.
    AddXvItem(*score, 3, 5);
    // High note numbers reach their slot by subtracting 79, so 94 gives 15, just as 92 gives 13
    // and 110 gives 31 in the sync test below.
    KelScoreEvent* wave = AddNote(*score, 9, 94); // audio slot 15
    AddNote(*score, 2, 4);                        // slot 4 by its number, but not a wave note
    wave->SetWaveNote(true);

    const KelDataAccessor accessor(root);
    EXPECT_TRUE(accessor.IsXvScriptUsed(5));
    EXPECT_FALSE(accessor.IsXvScriptUsed(3)) << "the channel is not the table index";
    EXPECT_TRUE(accessor.IsAudioDataUsed(15));
    EXPECT_FALSE(accessor.IsAudioDataUsed(4));
    // The raw note number must not be taken for a slot, so 94 is asked for as well as 15.
    EXPECT_FALSE(accessor.IsAudioDataUsed(94));
}

// Which score track takes a new XV or audio event, and whether a menu may offer one.
TEST(ScoreAccessor, NewEventQueriesFollowTheTrackTheTablesAndTheFreeChannels)
{
    struct Case {
        const char* name;
        int number; // 0: no score track
        std::int32_t contentsType;
        std::vector<int> noteChannels;
        bool xvChannel; // the XV table already has its channel
        bool audioTrack;
        // The menu answer and the track answer are separate expectations: with no score track the
        // menus may still offer an event although there is no track to return. A false track
        // answer means nullptr, a true one the row's own score track.
        bool canAddXv, xvTrack, canAddAudio, audioTrackAnswer;
    };
    std::vector<int> all0To15, all16To31, all0To31;
    // Channel 15 ends the low list and channel 16 starts the high one. Rows for track 6 use the
    // low list alone, because StatusOf keeps just four channel bits for format type 2 and 16 would
    // become channel 0 again.
    for (int channel = 0; channel < 32; ++channel) {
        (channel < 16 ? all0To15 : all16To31).push_back(channel);
        all0To31.push_back(channel);
    }
    // Types 68 and 73 are the ones that go with tracks 6 and 7. The pairs of rows that share a
    // track and differ in one field show which condition turns the answer.
    const Case cases[] = {
        {"no score track", 0, 0x42, {}, false, false, true, false, true, false},
        {"an audio track refuses the menus", 0, 0x42, {}, false, true, false, false, false, false},
        {"track 6 of its own type", 6, 68, {}, false, false, true, true, true, true},
        {"track 6 of another type", 6, 0x42, {}, false, false, false, false, false, false},
        {"track 7 of type 73", 7, 73, {}, false, false, true, true, true, true},
        {"track 6 with every channel used", 6, 68, all0To15, false, false, false, false, false, false},
        {"the XV channel answers for a full track", 6, 68, all0To15, true, false, true, true, false, false},
        {"track 7: audio looks at 16-31 only", 7, 73, all16To31, false, false, true, true, false, false},
        {"track 7: XV looks at 0-15 only", 7, 73, all0To15, false, false, false, false, true, true},
        {"track 7 full", 7, 73, all0To31, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelDataRoot root;
        MakeNewDocument(root);
        // A row with number 0 leaves this null, so such a row must keep its channel list empty:
        // the loop below dereferences the track for each channel.
        KelScoreTrack* score = c.number ? AddRealScoreTrack(root, c.number, c.contentsType) : nullptr;
        for (int channel : c.noteChannels) {
            AddNote(*score, channel, 60);
        }
        // Channel 4 already carries a note in the row that uses this. Once the table owns a
        // channel, the XV answers no longer need a free one, while the audio answers still do.
        if (c.xvChannel) {
            ASSERT_TRUE(KelXvEventTableOf(root).SetXvChannel(4));
        }
        if (c.audioTrack) {
            AddAudioTrack(root);
        }
        const KelDataAccessor accessor(root);
        EXPECT_EQ(accessor.CanAddXvEvent(), c.canAddXv);
        EXPECT_EQ(accessor.GetScoreTrackForNewXvEvent(), c.xvTrack ? score : nullptr);
        EXPECT_EQ(accessor.CanAddAudioEvent(), c.canAddAudio);
        EXPECT_EQ(accessor.GetScoreTrackForNewAudioEvent(), c.audioTrackAnswer ? score : nullptr);
    }
}

TEST(ScoreAccessor, AnExistingXvEventOrWaveNoteKeepsAFullTrackForNewEvents)
{
    KelDataRoot root;
    MakeNewDocument(root);
    KelScoreTrack* score = AddRealScoreTrack(root, 6, 68);
    for (int channel = 0; channel < 16; ++channel) {
        AddNote(*score, channel, 60);
    }
    // The accessor is made once, before the XV event and the wave note are added. Its answers
    // change afterwards, so it has to read the document at each call and may not keep an earlier
    // result.
    const KelDataAccessor accessor(root);
    // Proves that the notes really fill the track; without this the later answers could come from
    // a free channel.
    ASSERT_EQ(accessor.GetScoreTrackForNewXvEvent(), nullptr);
    AddXvItem(*score, 0, 0);
    AddNote(*score, 9, 1)->SetWaveNote(true);
    EXPECT_EQ(accessor.GetScoreTrackForNewXvEvent(), score);
    EXPECT_EQ(accessor.GetScoreTrackForNewAudioEvent(), score);
    // The menus do not look for an existing wave note.
    EXPECT_FALSE(accessor.CanAddAudioEvent());
}

} // namespace

namespace {

std::vector<std::uint8_t> BodyOf(const KelUnknownTrack& track)
{
    // The first 8 bytes are the chunk header, four for the id and track number and four for the
    // length. A chunk too short to hold them gives an empty body, which avoids an iterator past
    // the end and cannot match an expected sequence.
    const std::vector<std::uint8_t>& chunk = track.GetChunkData();
    return chunk.size() < 8 ? std::vector<std::uint8_t>()
                            : std::vector<std::uint8_t>(chunk.begin() + 8, chunk.end());
}

TEST(ScoreAccessor, ANewScoreTrackHoldsTheEmptySequenceOfItsNumber)
{
    struct Case {
        const char* name;
        std::uint8_t tq7Flag;
        int number;
        std::uint8_t formatType;
        std::size_t statusBytes;
        std::vector<std::uint8_t> exclusive; // v, w, x of F0 07 43 79 v 7F w x F7
        std::int32_t contentsType;
    };
    const Case cases[] = {
        {"16 channels", 0, 6, 2, 16, {0x07, 0x00, 0x64}, 68},
        {"32 channels while the TQ-7 flag is set", 1, 7, 3, 32, {0x08, 0x20, 0x65}, 73},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramStandIn program;
        KelDataRoot root;
        MakeNewDocument(root);
        // The flag has to be set before the track is added, since it decides between number 6 with
        // 16 status bytes and number 7 with 32.
        root.SetTq7Flag(c.tq7Flag);
        KelDataAccessor accessor(root);
        ASSERT_EQ(accessor.AddScoreTrackForXv(), 0);

        auto* score = dynamic_cast<KelScoreTrack*>(root.FindTrackOfType(kKelTrackTypeScore));
        ASSERT_NE(score, nullptr);
        EXPECT_EQ(score->GetTrackNumber(), c.number);
        EXPECT_TRUE(score->IsProgramMade());
        EXPECT_TRUE(root.IsTrackNumberUsed(kKelTrackTypeScore, c.number));
        // The body is four format bytes, one zero status byte per channel, an 8-byte sequence
        // header and 14 sequence bytes: 4 + 16 + 8 + 14 = 42 bytes for track 6 and 58 for track 7.
        std::vector<std::uint8_t> expected = {c.formatType, 0x00, 0x02, 0x02};
        expected.insert(expected.end(), c.statusBytes, 0x00);
        // The exclusive's length byte 0x07 counts what follows it up to and including 0xF7. The
        // end-of-track event closes the sequence and brings it to the 14 bytes named in the
        // header.
        const std::vector<std::uint8_t> sequence = {
            0x00,           0xF0,           0x07, 0x43, 0x79, c.exclusive[0], 0x7F,
            c.exclusive[1], c.exclusive[2], 0xF7, 0x00, 0xFF, 0x2F,           0x00};
        expected.insert(expected.end(), {'M', 't', 's', 'q', 0, 0, 0, 14});
        expected.insert(expected.end(), sequence.begin(), sequence.end());
        EXPECT_EQ(BodyOf(*score), expected);
        EXPECT_EQ(score->GetFormatType(), c.formatType);
        EXPECT_EQ(score->GetRowCount(), static_cast<int>(c.statusBytes));

        const KelContentsInfo& info = KelContentsInfoOf(root);
        EXPECT_EQ(info.contentsType, c.contentsType);
        ASSERT_EQ(info.dataItems.size(), 1u);
        EXPECT_EQ(info.dataItems[0]->GetType(), 5u);
        // Three big-endian 32-bit words: 0, 0 and 1. The second is the score's length, still zero
        // for an empty sequence.
        const std::vector<std::uint8_t> words = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        const KelByteBuffer& bytes = info.dataItems[0]->GetBytes();
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetSize()), words);
        ASSERT_GE(info.optionFlags.GetSize(), 1);
        EXPECT_EQ(info.optionFlags.GetData()[0] & 1, 1);
        // Checked before the second call, so the one relayout belongs to the creation of the
        // track.
        EXPECT_EQ(program.relayouts, 1);

        EXPECT_EQ(accessor.AddScoreTrackForAudio(), 0) << "a second call finds the track";
        // Tracks are counted by type code because FindTrackOfType would hide a second score track
        // behind the first.
        int scoreTracks = 0;
        for (const KelTrack* track : root.GetTracks()) {
            scoreTracks += track->GetTypeCode() == kKelTrackTypeScore ? 1 : 0;
        }
        EXPECT_EQ(scoreTracks, 1);
    }
}

TEST(ScoreAccessor, TheTq7FlagOfTheImageLimitMakesTheNextScoreTrack32Channels)
{
    ProgramStandIn program;
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    // Six blocks, 4000 apart, each name ten new numbers, so 60 different images are referred to
    // and none is counted twice.
    for (int first = 0; first < 60; first += 10) {
        std::vector<int> numbers;
        for (int n = first; n < first + 10; ++n) {
            numbers.push_back(n);
        }
        AddBitmapBlock(root, static_cast<std::uint32_t>(first) * 400, numbers);
    }
    KelDataAccessor accessor(root);
    // The check answers true although it reports message 20012. Its lasting effect is the flag
    // that makes the score track added next number 7 instead of 6.
    EXPECT_TRUE(accessor.CheckReferredImageLimit(false));
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{20012});
    ASSERT_EQ(accessor.AddScoreTrackAndNotify(), 0);
    auto* score = dynamic_cast<KelScoreTrack*>(root.FindTrackOfType(kKelTrackTypeScore));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->GetTrackNumber(), 7);
    EXPECT_EQ(KelContentsInfoOf(root).contentsType, 73);
    EXPECT_EQ(KelScoreTrack::StatusByteCount(score->GetFormatType()), 32);
    // With the 32-channel track the 60 objects are within the limit: nothing more is said.
    EXPECT_TRUE(accessor.CheckReferredImageLimit(false));
    EXPECT_EQ(messages.Ids().size(), 1u);
}

TEST(ScoreAccessor, SyncAudioWaveTableFollowsTheBankOfEachChannel)
{
    KelDataRoot root;
    MakeNewDocument(root);
    KelScoreTrack* score = AddRealScoreTrack(root, 6, 68);
    KelAudioWaveTable& table = KelAudioWaveTableOf(root);
    // These slots answer to the notes used below: 0 and 12 by their own number, 13 and 31 through
    // notes 92 and 110.
    for (int slot : {0, 12, 13, 31}) {
        auto wave = std::make_unique<KelAudioWave>();
        ASSERT_EQ(table.SetAt(slot, std::move(wave)), nullptr);
    }
    // Channel 3 enters wave mode through bank 125 and a program change; channel 5 stays out of it.
    AddScoreItem(*score, KelScoreEvent::kControlChange, {0xB3, 0x00, 125}, 0);
    // The bank select must stand before this program change, and both before the first note at 10,
    // because the sync works out the channel's mode in the order of the track.
    AddScoreItem(*score, KelScoreEvent::kProgramChange, {0xC3, 0x00}, 0);
    KelScoreEvent* waves[] = {AddNote(*score, 3, 0, 10), AddNote(*score, 3, 12, 20),
                              AddNote(*score, 3, 92, 30), AddNote(*score, 3, 110, 40)};
    // Note 60 belongs to no slot, so it stays an ordinary note even on a channel in wave mode.
    KelScoreEvent* plain = AddNote(*score, 3, 60, 50);
    KelScoreEvent* orphan = AddNote(*score, 3, 5, 60); // slot 5 is empty
    // The same number as the first wave note, but on a channel that never selected the bank, so it
    // has to stay an ordinary note.
    KelScoreEvent* other = AddNote(*score, 5, 0, 70);
    const int before = score->GetItemCount();

    ASSERT_TRUE(KelDataAccessor(root).SyncAudioWaveTable(false));
    for (KelScoreEvent* wave : waves) {
        EXPECT_TRUE(wave->IsWaveNote()) << wave->GetNoteNumber();
    }
    EXPECT_FALSE(plain->IsWaveNote());
    EXPECT_FALSE(other->IsWaveNote());
    // Just the note with the empty slot is dropped; the control and program changes and the other
    // notes remain.
    EXPECT_EQ(score->GetItemCount(), before - 1);
    EXPECT_FALSE(score->HasItem(orphan));
    EXPECT_EQ(table.GetAudioChannels(), std::vector<int>{3});
    // A channel can be an audio channel and a marked one at once: 3 holds wave notes as well as an
    // ordinary note. Channel 9 has no notes and stays unmarked.
    EXPECT_TRUE(table.IsMarkedChannel(3)) << "note 60 marks the channel";
    EXPECT_TRUE(table.IsMarkedChannel(5));
    EXPECT_FALSE(table.IsMarkedChannel(9));
}

TEST(ScoreAccessor, SyncXvEventTableTakesTheChannelOfTheFirstXvEvent)
{
    KelDataRoot root;
    MakeNewDocument(root);
    // Asked before a score track exists, when there is nothing to take a channel from.
    EXPECT_FALSE(KelDataAccessor(root).SyncXvEventTable(false));
    KelScoreTrack* score = AddRealScoreTrack(root, 6, 0x44);
    // Both events lie at time 0, so their order in the track decides, and 4 wins over 7. Finding
    // an XV event also moves the type from 0x44 to 0x45.
    AddXvItem(*score, 4, 0);
    AddXvItem(*score, 7, 1);
    ASSERT_TRUE(KelDataAccessor(root).SyncXvEventTable(false));
    EXPECT_EQ(KelXvEventTableOf(root).GetXvChannel(), 4);
    EXPECT_EQ(KelContentsInfoOf(root).contentsType, 0x45);
}

TEST(ScoreAccessor, RemoveUnusedScoreTrackTakesOnlyAnEmptyTrackOfTheProgram)
{
    struct Case {
        const char* name;
        bool xvEvent;
        bool aacData;
        bool userTrack;
        // 1 when the track was removed, 0 when it was left in place.
        int answer;
    };
    const Case cases[] = {
        {"made by the program and empty", false, false, false, 1},
        {"holding an XV event", true, false, false, 0},
        {"made by the user", false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramStandIn program;
        KelDataRoot root;
        MakeNewDocument(root);
        KelDataAccessor accessor(root);
        if (c.userTrack) {
            // A track built from chunk bytes does not carry the mark of one made by the program,
            // which is why it stays although it is just as empty.
            AddRealScoreTrack(root, 6, 68);
        } else {
            ASSERT_EQ(accessor.AddScoreTrackForXv(), 0);
        }
        auto* score = dynamic_cast<KelScoreTrack*>(root.FindTrackOfType(kKelTrackTypeScore));
        ASSERT_NE(score, nullptr);
        if (c.xvEvent) {
            AddXvItem(*score, 2, 0);
        }
        EXPECT_EQ(accessor.RemoveUnusedScoreTrack(), c.answer);
        EXPECT_EQ(root.FindTrackOfType(kKelTrackTypeScore) == nullptr, c.answer == 1);
        if (c.answer == 1) {
            // Removal also undoes what the creation left in the contents info: the data item goes,
            // and the low digit of the type returns from 4 to 2.
            EXPECT_TRUE(KelContentsInfoOf(root).dataItems.empty());
            EXPECT_EQ(KelContentsInfoOf(root).contentsType & 0x0F, 2);
        }
    }
}

// A track of the score type with the number of rows the test needs (a real one has 4, 16 or 32).
class RowsTrack : public KelLaneTrack {
public:
    RowsTrack(KelDataRoot* root, int rows) : KelLaneTrack(root)
    {
        // The type code is what makes the accessor treat this as a score track.
        SetTypeCode(kKelTrackTypeScore);
        for (int i = 0; i < rows; ++i) {
            AppendRow(new Row);
        }
    }

private:
    // The rows need no content, as the test reads nothing but their colours.
    class Row : public KelTrackChartLane {
    public:
        void RebuildItems() override {}
        void Draw(KelChartDc&, const KelChartViewport*) override {}
    };
    std::string GetHeaderLabel(const KelTrackChartLane&) const override { return {}; }
};

TEST(ScoreAccessor, UpdateTrackViewModeContinuesTheColourCycleAcrossTracks)
{
    ProgramStandIn program;
    program.lowerRightViewMode = 2;
    KelDataRoot root;
    // Five rows come before the second track, so its row 0 takes the sixth colour. If the cycle
    // started again, row 4 of the second track would be 0x00FF00 like row 4 of the first, not
    // 0xFFFFFF.
    auto* first = new RowsTrack(&root, 5);
    auto* second = new RowsTrack(&root, 6);
    root.AddTrackTail(first, false);
    root.AddTrackTail(second, false);
    KelDataAccessor(root).UpdateTrackViewMode();
    const std::vector<std::uint32_t> expected = {0xFFFF00, 0xFF0000, 0xFF00FF, 0x80FFFF, 0xFFFFFF, 0xC0C0C0};
    std::vector<std::uint32_t> colors;
    for (int i = 0; i < second->GetRowCount(); ++i) {
        colors.push_back(second->GetRowByIndex(i)->GetColor());
    }
    EXPECT_EQ(colors, expected);
    EXPECT_EQ(first->GetRowByIndex(4)->GetColor(), 0x00FF00u);
    EXPECT_EQ(program.trackBarRebuilds, 1);

    // The count must stay at 1 from the earlier call, as this mode leaves the track bar alone.
    program.lowerRightViewMode = 1;
    KelDataAccessor(root).UpdateTrackViewMode();
    EXPECT_EQ(program.trackBarRebuilds, 1) << "only the piano-roll mode rebuilds the track bar";
}

} // namespace
