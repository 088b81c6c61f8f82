/*
 * Checks how a score track's audio and voice parts are measured, read from chunks, rebuilt and
 * written back. Small byte builders make sequences, wave items and scripts; a test fills the
 * root's wave or XV table, adds a track, runs KelScoreTrackProcessor and inspects the result. The
 * table, the track's items and sub-chunks, and the contents info all belong to one root's state,
 * so a table must be filled before the step that measures or writes it. Expected chunks are
 * spelled out byte by byte, which fixes the order and the size fields as well as the content.
 */
#include "ScoreTestSupport.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "sound/score/KelScoreProcessorSupport.h"
#include "sound/score/KelScoreTrackProcessor.h"
#include "tests/sound/XvScriptHostStandIn.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

namespace {

// Bank 125 and a program change at time 0: the channel plays audio items.
Bytes WaveBank(int channel)
{
    // The channel is OR-ed into the low four bits of the status bytes, so it must be 0 to 15.
    // Channel 2 gives 0xB2 and 0xC2.
    const auto c = static_cast<std::uint8_t>(channel);
    return {0x00, static_cast<std::uint8_t>(0xB0 | c), 0x00, 125, 0x00, static_cast<std::uint8_t>(0xC0 | c), 0x00};
}

// Builds a note without a velocity byte. The delta is written as a single byte, so keep it below
// 128; from there on the high bit would ask for a further byte. In these tracks one unit is 4 ms,
// so a delta of 10 is 40 ms and a gate of 100 is 400 ms.
Bytes Note(int delta, int channel, int note, int gate)
{
    return {static_cast<std::uint8_t>(delta), static_cast<std::uint8_t>(0x80 | channel),
            static_cast<std::uint8_t>(note), static_cast<std::uint8_t>(gate)};
}

// Lays out an item as one form byte, the rate in two bytes with the high one first, then the
// sample data. The last argument counts data bytes, not sample frames: with form 0x01 at 8000 Hz,
// 8000 bytes last 1000 ms, while a stereo item of that size would last half as long.
std::unique_ptr<KelAudioWave> Item(std::uint8_t header, int rate, std::size_t samples)
{
    std::vector<std::uint8_t> bytes = {header, static_cast<std::uint8_t>(rate >> 8), static_cast<std::uint8_t>(rate)};
    bytes.resize(3 + samples, 0x80);
    auto item = std::make_unique<KelAudioWave>();
    item->SetData(bytes.data(), bytes.size());
    return item;
}

// The data accessor marks the notes that play audio items when a document comes in; these tracks hold
// only such notes, all inside the loop.
KelScoreTrack* AddWaveTrack(KelDataRoot& root, int number, const Bytes& seq)
{
    KelScoreTrack* track = AddScoreTrack(root, number, ScoreBody(2, {SubChunk("Mtsq", seq)}));
    for (KelTrackItem* item : track->GetItems()) {
        auto* e = dynamic_cast<KelScoreEvent*>(item);
        // Notes with and without velocity are both marked, whatever their channel, bank or number,
        // so a normal note in the sequence would be marked as well.
        if (e != nullptr && (e->GetType() == KelScoreEvent::kNote || e->GetType() == KelScoreEvent::kVelocityNote)) {
            e->SetWaveNote(true);
            e->SetSecondFlag(true);
        }
    }
    return track;
}

// Collects the bank and program events of one channel in the order in which the track holds them,
// so callers can check the order by index. Notes and exclusives at time 0 are left out.
std::vector<const KelScoreEvent*> EventsAtZero(const KelScoreTrack& track, int channel)
{
    std::vector<const KelScoreEvent*> out;
    for (const KelTrackItem* item : track.GetItems()) {
        const auto* e = dynamic_cast<const KelScoreEvent*>(item);
        if (e != nullptr && e->GetTime() == 0 && e->GetChannel() == channel &&
            (e->GetType() == KelScoreEvent::kControlChange || e->GetType() == KelScoreEvent::kProgramChange)) {
            out.push_back(e);
        }
    }
    return out;
}

TEST(ScoreWavePart, PeaksCountTheNotesSoundingAtEachStart)
{
    ScoreTestRoot root;
    KelAudioWaveTable& waves = KelAudioWaveTableOf(root);
    waves.SetAt(0, Item(0x01, 8000, 100));
    waves.SetAt(1, Item(0x81, 8000, 100));
    // Mono notes on channels 2 and 3 from 0 for 400 ms; a stereo one on 4 starts at 40 ms inside both.
    const Bytes seq = Join({WaveBank(2), WaveBank(3), WaveBank(4), Note(0, 2, 0, 100), Note(0, 3, 0, 100),
                            Note(10, 4, 1, 10), kEnd});
    KelScoreTrack* track = AddWaveTrack(root, 6, seq);
    KelScoreTrackProcessor processor(*track);
    // The two mono notes count one voice each and the stereo one counts two, which makes 4. The
    // items hold only 100 bytes, 12.5 ms for the mono one, so the first two notes are still
    // sounding at 40 ms only because the gate time decides, not the length of the data.
    EXPECT_EQ(processor.GetPeakVoices(waves), 4);
    EXPECT_EQ(processor.GetPeakDataRate(waves), 8000 + 8000 + 16000);

    ScoreTestRoot empty;
    KelScoreTrack* none = AddScoreTrack(empty, 6, ScoreBody(2, {SubChunk("Mtsq", kEnd)}));
    EXPECT_EQ(KelScoreTrackProcessor(*none).GetPeakVoices(waves), 0);
    // With no notes the two peaks differ: the voice count is 0, but the data rate is -1.
    EXPECT_EQ(KelScoreTrackProcessor(*none).GetPeakDataRate(waves), -1);
}

TEST(ScoreWavePart, BytesPerSecondByForm)
{
    const struct {
        std::uint8_t header;
        int expected;
    } cases[] = {{0x00, 8000}, {0x80, 16000}, {0x01, 16000}, {0x81, 32000}, {0x03, 32000}, {0x83, 64000}};
    // The low bits of the form choose the bytes per sample and 0x80 doubles the result for stereo.
    // At 16000 Hz, 0x00 takes half a byte and gives 8000, 0x01 takes one byte, and 0x83 takes two
    // bytes on two channels, which gives 64000.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.header));
        EXPECT_EQ(KelScoreTrackProcessor::GetBytesPerSecond(*Item(c.header, 16000, 4)), c.expected);
    }
    // A rate of 0 gives -1 rather than 0, so callers must treat a negative result as no rate.
    EXPECT_EQ(KelScoreTrackProcessor::GetBytesPerSecond(*Item(0x01, 0, 4)), -1);
}

// Builds one "Mwa" entry: the slot number plus one, a four-byte size, then seven body bytes made
// of the three-byte item header and four data bytes. Slot 0 is therefore stored as 1, and the low
// byte of the size is at index 7.
Bytes WaveEntry(int slot, std::uint8_t header, int rate)
{
    Bytes body = {header, static_cast<std::uint8_t>(rate >> 8), static_cast<std::uint8_t>(rate), 1, 2, 3, 4};
    Bytes entry = {'M', 'w', 'a', static_cast<std::uint8_t>(slot + 1)};
    AppendBE32(entry, static_cast<std::uint32_t>(body.size()));
    return Join({entry, body});
}

TEST(ScoreWavePart, ReadRefusesRatesAboveTheLimitOnce)
{
    struct Case {
        const char* name;
        int number;
        Bytes entries;
        std::vector<int> slots;
        int messages;
    };
    // The upper limit depends on a track numbered 7: 16000 Hz is refused without one and accepted
    // with one, while 12000 Hz passes without it. A rate of 3999 Hz is refused even with that
    // track. Two refused entries still give one message, and a slot outside the table is dropped
    // with no message.
    const Case cases[] = {
        {"8-bit mono 16000 Hz without a track numbered 7", 6,
         Join({WaveEntry(0, 0x01, 16000), WaveEntry(1, 0x01, 16000)}), {}, 1},
        {"8-bit mono 12000 Hz", 6, WaveEntry(2, 0x01, 12000), {2}, 0},
        {"8-bit mono 16000 Hz with a track numbered 7", 7, WaveEntry(3, 0x01, 16000), {3}, 0},
        {"3999 Hz everywhere", 7, WaveEntry(0, 0x01, 3999), {}, 1},
        {"a slot past the table", 6, WaveEntry(40, 0x01, 8000), {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder has to exist before the chunk is read, or the message would not be counted.
        KelMessageRecorder messages;
        ScoreTestRoot root;
        KelScoreTrack* track =
            AddScoreTrack(root, c.number, ScoreBody(2, {SubChunk("Mtsp", c.entries), SubChunk("Mtsq", kEnd)}));
        KelAudioWaveTable& waves = KelAudioWaveTableOf(root);
        KelScoreTrackProcessor(*track).ReadWaveDataChunk(&waves);
        std::vector<int> slots;
        for (int i = 0; i < KelAudioWaveTable::kSlotCount; ++i) {
            if (waves.GetAt(i) != nullptr) {
                slots.push_back(i);
            }
        }
        EXPECT_EQ(slots, c.slots);
        // The parentheses matter: they build a list of c.messages copies of 25069, so a count of 0
        // expects no message at all.
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>(static_cast<std::size_t>(c.messages), 25069u));
    }
}

TEST(ScoreWavePart, BrokenEntriesStayInsideTheChunk)
{
    Bytes longer = WaveEntry(0, 0x01, 8000);
    // Raises the entry's size from 7 to 255, far beyond the seven bytes that follow. The second
    // input ends after two of the four size bytes.
    longer[7] = 0xFF;
    for (const Bytes& entries : {longer, Bytes{'M', 'w', 'a', 1, 0, 0}}) {
        ScoreTestRoot root;
        KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsp", entries), SubChunk("Mtsq", kEnd)}));
        KelAudioWaveTable& waves = KelAudioWaveTableOf(root);
        KelScoreTrackProcessor processor(*track);
        EXPECT_FALSE(processor.ReadWaveDataChunk(&waves));
        // A chunk that cannot be read must not count as wave data just because it is present, and
        // the table must stay empty.
        EXPECT_FALSE(processor.HasWaveData());
        EXPECT_EQ(waves.GetCount(), 0);
    }
}

TEST(ScoreWavePart, RebuildPutsBankEventsOnTheWaveChannelAndCutsOverlaps)
{
    ScoreTestRoot root;
    KelAudioWaveTable& waves = KelAudioWaveTableOf(root);
    waves.SetAt(0, Item(0x01, 8000, 8000)); // 1000 ms
    // Channel 5 lost its notes; channel 2 has two wave notes 400 ms apart.
    const Bytes seq = Join({WaveBank(5), WaveBank(2), Note(0, 2, 0, 10), Note(100, 2, 0, 10), kEnd});
    KelScoreTrack* track = AddWaveTrack(root, 6, seq);
    KelScoreTrackProcessor(*track).RebuildAudioPart(false);

    const auto bank = EventsAtZero(*track, 2);
    // The sequence gave channel 2 only controller 0 and a program change. The rebuild also writes
    // controller 32, between them, so the bank is complete before the program change.
    ASSERT_EQ(bank.size(), 3u);
    EXPECT_EQ(bank[0]->GetControlNumber(), 0);
    EXPECT_EQ(bank[0]->GetControlValue(), 125);
    EXPECT_EQ(bank[1]->GetControlNumber(), 32);
    EXPECT_EQ(bank[1]->GetControlValue(), 0);
    EXPECT_EQ(bank[2]->GetType(), KelScoreEvent::kProgramChange);
    EXPECT_EQ(bank[2]->GetProgram(), 0);
    // Bank events on a channel without wave notes are removed, so moved or deleted notes leave
    // none behind.
    EXPECT_TRUE(EventsAtZero(*track, 5).empty());

    std::vector<const KelScoreEvent*> notes;
    for (const KelTrackItem* item : track->GetItems()) {
        const auto* e = dynamic_cast<const KelScoreEvent*>(item);
        if (e != nullptr && e->IsWaveNote()) {
            notes.push_back(e);
        }
    }
    ASSERT_EQ(notes.size(), 2u);
    // The item lasts 1000 ms but the next note starts after 400 ms, so the first gate becomes 100
    // units. The second note has nothing after it and gets the full 250.
    EXPECT_EQ(notes[0]->GetValue() * 4, 400u) << "cut at the next note's start";
    EXPECT_EQ(notes[1]->GetValue() * 4, 1000u) << "the item's length";
    // The flag records that the item was longer than the gap between the notes, even though the
    // rebuilt gates no longer overlap.
    EXPECT_EQ(root.GetWaveOverlapFlag(), 1);
    EXPECT_FALSE(waves.GetSameChannelFlag()) << "two wave notes sounded at once on channel 2";
}

// The parts mark stream audio and voice in the first status byte; the contents type, which says that a
// track numbered 6 may carry audio and XV events, stays, so a second audio event can still be added.
TEST(ScoreWavePart, RebuildingThePartsKeepsTheContentsTypeAndMarksTheStatusByte)
{
    ScoreTestRoot root;
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    info.contentsType = 68;
    const std::uint8_t status[3] = {0x01, 0x01, 0x00};
    info.optionFlags.Assign(status, 3);
    KelSetContentsInfo(root, info);
    KelAudioWaveTableOf(root).SetAt(0, Item(0x01, 8000, 8000));
    KelScoreTrack* track = AddWaveTrack(root, 6, Join({WaveBank(2), Note(0, 2, 0, 10), kEnd}));
    // This is checked before the rebuild too, so that the same check afterwards shows that the
    // ability was kept and not that it was missing all along.
    ASSERT_TRUE(track->CanUseAudioEvents());

    KelScoreTrackProcessor processor(*track);
    processor.RefreshXvPart(false);
    processor.RebuildAudioPart(false);
    KelGetContentsInfo(root, info);
    EXPECT_EQ(info.contentsType, 68);
    // The first byte goes from 0x01 to 0x03: the audio bit 0x02 is added, bit 0x01 is kept, and
    // the voice bit 0x04 stays clear because the track has no XV events.
    EXPECT_EQ(info.optionFlags.GetData()[0], 0x03) << "stream audio on, voice off";
    EXPECT_TRUE(track->CanUseAudioEvents());

    // Without status bytes there is nothing to mark.
    info.optionFlags.Clear();
    KelSetContentsInfo(root, info);
    // The audio part is still in use here, yet the rebuild must not create status bytes where the
    // contents info has none.
    processor.RebuildAudioPart(false);
    KelGetContentsInfo(root, info);
    EXPECT_EQ(info.optionFlags.GetSize(), 0);
    EXPECT_EQ(info.contentsType, 68);
}

TEST(ScoreWavePart, AudioNoteLengthCountsInTheTracksGateTimeBase)
{
    ScoreTestRoot root;
    const Bytes seq = Join({WaveBank(2), Note(0, 2, 0, 10), kEnd});
    KelScoreTrack* track = AddWaveTrack(root, 6, seq);
    KelScoreEvent* note = nullptr;
    for (KelTrackItem* item : track->GetItems()) {
        auto* e = dynamic_cast<KelScoreEvent*>(item);
        if (e != nullptr && KelIsNoteType(e->GetType())) {
            note = e;
        }
    }
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->SetAudioNoteLength(400));
    // The length is passed in milliseconds and stored in gate units, so 400 becomes 100, replacing
    // the 10 from the sequence.
    EXPECT_EQ(note->GetValue() * 4, 400u);
}

TEST(ScoreWavePart, StreamVoicesOfATrackNumbered6StopAtTwo)
{
    ScoreTestRoot root;
    KelAudioWaveTable& waves = KelAudioWaveTableOf(root);
    waves.SetAt(0, Item(0x01, 8000, 8000));
    const Bytes seq = Join({WaveBank(1), WaveBank(2), WaveBank(3), Note(0, 1, 0, 10), Note(0, 2, 0, 10),
                            Note(0, 3, 0, 10), kEnd});
    KelScoreTrack* track = AddWaveTrack(root, 6, seq);
    KelScoreTrackProcessor(*track).RebuildAudioPart(false);
    // The table keeps the measured peak of 3, from three mono notes starting together, while the
    // setup message below carries 2. The limit applies to what is written and not to the
    // measurement.
    EXPECT_EQ(waves.GetPeakVoiceCount(), 3);
    const KelChunkStream* setup = track->FindChunk("Mtsu");
    ASSERT_NE(setup, nullptr);
    // The value before 0xF7 is the number of stream voices. The track had no "Mtsu" chunk before,
    // so the rebuild also creates it.
    EXPECT_EQ(BodyOf(*setup), (Bytes{0xF0, 0x07, 0x43, 0x79, 0x07, 0x7F, 0x07, 0x02, 0xF7}));
    EXPECT_EQ(track->GetSubChunks()[0].get(), setup) << "before Mtsq";
}

TEST(ScoreWavePart, StreamExclusivesForItemsWithAPanModeInSlotOrder)
{
    ScoreTestRoot root;
    KelAudioWaveTable& waves = KelAudioWaveTableOf(root);
    for (int slot : {0, 1, 4}) {
        waves.SetAt(slot, Item(0x01, 8000, 80));
    }
    // Slot 4 gets a pan mode but no pan value, so its message shows the value written when none
    // was set, which is 64.
    waves.GetAt(1)->SetPanMode(1);
    waves.GetAt(1)->SetPanValue(20);
    waves.GetAt(4)->SetPanMode(0);
    // Slot 0 keeps pan mode -1.
    const Bytes seq = Join({WaveBank(2), Note(0, 2, 4, 10), Note(0, 2, 1, 10), Note(0, 2, 0, 10), kEnd});
    KelScoreTrack* track = AddWaveTrack(root, 6, seq);
    KelScoreTrackProcessor(*track).RebuildAudioPart(false);
    std::vector<Bytes> exclusives;
    for (const KelTrackItem* item : track->GetItems()) {
        const auto* e = dynamic_cast<const KelScoreEvent*>(item);
        if (e != nullptr && e->IsStreamExclusive()) {
            exclusives.emplace_back(e->GetBytes().begin(), e->GetBytes().end());
        }
    }
    // The three bytes before 0xF7 are the slot plus one, the pan mode and the pan value: slot 1
    // gives 0x02, 0x01, 20 and slot 4 gives 0x05, 0x00, 64. Slot 0 is played too, but without a
    // pan mode it gets no message.
    EXPECT_EQ(exclusives, (std::vector<Bytes>{{0xF0, 0x09, 0x43, 0x79, 0x07, 0x7F, 0x0B, 0x02, 0x01, 20, 0xF7},
                                               {0xF0, 0x09, 0x43, 0x79, 0x07, 0x7F, 0x0B, 0x05, 0x00, 64, 0xF7}}));
    // Channel 20 is outside a track numbered 6.
    EXPECT_FALSE(KelScoreTrackProcessor(*track).AddWaveBankEvents(20, 125, 0, 0));
}

TEST(ScoreWavePart, BuildWritesUsedItemsInSlotOrder)
{
    ScoreTestRoot root;
    KelAudioWaveTable& waves = KelAudioWaveTableOf(root);
    waves.SetAt(0, Item(0x01, 8000, 2));
    waves.SetAt(1, Item(0x01, 8000, 2)); // not played
    waves.SetAt(3, Item(0x01, 8000, 3));
    const Bytes seq = Join({WaveBank(2), Note(0, 2, 3, 10), Note(0, 2, 0, 10), kEnd});
    KelScoreTrack* track = AddWaveTrack(root, 6, seq);
    KelScoreTrackProcessor processor(*track);
    ASSERT_TRUE(processor.BuildWaveDataChunk(&waves));
    const KelChunkStream* stream = track->FindChunk("Mtsp");
    ASSERT_NE(stream, nullptr);
    // Each size covers the three-byte item header as well as the data: 3 + 2 = 5 for slot 0 and 3
    // + 3 = 6 for slot 3. Slots are stored plus one, as 1 and 4. Slot 3 is played first but still
    // comes second.
    EXPECT_EQ(BodyOf(*stream), Join({Bytes{'M', 'w', 'a', 1, 0, 0, 0, 5}, waves.GetAt(0)->GetData(),
                                     Bytes{'M', 'w', 'a', 4, 0, 0, 0, 6}, waves.GetAt(3)->GetData()}));
    EXPECT_TRUE(processor.HasWaveData());
    EXPECT_FALSE(processor.BuildWaveDataChunk(nullptr));
}

// The event is a zero delta, a 0xD0 status with the channel in its low four bits, and the slot of
// the script to play. The channel must be 0 to 15.
Bytes XvEvent(int channel, int slot)
{
    return {0x00, static_cast<std::uint8_t>(0xD0 | channel), static_cast<std::uint8_t>(slot)};
}

std::unique_ptr<KelXvScript> Script(const std::string& text)
{
    auto script = std::make_unique<KelXvScript>();
    script->SetBytes(text);
    return script;
}

TEST(ScoreVoicePart, BuildWritesSetupThenUsedScripts)
{
    XvHostStandIn host(kKelEditionGeneric);
    ScoreTestRoot root;
    KelXvEventTable& table = KelXvEventTableOf(root);
    table.SetAt(0, Script("XV#Jabc"));
    table.SetAt(1, Script("XV#J")); // plays for 0 ms
    table.SetAt(2, Script("XV#Kxy")); // not used
    ASSERT_TRUE(table.SetXvChannel(3));
    // Slots 0 and 1 are both played, but a script that lasts 0 ms is left out, so being used is
    // not enough to be written.
    const Bytes seq = Join({XvEvent(3, 0), XvEvent(3, 1), kEnd});
    KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", seq)}));
    KelScoreTrackProcessor processor(*track);
    ASSERT_TRUE(processor.BuildVoiceChunk(&table));
    const KelChunkStream* voice = track->FindChunk("Mtxv");
    ASSERT_NE(voice, nullptr);
    const Bytes script = {'X', 'V', '#', 'J', 'a', 'b', 'c'};
    const Bytes entry = Join({Bytes{'M', 's', 'c', 0, 0, 0, 0, 7}, script});
    // "Mxvs" holds one item: the two letters 0x43 0x48, a two-byte size of 1, and the channel 3. A
    // script entry stores its slot unchanged, unlike a wave entry, which adds one.
    EXPECT_EQ(BodyOf(*voice), Join({SubChunk("Mxvs", {0x43, 0x48, 0x00, 0x01, 0x03}), SubChunk("Mxsc", entry)}));
    // Only the script that was written counts towards the languages; the unused one in slot 2 adds
    // nothing.
    EXPECT_EQ(track->GetXvLanguages(), KelXvScript::kLanguageJ);

    // Another sub-chunk and another setup item keep their places; "Mxsc" is written last again.
    KelXvEventTable read;
    // Reading goes into a fresh table, so the channel and the script must come from the chunk just
    // built and not from the root's table.
    ASSERT_TRUE(processor.ReadVoiceChunk(&read));
    EXPECT_EQ(read.GetXvChannel(), 3);
    ASSERT_NE(read.GetAt(0), nullptr);
    EXPECT_EQ(read.GetAt(0)->GetScript(), "XV#Jabc");
}

TEST(ScoreVoicePart, RebuildKeepsOtherPiecesInPlace)
{
    XvHostStandIn host(kKelEditionGeneric);
    ScoreTestRoot root;
    KelXvEventTable& table = KelXvEventTableOf(root);
    table.SetAt(0, Script("XV#Jabc"));
    ASSERT_TRUE(table.SetXvChannel(5));
    // Two setup items, each with two letters, a two-byte size and a value. Only the "CH" item
    // holds the channel, so its 2 must become 5 while "AB" keeps its 9.
    const Bytes setup = {'A', 'B', 0x00, 0x01, 0x09, 'C', 'H', 0x00, 0x01, 0x02};
    const Bytes body = Join({SubChunk("Mxsc", {}), SubChunk("Mxvs", setup), SubChunk("Mxzz", {1, 2})});
    KelScoreTrack* track = AddScoreTrack(
        root, 6, ScoreBody(2, {SubChunk("Mtxv", body), SubChunk("Mtsq", Join({XvEvent(5, 0), kEnd}))}));
    ASSERT_TRUE(KelScoreTrackProcessor(*track).BuildVoiceChunk(&table));
    const Bytes entry = Join({Bytes{'M', 's', 'c', 0, 0, 0, 0, 7}, Bytes{'X', 'V', '#', 'J', 'a', 'b', 'c'}});
    // "Mxsc" was first and empty in the old body. It is taken out and written again at the end,
    // while "Mxvs" and "Mxzz" keep their order in front of it.
    EXPECT_EQ(BodyOf(*track->FindChunk("Mtxv")),
              Join({SubChunk("Mxvs", {'A', 'B', 0x00, 0x01, 0x09, 'C', 'H', 0x00, 0x01, 0x05}),
                    SubChunk("Mxzz", {1, 2}), SubChunk("Mxsc", entry)}));
}

TEST(ScoreVoicePart, ReadRefusesPiecesThatLeaveTheirChunk)
{
    struct Case {
        const char* name;
        Bytes body;
        bool result;
        bool throws;
    };
    // The first two rows declare sizes of 40 and 9 where only 2 bytes and 1 byte follow, and
    // reading returns false. The last row is well formed with a size of 4, but slot 64 is out of
    // range, and that throws instead.
    const Case cases[] = {
        {"sub-chunk longer than the part", Join({Bytes{'M', 'x', 'v', 's', 0, 0, 0, 40}, Bytes{1, 2}}), false, false},
        {"script entry longer than Mxsc", SubChunk("Mxsc", {'M', 's', 'c', 0, 0, 0, 0, 9, 'X'}), false, false},
        {"slot 64", SubChunk("Mxsc", {'M', 's', 'c', 64, 0, 0, 0, 4, 'X', 'V', '#', 'J'}), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreTestRoot root;
        KelScoreTrack* track =
            AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtxv", c.body), SubChunk("Mtsq", kEnd)}));
        KelXvEventTable table;
        KelScoreTrackProcessor processor(*track);
        if (c.throws) {
            EXPECT_THROW(processor.ReadVoiceChunk(&table), std::invalid_argument);
            // The recorder starts after the throwing call, so the one message belongs to
            // ReadVoiceChunkOnLoad, which turns the exception into message 25010 and a false
            // result.
            KelMessageRecorder messages;
            EXPECT_FALSE(processor.ReadVoiceChunkOnLoad(&table));
            EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
        } else {
            EXPECT_EQ(processor.ReadVoiceChunk(&table), c.result);
        }
    }
}

TEST(ScoreVoicePart, VoiceCodeByEdition)
{
    struct Case {
        std::int32_t edition;
        int languages;
        int code; // -1: none
        bool bit;
    };
    // The same languages give different codes by edition: J with K is 1 in the first row and 0 in
    // the second, and C with J is 2 or 0. With no languages no code is written, and the edition
    // decides whether the voice bit is cleared or left alone.
    const Case cases[] = {
        {kKelEditionKorean, KelXvScript::kLanguageJ | KelXvScript::kLanguageK, 1, true},
        {kKelEditionGeneric, KelXvScript::kLanguageJ | KelXvScript::kLanguageK, 0, true},
        {kKelEditionGeneric, KelXvScript::kLanguageC | KelXvScript::kLanguageJ, 2, true},
        {kKelEditionArvo, KelXvScript::kLanguageC | KelXvScript::kLanguageJ, 0, true},
        {kKelEditionKorean, 0, -1, false},
        {kKelEditionGeneric, 0, -1, true}, // unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        KelEditionScope edition(c.edition);
        ScoreTestRoot root;
        KelContentsInfo info;
        KelGetContentsInfo(root, info);
        info.contentsType = 0x35;
        // 0x05 has the voice bit 0x04 already set, so the fifth row can show it being cleared and
        // the last row show it being kept.
        const std::uint8_t status[3] = {0x05, 0x01, 0x00};
        info.optionFlags.Assign(status, 3);
        KelSetContentsInfo(root, info);
        KelScoreTrack* track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", kEnd)}));
        // The track has no XV events, so the languages are set directly; UpdateContentsType works
        // from this value.
        track->SetXvLanguages(c.languages);
        KelScoreTrackProcessor(*track).UpdateContentsType(true);
        KelGetContentsInfo(root, info);
        EXPECT_EQ((info.optionFlags.GetData()[0] & 0x04) != 0, c.bit);
        EXPECT_EQ(info.contentsType, 0x35);
        if (c.code == -1) {
            EXPECT_EQ(info.xvTag.GetSize(), 0);
        } else {
            ASSERT_EQ(info.xvTag.GetSize(), 1);
            EXPECT_EQ(info.xvTag.GetData()[0], c.code);
        }
    }
}

} // namespace
