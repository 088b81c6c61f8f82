#include "sound/KelScoreEvent.h"

#include "core/KelArchive.h"
#include "core/KelTrackContentMakers.h"
#include "core/KelUnknownTrack.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelMidiSeqIterator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const KelScoreEvent& event)
{
    return {event.GetBytes().begin(), event.GetBytes().end()};
}

TEST(ScoreEvent, ReadsEventsFromTheSequence)
{
    const struct {
        const char* name;
        int format;
        Bytes data;
        std::int32_t type;
        Bytes held;
        std::int32_t value;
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
    const struct {
        int format;
        std::int32_t channel;
        std::int32_t index;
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
        EXPECT_EQ(event.GetValue(), 250);
        EXPECT_EQ(event.GetTime(), 500u);
        EXPECT_TRUE(event.IsWaveNote());
        EXPECT_EQ(event.GetWaveIndex(), c.index);
        EXPECT_EQ(event.GetChannel(), c.channel);
    }
    KelScoreEvent long3(1, KelScoreEvent::kNote);
    long3.SetAudioNote(0, 0x300000, 0, 0, 1, -1, false);
    EXPECT_EQ(BytesOf(long3), (Bytes{0x80, 0, 0xC0, 0x80, 0x00})); // the low 21 bits of 0x300000
    KelScoreEvent zeroBase(1, KelScoreEvent::kNote);
    EXPECT_FALSE(zeroBase.SetAudioNote(0, 1000, 0, 0, 0, -1, false));
    KelScoreEvent badFormat(5, KelScoreEvent::kNote);
    EXPECT_FALSE(badFormat.SetAudioNote(0, 1000, 0, 0, 4, -1, false));
    EXPECT_EQ(badFormat.GetValue(), 250);
    EXPECT_EQ(badFormat.GetByteCount(), 0);

    KelScoreEvent note(1, KelScoreEvent::kNote);
    note.SetAudioNote(0, 0, 0, 0, 4, -1, false);
    note.SetByte(1, 60);
    EXPECT_EQ(note.GetWaveIndex(), -1);
}

TEST(ScoreEvent, ExclusivesAndBuilders)
{
    KelScoreEvent preset(1, KelScoreEvent::kExclusive);
    ASSERT_TRUE(preset.SetVolumeExclusiveValue(200, true));
    EXPECT_EQ(BytesOf(preset), (Bytes{0xF0, 0x07, 0x43, 0x79, 0x06, 0x7F, 0x00, 0x7F, 0xF7}));
    EXPECT_TRUE(preset.IsVolumeExclusive());
    EXPECT_EQ(preset.GetVolumeExclusiveValue(), 127);
    KelScoreEvent wide(3, KelScoreEvent::kExclusive);
    ASSERT_TRUE(wide.SetVolumeExclusiveValue(-5, false));
    EXPECT_EQ(BytesOf(wide), (Bytes{0xF0, 0x07, 0x43, 0x79, 0x08, 0x7F, 0x20, 0x00, 0xF7}));
    EXPECT_TRUE(wide.IsVolumeExclusive());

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
    KelScoreEvent unset(1, KelScoreEvent::kExclusive);
    EXPECT_FALSE(unset.SetExclusiveParams(1, 0xFF, 1, 6));
    ASSERT_TRUE(unset.SetExclusiveParams(1, 0xFF, 1, 5));
    EXPECT_FALSE(unset.GetExclusiveParams(channel, p, q));

    KelScoreEvent cc(1, 0);
    cc.SetControlChange(3, 17, 0x87, 0x40);
    EXPECT_EQ(BytesOf(cc), (Bytes{0xB1, 0x07, 0x40}));
    EXPECT_EQ(cc.GetChannel(), 17);
    EXPECT_EQ(cc.GetControlNumber(), 7);
    EXPECT_EQ(cc.GetControlValue(), 0x40);
    EXPECT_EQ(cc.GetProgram(), -1);
    cc.SetProgramChange(1, 4, 0x85);
    EXPECT_EQ(BytesOf(cc), (Bytes{0xC4, 0x05}));
    EXPECT_EQ(cc.GetProgram(), 5);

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
    KelScoreEvent event(2, KelScoreEvent::kNote);
    event.SetAudioNote(4000, 1000, 1, 3, 4, 90, false);
    KelArchive out;
    event.Write(out);
    EXPECT_EQ(out.GetBytes().size(), event.GetArchiveSize());
    EXPECT_EQ(event.GetArchiveSize(), 32u + 32 + 5 + 56);

    KelScoreEvent copy(0, 0);
    KelArchive in(out.GetBytes());
    ASSERT_TRUE(copy.Read(in));
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_EQ(copy.GetTime(), 4000u);
    EXPECT_EQ(copy.GetValue(), 250);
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
    badCount[32 + 8 + 12 + 8] = 200;
    for (const Bytes& bytes : {badTag, badCount}) {
        KelMessageRecorder messages;
        KelScoreEvent target(0, 0);
        KelArchive damaged(bytes);
        EXPECT_THROW(target.Read(damaged), KelUserException);
        EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25010}));
    }
}

TEST(ScoreEvent, TracksMakeScoreEventsThroughTheRegisteredMaker)
{
    const KelItemMaker previous = KelGetScoreEventMaker();
    KelRegisterScoreEventMaker();
    KelUnknownTrack track(nullptr);
    const auto item = track.CreateItem({4, 2, KelScoreEvent::kXvEvent, 0, 0});
    const auto* event = dynamic_cast<const KelScoreEvent*>(item.get());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetType(), KelScoreEvent::kXvEvent);
    KelSetScoreEventMaker(previous);
}

} // namespace
