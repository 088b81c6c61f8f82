/*
 * Checks score events from raw sequence bytes through building, archiving, cloning, moving in a
 * track and block allocation. A table test lets KelMidiSeqIterator cut one event out of a byte
 * buffer and compares what the event keeps; later tests go the other way and compare built bytes
 * with hand-computed ones. The move tests share a fixture whose root holds the track and whose
 * track takes the events, and undo there needs an open KelUndoScope. The last tests stress
 * storage: byte buffers on both sides of the inline limit, and events that outlive the batch that
 * allocated them.
 */
#include "sound/KelScoreEvent.h"

#include "core/KelArchive.h"
#include "tests/support/KelTestRegistry.h"
#include "core/KelUndoScope.h"
#include "core/KelUnknownTrack.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelMidiSeqIterator.h"
#include "SoundTestDoc.h"

#include "tests/support/KelReadShowingReport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the view into a vector, so the result stays valid after the event changes its bytes; the
// undo test relies on that for its "before" value.
Bytes BytesOf(const KelScoreEvent& event)
{
    return {event.GetBytes().begin(), event.GetBytes().end()};
}

TEST(ScoreEvent, ReadsEventsFromTheSequence)
{
    // Each row begins with a one-byte duration that the event does not hold. In the first row 0x00
    // is skipped, the next five bytes are held, and their closing 0x81 0x00 gives a gate of 1 *
    // 128 + 0 = 128; the last 0x00 already belongs to the next event.
    const struct {
        const char* name;
        int format;
        Bytes data;
        std::int32_t type;
        // Empty where the type is 0, because the status has no meaning in that format. A cut
        // exclusive instead keeps the bytes that are there.
        Bytes held;
        std::uint32_t value;
        // In format 3 a status with bit 7 set adds 16, so 0x93 is channel 19 there but channel 3
        // in format 1. -1 stands for no channel.
        std::int32_t channel;
    } cases[] = {
        {"velocity note",
         1,
         {0x00, 0x93, 0x3C, 0x40, 0x81, 0x00, 0x00},
         2,
         {0x93, 0x3C, 0x40, 0x81, 0x00},
         128,
         3},
        {"wide velocity note", 3, {0x00, 0x93, 0x3C, 0x40, 0x05}, 2, {0x93, 0x3C, 0x40, 0x05}, 5, 19},
        {"wide note", 3, {0x00, 0x02, 0x3C, 0x0A}, 1, {0x02, 0x3C, 0x0A}, 10, 2},
        {"exclusive",
         1,
         {0x00, 0xF0, 0x05, 0x43, 0x79, 0x06, 0x7F, 0x00, 0xF7, 0x00},
         64,
         {0xF0, 0x05, 0x43, 0x79, 0x06, 0x7F, 0x00, 0xF7},
         0,
         -1},
        {"end of sequence", 2, {0x00, 0xFF, 0x2F, 0x00}, 256, {0xFF, 0x2F, 0x00}, 0, -1},
        {"no operation", 2, {0x00, 0xFF, 0x00}, 128, {0xFF, 0x00}, 0, -1},
        {"other meta", 2, {0x00, 0xFF, 0x51, 0x03}, 0, {}, 0, -1},
        {"XV event", 1, {0x00, 0xD2, 0x45}, 16, {0xD2, 0x45}, 0, 2},
        {"wide message without channel", 3, {0x00, 0x21, 0x01, 0x02}, 2048, {0x21, 0x01, 0x02}, 0, 1},
        {"wide 0x7n", 3, {0x00, 0x71, 0x01}, 0, {}, 0, -1},
        {"standard below 0x80", 1, {0x00, 0x41, 0x01}, 0, {}, 0, -1},
        {"cut exclusive", 1, {0x00, 0xF0, 0x05, 0x43}, 64, {0xF0, 0x05, 0x43}, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KelMidiSeqIterator it(c.data.data(), static_cast<std::int32_t>(c.data.size()), c.format);
        const KelScoreEvent event(1234, it);
        EXPECT_EQ(event.GetTime(), 1234u);
        EXPECT_EQ(event.GetType(), c.type);
        EXPECT_EQ(BytesOf(event), c.held);
        EXPECT_EQ(event.GetValue(), c.value);
        EXPECT_EQ(event.GetChannel(), c.channel);
        EXPECT_EQ(event.GetFormatType(), c.format);
        EXPECT_EQ(event.GetReserved(), -1);
        EXPECT_FALSE(event.GetSecondFlag());
    }
}

TEST(ScoreEvent, AudioNotesEncodeTheWaveIndexAndGate)
{
    // 1000 ms at time base 4 make a gate of 250 = 1 * 128 + 122, hence 0x81 0x7A in every row.
    // Index 12 is stored as it is, while 13 becomes 92 and 31 becomes 110, both index + 79.
    const struct {
        int format;
        // Channel 20 in format 3 gives the status 0x80 | (20 - 16) = 0x84; channel 5 with a
        // velocity gives 0x10 | 5 = 0x15.
        std::int32_t channel;
        std::int32_t index;
        // -1 builds a note without a velocity byte, which also changes the status: 0x82 against
        // 0x92. Seven bits are stored, so 0x90 becomes 0x10.
        std::int32_t velocity;
        Bytes bytes;
    } cases[] = {
        {1, 2, 12, -1, {0x82, 12, 0x81, 0x7A}},
        {1, 2, 13, 100, {0x92, 92, 100, 0x81, 0x7A}},
        {3, 20, 31, -1, {0x84, 110, 0x81, 0x7A}},
        {3, 5, 0, 0x90, {0x15, 0, 0x10, 0x81, 0x7A}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        KelScoreEvent event(c.format, KelScoreEvent::kNote);
        ASSERT_TRUE(event.SetAudioNote(500, 1000, c.channel, c.index, 4, c.velocity, false));
        EXPECT_EQ(BytesOf(event), c.bytes);
        EXPECT_EQ(event.GetValue(), 250u);
        EXPECT_EQ(event.GetTime(), 500u);
        EXPECT_TRUE(event.IsWaveNote());
        EXPECT_EQ(event.GetWaveIndex(), c.index);
        EXPECT_EQ(event.GetChannel(), c.channel);
    }
    // After the cut to 21 bits 0x100000 is left. Its seven-bit groups are 0x40, 0 and 0, written
    // as 0xC0 0x80 0x00.
    KelScoreEvent long3(1, KelScoreEvent::kNote);
    long3.SetAudioNote(0, 0x300000, 0, 0, 1, -1, false);
    EXPECT_EQ(BytesOf(long3), (Bytes{0x80, 0, 0xC0, 0x80, 0x00})); // the low 21 bits of 0x300000
    KelScoreEvent zeroBase(1, KelScoreEvent::kNote);
    EXPECT_FALSE(zeroBase.SetAudioNote(0, 1000, 0, 0, 0, -1, false));
    // -1 is the time base of an unknown code: no gate is made from it.
    EXPECT_FALSE(zeroBase.SetAudioNote(0, 1000, 0, 0, -1, -1, false));
    EXPECT_EQ(zeroBase.GetByteCount(), 0);
    // The gate is stored before the format is refused, so a failed call can still change the
    // value: 250 remains, but no bytes.
    KelScoreEvent badFormat(5, KelScoreEvent::kNote);
    EXPECT_FALSE(badFormat.SetAudioNote(0, 1000, 0, 0, 4, -1, false));
    EXPECT_EQ(badFormat.GetValue(), 250u);
    EXPECT_EQ(badFormat.GetByteCount(), 0);

    KelScoreEvent note(1, KelScoreEvent::kNote);
    note.SetAudioNote(0, 0, 0, 0, 4, -1, false);
    // 60 lies between the bytes used directly up to 12 and the shifted ones from 92, so it stands
    // for no wave index.
    note.SetByte(1, 60);
    EXPECT_EQ(note.GetWaveIndex(), -1);
}

TEST(ScoreEvent, ExclusivesAndBuilders)
{
    // Values are clamped to 0..127: 200 is stored as 0x7F and -5 as 0x00. The length byte 0x07
    // counts everything after it, the end mark 0xF7 included.
    KelScoreEvent preset(1, KelScoreEvent::kExclusive);
    ASSERT_TRUE(preset.SetVolumeExclusiveValue(200, true));
    EXPECT_EQ(BytesOf(preset), (Bytes{0xF0, 0x07, 0x43, 0x79, 0x06, 0x7F, 0x00, 0x7F, 0xF7}));
    EXPECT_TRUE(preset.IsVolumeExclusive());
    EXPECT_EQ(preset.GetVolumeExclusiveValue(), 127);
    KelScoreEvent wide(3, KelScoreEvent::kExclusive);
    ASSERT_TRUE(wide.SetVolumeExclusiveValue(-5, false));
    EXPECT_EQ(BytesOf(wide), (Bytes{0xF0, 0x07, 0x43, 0x79, 0x08, 0x7F, 0x20, 0x00, 0xF7}));
    EXPECT_TRUE(wide.IsVolumeExclusive());

    // The two parameters sit just before the end mark. SetExclusiveParams fills only an empty
    // event, so the second call is refused and the first values are still read back.
    KelScoreEvent stream(1, KelScoreEvent::kExclusive);
    ASSERT_TRUE(stream.SetExclusiveParams(3, 0x10, 0x20, 7));
    EXPECT_EQ(BytesOf(stream), (Bytes{0xF0, 0x09, 0x43, 0x79, 0x08, 0x7F, 0x0B, 0x04, 0x10, 0x20, 0xF7}));
    EXPECT_TRUE(stream.IsStreamExclusive());
    EXPECT_FALSE(stream.SetExclusiveParams(1, 1, 1, 5)); // already holds bytes
    std::int32_t channel = 0, p = 0, q = 0;
    ASSERT_TRUE(stream.GetExclusiveParams(channel, p, q));
    EXPECT_EQ(channel, 3);
    EXPECT_EQ(p, 0x10);
    EXPECT_EQ(q, 0x20);
    // The refused call must leave the event empty, since the next one on the same object would
    // fail otherwise. That one succeeds, yet its result cannot be read back as parameters: a
    // successful build does not promise a successful GetExclusiveParams.
    KelScoreEvent unset(1, KelScoreEvent::kExclusive);
    EXPECT_FALSE(unset.SetExclusiveParams(1, 0xFF, 1, 6));
    ASSERT_TRUE(unset.SetExclusiveParams(1, 0xFF, 1, 5));
    EXPECT_FALSE(unset.GetExclusiveParams(channel, p, q));

    // The builder replaces the format as well: the event is made with format 1 but takes 3, where
    // channel 17 is 0xB0 | 1. Control number 0x87 is cut to seven bits, giving 7.
    KelScoreEvent cc(1, 0);
    cc.SetControlChange(3, 17, 0x87, 0x40);
    EXPECT_EQ(BytesOf(cc), (Bytes{0xB1, 0x07, 0x40}));
    EXPECT_EQ(cc.GetChannel(), 17);
    EXPECT_EQ(cc.GetControlNumber(), 7);
    EXPECT_EQ(cc.GetControlValue(), 0x40);
    EXPECT_EQ(cc.GetProgram(), -1);
    // Unlike SetExclusiveParams, this builder overwrites bytes that are already held.
    cc.SetProgramChange(1, 4, 0x85);
    EXPECT_EQ(BytesOf(cc), (Bytes{0xC4, 0x05}));
    EXPECT_EQ(cc.GetProgram(), 5);

    // Channel 4 goes into the low half of the status 0x54, and 0x45 is cut to index 5. An event
    // made as kNote is refused rather than turned into an XV event.
    KelScoreEvent xv(3, KelScoreEvent::kXvEvent);
    ASSERT_TRUE(xv.SetXvEvent(700, 9, 4, 0x45, false));
    EXPECT_EQ(BytesOf(xv), (Bytes{0x54, 0x05}));
    EXPECT_EQ(xv.GetXvIndex(), 5);
    EXPECT_EQ(xv.GetTime(), 700u);
    KelScoreEvent notXv(1, KelScoreEvent::kNote);
    EXPECT_FALSE(notXv.SetXvEvent(0, 0, 0, 0, false));
}

TEST(ScoreEvent, RecordsRoundTripAndSizes)
{
    // The velocity turns kNote into kVelocityNote, so the copy must bring back the type chosen by
    // the builder. Status, note, velocity and a two-byte gate are the 5 in the archive size.
    KelScoreEvent event(2, KelScoreEvent::kNote);
    event.SetAudioNote(4000, 1000, 1, 3, 4, 90, false);
    KelArchive out;
    event.Write(out);
    EXPECT_EQ(out.GetBytes().size(), event.GetArchiveSize());
    EXPECT_EQ(event.GetArchiveSize(), 32u + 32 + 5 + 56);

    // Starts with format 0 and type 0, so the values checked below have to come from the archive.
    KelScoreEvent copy(0, 0);
    KelArchive in(out.GetBytes());
    ASSERT_TRUE(copy.Read(in));
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_EQ(copy.GetTime(), 4000u);
    EXPECT_EQ(copy.GetValue(), 250u);
    EXPECT_EQ(copy.GetType(), KelScoreEvent::kVelocityNote);
    EXPECT_EQ(copy.GetFormatType(), 2);
    EXPECT_TRUE(copy.IsWaveNote());
    EXPECT_EQ(BytesOf(copy), BytesOf(event));
    auto clone = copy.Clone();
    ASSERT_NE(clone, nullptr);
    KelItemCreationRecord record{};
    clone->FillCreationRecord(record);
    EXPECT_EQ(record[0], 4u);
    EXPECT_EQ(record[1], 2u);
    EXPECT_EQ(record[2], 2u);

    // A wrong tag and a byte count past the item fail with 25010.
    Bytes badTag = out.GetBytes();
    badTag[32] = 'X';
    Bytes badCount = out.GetBytes();
    // The count sits at offset 32 + 8 + 12 + 8 = 60. The item holds five event bytes, so 200 would
    // run past its end.
    badCount[32 + 8 + 12 + 8] = 200;
    for (const Bytes& bytes : {badTag, badCount}) {
        // Made anew for each damaged copy, so exactly one message is expected per read.
        KelMessageRecorder messages;
        KelScoreEvent target(0, 0);
        KelArchive damaged(bytes);
        EXPECT_THROW(KelReadShowingReport(damaged, [&] { target.Read(damaged); }), KelUserException);
        EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25010}));
    }
}

TEST(ScoreEvent, TracksMakeScoreEventsThroughTheRegisteredMaker)
{
    KelRegistryOverlay registry;
    KelRegisterScoreEventMaker(registry.Get());
    KelUnknownTrack track(nullptr);
    const auto item = track.CreateItem({4, 2, KelScoreEvent::kXvEvent, 0, 0});
    // The cast gives null for any other item class, which shows that the registered maker built
    // the item.
    const auto* event = dynamic_cast<const KelScoreEvent*>(item.get());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetType(), KelScoreEvent::kXvEvent);
}


struct ScoreTrackWithNotes {
    // Audio notes of item 1 at the given times, 1000 ms long, in a score track.
    explicit ScoreTrackWithNotes(std::initializer_list<std::uint32_t> times)
        : track(AddTestTrack(root, kKelTrackTypeScore))
    {
        for (std::uint32_t time : times) {
            auto event = std::make_unique<KelScoreEvent>(1, KelScoreEvent::kNote);
            event->SetAudioNote(time, 1000, 0, 1, 4, -1, false);
            // The track takes the event over here; the unique_ptr lets go only afterwards, so it
            // still owns the event if the insert throws.
            track->InsertItemSorted(event.get(), false);
            event.release();
        }
    }
    // The cast is unchecked and holds only while nothing but KelScoreEvent items is put in this
    // track.
    KelScoreEvent* At(int index) const { return static_cast<KelScoreEvent*>(track->GetItemAt(index)); }
    std::vector<std::uint32_t> Times() const
    {
        std::vector<std::uint32_t> times;
        for (const KelTrackItem* item : track->GetItems()) {
            times.push_back(item->GetTime());
        }
        return times;
    }

    // Must stay declared before track: members are initialised in declaration order, and the
    // constructor hands root to AddTestTrack to get track.
    SoundTestRoot root;
    SoundTestTrack* track;
};

TEST(ScoreEventMove, BuildersMoveInTheTrackAndUndoBringsTheOldEventBack)
{
    ScoreTrackWithNotes doc({1000, 2000, 3000});
    KelScoreEvent* moved = doc.At(0);
    const Bytes before = BytesOf(*moved);
    {
        // The inner block closes the undo step before Undo is called.
        KelUndoScope step(doc.root, 0);
        // The last argument asks for repositioning, so the first note goes behind 3000. The new
        // gate is 2000 / 4 = 500 = 3 * 128 + 116, or 0x83 0x74, and index 13 is byte 92.
        ASSERT_TRUE(moved->SetAudioNote(4000, 2000, 3, 13, 4, 100, true));
    }
    EXPECT_EQ(doc.Times(), (std::vector<std::uint32_t>{2000, 3000, 4000}));
    EXPECT_EQ(doc.At(2), moved);
    EXPECT_EQ(BytesOf(*moved), (Bytes{0x93, 92, 100, 0x83, 0x74}));
    doc.root.Undo();
    EXPECT_EQ(doc.Times(), (std::vector<std::uint32_t>{1000, 2000, 3000}));
    // Undo restores the state into the same object, so the pointer taken before the move is still
    // the one in the track.
    ASSERT_EQ(doc.At(0), moved);
    // The copies kept for Undo were taken before the builder emptied the bytes.
    EXPECT_EQ(BytesOf(*moved), before);
    EXPECT_EQ(moved->GetType(), KelScoreEvent::kNote);
    EXPECT_EQ(moved->GetValue(), 250u);
    EXPECT_EQ(doc.track->GetItemCount(), 3);
}

TEST(ScoreEventMove, StartDelayAndTheNoReorderFlag)
{
    ScoreTrackWithNotes doc({1000, 2000});
    doc.track->startDelay = 500;
    KelScoreEvent* last = doc.At(1);
    // The flag runs opposite to the builders' one: false re-sorts the list here, while false given
    // to SetXvEvent below leaves the order alone. The start delay is the lower limit, so 100
    // becomes 500.
    last->MoveTo(100, false);
    EXPECT_EQ(last->GetTime(), 500u);
    EXPECT_EQ(doc.At(0), last);

    // Without reposition the time is stored and the list order stays.
    KelScoreEvent* other = doc.At(1);
    ASSERT_TRUE(other->SetAudioNoteLength(40)); // a track of no known chunk counts 1 ms per tick
    EXPECT_EQ(other->GetValue(), 40u);
    EXPECT_EQ(other->GetTime(), 1000u);
    auto xv = std::make_unique<KelScoreEvent>(1, KelScoreEvent::kXvEvent);
    // Setting 600 before the insert puts the event between 500 and 1000, at index 1. It stays at
    // that index when 5000 is stored, although the list is then out of time order.
    xv->MoveTo(600, true);
    doc.track->InsertItemSorted(xv.get(), false);
    KelScoreEvent* xvEvent = xv.release();
    ASSERT_TRUE(xvEvent->SetXvEvent(5000, 0, 2, 3, false));
    EXPECT_EQ(xvEvent->GetTime(), 5000u);
    EXPECT_EQ(doc.At(1), xvEvent);

    // Outside a score track there is no delay to keep to.
    KelScoreEvent loose(1, KelScoreEvent::kNote);
    loose.MoveTo(100, false);
    EXPECT_EQ(loose.GetTime(), 100u);
}

TEST(ScoreEvent, BytesHoldAcrossTheInlineLimitAndFromTheirOwnStorage)
{
    // Each side of the inline limit (11) and of the short copies' moves (2, 4 and 8 bytes).
    for (const std::size_t size : {0u, 1u, 2u, 3u, 4u, 7u, 8u, 10u, 11u, 12u, 15u, 16u, 17u, 40u}) {
        SCOPED_TRACE(size);
        Bytes data(size);
        for (std::size_t i = 0; i < size; ++i) {
            data[i] = static_cast<std::uint8_t>(0xA0 + i);
        }
        KelScoreEvent event(1, KelScoreEvent::kExclusive);
        event.SetBytes(data);
        EXPECT_EQ(BytesOf(event), data);
        const auto copy = event.Clone();
        EXPECT_EQ(BytesOf(static_cast<const KelScoreEvent&>(*copy)), data);
        // Taken from the event's own bytes, inline or on the heap.
        event.SetBytes(event.GetBytes());
        EXPECT_EQ(BytesOf(event), data);
        // With one byte the subspan would be empty and SetByte(0) would have nothing to change;
        // with none, subspan(1) itself would be invalid.
        if (size > 1) {
            // Source and target overlap, shifted by one byte. From 12 bytes the remaining 11 fit
            // inline again while the source is still on the heap, so that storage must not be
            // released before the copy.
            event.SetBytes(event.GetBytes().subspan(1));
            EXPECT_EQ(BytesOf(event), Bytes(data.begin() + 1, data.end()));
            event.SetByte(0, 0x11);
            EXPECT_EQ(event.ByteAt(0), 0x11);
        }
        EXPECT_EQ(BytesOf(static_cast<const KelScoreEvent&>(*copy)), data);
    }
}

TEST(ScoreEvent, EventsMadeTogetherOutliveTheirBatchInAnyOrder)
{
    // Enough events for blocks of several sizes; some deleted while the batch still makes events.
    std::vector<std::unique_ptr<KelScoreEvent>> events;
    {
        // The batch ends with this block, before the events made from it do.
        KelScoreEvent::Batch batch;
        for (int i = 0; i < 100; ++i) {
            events.emplace_back(new (batch) KelScoreEvent(1, KelScoreEvent::kNote));
            // Sizes run from 0 to 29, so the events keep their bytes on both sides of the inline
            // limit.
            events.back()->SetBytes(Bytes(static_cast<std::size_t>(i % 30), static_cast<std::uint8_t>(i)));
            // Frees an earlier event every seventh turn: i = 3 frees 1, i = 10 frees 5. Index 99
            // is not reached, so it can be cloned below.
            if (i % 7 == 3) {
                events[static_cast<std::size_t>(i / 2)].reset();
            }
        }
    }
    std::unique_ptr<KelTrackItem> copy = events[99]->Clone();
    // Even slots go first, then the odd ones from back to front, so neighbours in a block are
    // freed at different times. Resetting an empty slot does nothing.
    for (std::size_t i = 0; i < events.size(); i += 2) {
        events[i].reset();
    }
    for (std::size_t i = events.size(); i-- > 0;) {
        if (events[i] != nullptr) {
            EXPECT_EQ(events[i]->GetByteCount(), static_cast<int>(i % 30));
        }
        events[i].reset();
    }
    // A copy stands on its own.
    EXPECT_EQ(static_cast<KelScoreEvent&>(*copy).GetByteCount(), 99 % 30);
}

TEST(ScoreEvent, LongBatchesTakeTheBlocksOfEarlierOnesAgain)
{
    // Past the small blocks, into the large ones that outlive their events for the next batch.
    constexpr int kCount = 5000;
    // The vector is destroyed at the end of each round, so later batches start after the earlier
    // events are gone.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<KelScoreEvent>> events;
        {
            KelScoreEvent::Batch batch;
            for (int i = 0; i < kCount; ++i) {
                events.emplace_back(
                    new (batch) KelScoreEvent(static_cast<std::uint32_t>(i), 2,
                                              Bytes{0x90, static_cast<std::uint8_t>(i % 128), 0x40, 0x01}));
                // i / 3 is never past i, so the slot exists already; i = 0 frees the event just
                // made.
                if (i % 5 == 0) {
                    events[static_cast<std::size_t>(i / 3)].reset();
                }
            }
        }
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i] != nullptr) {
                // Time and note number both follow from i, so events laid over each other in a
                // reused block would show up here.
                EXPECT_EQ(events[i]->GetTime(), i);
                EXPECT_EQ(events[i]->GetNoteNumber(), static_cast<int>(i % 128));
            }
            if (i % 2 == 1) {
                events[i].reset();
            }
        }
    }
}

} // namespace
