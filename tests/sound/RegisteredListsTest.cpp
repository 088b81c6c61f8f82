#include "core/KelArchive.h"
#include "core/KelTaggedRecord.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelAacDataList.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelXvEventTable.h"
#include "tests/support/AdtsFrames.h"

#include "tests/support/KelReadShowingReport.h"

#include <gtest/gtest.h>

namespace {

template <class T> KelArchive Written(const T& object)
{
    KelArchive out;
    object.Write(out);
    EXPECT_EQ(out.GetBytes().size(), object.GetArchiveSize());
    return KelArchive(out.GetBytes());
}

std::unique_ptr<KelAudioWave> Wave(std::uint8_t seed, int panMode)
{
    auto wave = std::make_unique<KelAudioWave>();
    const std::uint8_t bytes[] = {0x20, 0x1F, 0x40, seed, seed};
    wave->SetData(bytes, sizeof bytes);
    wave->SetName("wave.wav");
    wave->SetPanMode(panMode);
    return wave;
}

TEST(AudioWaveTable, RoundTripKeepsSlotsAndPanModes)
{
    KelAudioWaveTable table;
    table.SetAt(2, Wave(1, -1));
    table.SetAt(31, Wave(2, 2));
    EXPECT_EQ(table.SetAt(32, Wave(3, 0)), nullptr);
    KelArchive in = Written(table);
    KelAudioWaveTable read;
    read.Read(in);
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_TRUE(read == table);
    EXPECT_EQ(read.GetAt(2)->GetPanMode(), -1);
    EXPECT_EQ(read.GetAt(31)->GetPanMode(), 2);
}

TEST(AudioWaveTable, EntryOfASlotPastTheTableIsReadAndDropped)
{
    KelAudioWaveTable table;
    table.SetAt(5, Wave(1, 0));
    table.SetAt(6, Wave(2, 0));
    KelArchive out;
    table.Write(out);
    std::vector<std::uint8_t> bytes = out.GetBytes();
    // The second entry's slot index: after tag, count, item header, entry count, first entry.
    const std::size_t second = 20 + 8 + table.GetAt(5)->GetArchiveSize();
    bytes[second] = 40;
    KelArchive in(bytes);
    KelAudioWaveTable read;
    read.Read(in);
    EXPECT_EQ(read.GetCount(), 1);
    EXPECT_NE(read.GetAt(5), nullptr);
    EXPECT_EQ(in.GetBytesLeft(), 0u);
}

TEST(AacDataList, RoundTripKeepsDataNameAndStoredValue)
{
    KelAacDataList list;
    auto data = std::make_unique<KelAacData>();
    ASSERT_TRUE(data->LoadFromMemory(MakeAdtsFrames(3, 4, 1)));
    data->SetName("music.aac");
    data->SetStoredValue(77);
    EXPECT_EQ(list.SetAt(1, std::make_unique<KelAacData>()), nullptr);
    list.SetAt(0, std::move(data));
    KelArchive in = Written(list);
    KelAacDataList read;
    read.Read(in);
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_EQ(read.GetAt(0)->GetName(), "music.aac");
    EXPECT_EQ(read.GetAt(0)->GetStoredValue(), 77u);
    EXPECT_EQ(read.GetAt(0)->GetBytes(), list.GetAt(0)->GetBytes());
    EXPECT_EQ(read.GetAt(0)->GetChannelMode(), KelAacData::kMono);
    read.SetTimebase(9);
    read.Reset();
    EXPECT_EQ(read.GetTimebase(), 4u);
    EXPECT_EQ(read.GetCount(), 0);
}

TEST(AacDataList, BytesThatAreNoAacEndTheLoadWithoutAMessage)
{
    KelMessageRecorder messages;
    KelAacData data;
    ASSERT_TRUE(data.LoadFromMemory(MakeAdtsFrames(2, 4, 2)));
    KelArchive out;
    data.Write(out);
    std::vector<std::uint8_t> bytes = out.GetBytes();
    bytes[16] = 0x00; // the first sync byte
    KelArchive in(bytes);
    KelAacData read;
    EXPECT_THROW(KelReadShowingReport(in, [&] { read.Read(in); }), KelUserException);
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_TRUE(read.GetBytes().empty());
}

TEST(XvEventTable, SlotsComeBackWhereTheyWere)
{
    KelXvEventTable table;
    KelArchive empty = Written(table);
    EXPECT_EQ(empty.GetLength(), 20u);

    // Two entries, slots 2 and 40, each an opaque record of its own size.
    KelArchive out;
    KelWriteRecordHeader(out, "CXVE", 1);
    KelWriteItemHeader(out, 0, 4 + 2 * (8 + 3));
    out.WriteU32(2);
    for (std::uint32_t slot : {2u, 40u}) {
        out.WriteU32(slot);
        out.WriteU32(3);
        const std::uint8_t record[3] = {1, 2, static_cast<std::uint8_t>(slot)};
        out.Write(record, 3);
    }
    KelArchive in(out.GetBytes());
    KelXvEventTable read;
    read.Read(in);
    EXPECT_EQ(read.GetCount(), 2);
    ASSERT_NE(read.GetAt(40), nullptr);
    EXPECT_EQ(read.GetAt(40)->bytes, (std::vector<std::uint8_t>{1, 2, 40}));
    KelArchive again = Written(read);
    EXPECT_EQ(again.GetBytes(), out.GetBytes());

    std::vector<std::uint8_t> bad = out.GetBytes();
    bad[24] = 64; // the first slot number
    KelMessageRecorder messages;
    KelArchive badIn(bad);
    EXPECT_THROW(KelReadShowingReport(badIn, [&] { read.Read(badIn); }), KelUserException);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
}

TEST(XvEventTable, OneChannelAtATime)
{
    KelXvEventTable table;
    EXPECT_EQ(table.GetXvChannel(), -1);
    EXPECT_TRUE(table.SetXvChannel(3));
    EXPECT_FALSE(table.SetXvChannel(5));
    EXPECT_TRUE(table.SetXvChannel(3));
    EXPECT_EQ(table.GetXvChannel(), 3);
    EXPECT_FALSE(table.SetXvChannel(16));
    EXPECT_TRUE(table.SetXvChannel(-1));
    EXPECT_EQ(table.GetXvChannel(), -1);
}

} // namespace
