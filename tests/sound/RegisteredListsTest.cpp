/*
 * Checks that the wave, AAC and script containers survive an archive round trip, and what each
 * does with a damaged archive. A test fills a container, writes it out, and reads the bytes back
 * either unchanged or with some overwritten at known offsets. An entry for a slot past the end is
 * dropped by the wave table but ends the load of the script table. The failing loads run under
 * KelReadShowingReport with a message recorder alive, so both the exception and the message number
 * are checked.
 */
#include "core/KelArchive.h"
#include "core/KelTaggedRecord.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelAacDataList.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelRegisteredList.h"
#include "sound/KelXvEventTable.h"
#include "sound/KelXvScriptHost.h"
#include "tests/support/AdtsFrames.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelTestRegistry.h"

#include "tests/support/KelReadShowingReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

// The returned archive is built anew from the written bytes, so reading starts at the front. The
// size check ties GetArchiveSize to what Write really puts out, and the byte offsets worked out in
// later tests rely on that.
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
    // Slots run from 0 to 31, so 32 is past the end. The call answers null, where the script
    // table's SetAt throws.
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
    // Slot 40 is past the table's 32. The entry's bytes must still be consumed: if they were left
    // over, whatever followed the table in an archive would be read from the wrong place.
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
    ASSERT_TRUE(data->SetData(MakeAdtsFrames(3, 4, 1)));
    data->SetName("music.aac");
    data->SetStoredValue(77);
    // The list has room for slot 0 alone, so the count after the round trip is 1.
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

TEST(AacDataList, RecordWithoutItsBytesEndsTheLoad)
{
    // Read as empty, it would be saved as a record that no load accepts.
    KelArchive out;
    // A name is written but no AAC bytes. After the failed load the name must be empty, so that no
    // half-read record remains.
    KelWriteRecordHeader(out, "AACD", 1);
    KelWriteRecordName(out, 1, "name.aac");
    KelMessageRecorder messages;
    KelArchive in(out.GetBytes());
    KelAacData read;
    EXPECT_THROW(KelReadShowingReport(in, [&] { read.Read(in); }), KelUserException);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
    EXPECT_TRUE(read.GetName().empty());
}

TEST(AacDataList, BytesThatAreNoAacEndTheLoadWithTheFormatMessage)
{
    KelMessageRecorder messages;
    KelAacData data;
    ASSERT_TRUE(data.SetData(MakeAdtsFrames(2, 4, 2)));
    KelArchive out;
    data.Write(out);
    std::vector<std::uint8_t> bytes = out.GetBytes();
    // The AAC bytes, 128 after the record's and the item's headers, become text.
    std::fill(bytes.begin() + 16, bytes.begin() + 16 + 128, std::uint8_t{'A'});
    // The sizes in the archive are untouched, so it is the content that fails here. The message
    // number is the same as for missing bytes.
    KelArchive in(bytes);
    KelAacData read;
    EXPECT_THROW(KelReadShowingReport(in, [&] { read.Read(in); }), KelUserException);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
    EXPECT_TRUE(read.GetBytes().empty());
}

std::unique_ptr<KelXvScript> Script(const std::string& bytes, const std::string& name = "voice")
{
    auto entry = std::make_unique<KelXvScript>();
    entry->SetBytes(bytes);
    entry->SetName(name);
    return entry;
}

TEST(XvEventTable, SlotsComeBackWhereTheyWere)
{
    KelEditionScope edition(kKelEditionArvo);
    KelXvEventTable table;
    KelArchive empty = Written(table);
    // An empty table takes 20 bytes: 16 of headers and a 4-byte count of 0.
    EXPECT_EQ(empty.GetLength(), 20u);

    table.SetAt(2, Script("XV#Jabc", "two"));
    table.SetAt(40, Script("XV#J", "forty"));
    KelArchive out = Written(table);
    const std::vector<std::uint8_t> bytes = out.GetBytes();
    // n, then the first slot number and its entry's size.
    EXPECT_EQ(bytes[16], 2u);
    EXPECT_EQ(bytes[20], 2u);
    // An entry is stored as a 4-byte slot number, a 4-byte size and then its own bytes. The size
    // here is 28 fixed bytes plus 7 for the script and 3 for the name. Looking at the low byte is
    // enough for numbers this small.
    EXPECT_EQ(bytes[24], 28u + 7 + 3);
    KelArchive in(bytes);
    KelXvEventTable read;
    read.Read(in);
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_EQ(read.GetCount(), 2);
    ASSERT_NE(read.GetAt(40), nullptr);
    EXPECT_EQ(read.GetAt(40)->GetName(), "forty");
    EXPECT_EQ(read.GetAt(2)->GetScript(), "XV#Jabc");
    EXPECT_TRUE(read == table);

    // The last slot is 63, so 64 is the first number that ends the load.
    std::vector<std::uint8_t> bad = bytes;
    bad[20] = 64; // the first slot number
    KelMessageRecorder messages;
    KelArchive badIn(bad);
    EXPECT_THROW(KelReadShowingReport(badIn, [&] { read.Read(badIn); }), KelUserException);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
}

TEST(XvEventTable, SlotReadTwiceKeepsTheLaterEntry)
{
    KelEditionScope edition(kKelEditionArvo);
    KelXvEventTable table;
    table.SetAt(3, Script("XV#Jfirst"));
    table.SetAt(4, Script("XV#Jsecond"));
    std::vector<std::uint8_t> bytes = Written(table).GetBytes();
    // The first entry has its slot number at 20, its size at 24 and its bytes from 28 on, so the
    // second slot number follows at 28 plus the first entry's size.
    bytes[28 + table.GetAt(3)->GetArchiveSize()] = 3; // the second entry's slot number
    KelArchive in(bytes);
    KelXvEventTable read;
    read.Read(in);
    EXPECT_EQ(read.GetCount(), 1);
    ASSERT_NE(read.GetAt(3), nullptr);
    EXPECT_EQ(read.GetAt(3)->GetScript(), "XV#Jsecond");
}

TEST(XvEventTable, SlotsTakeAndHandBackEntries)
{
    KelEditionScope edition(kKelEditionArvo);
    KelXvEventTable table;
    for (int i = 0; i < KelXvEventTable::kSlotCount; ++i) {
        auto entry = Script("XV#J" + std::to_string(i));
        // Add takes the pointer by reference. On success the table owns the entry and the caller's
        // pointer is null; a full table answers -1 and leaves the pointer as it was.
        ASSERT_EQ(table.Add(entry), i);
        EXPECT_EQ(entry, nullptr);
    }
    auto extra = Script("XV#Jextra");
    EXPECT_EQ(table.FindFreeSlot(), -1);
    EXPECT_EQ(table.Add(extra), -1);
    ASSERT_NE(extra, nullptr); // the caller keeps it
    EXPECT_EQ(table.GetCount(), 64);

    // Equal bytes under another name are found; the first equal slot wins.
    EXPECT_EQ(table.Find(*Script("XV#J7", "other name")), 7);
    EXPECT_EQ(table.Find(*extra), -1);

    std::unique_ptr<KelXvScript> seven = table.RemoveAt(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->GetScript(), "XV#J7");
    EXPECT_EQ(table.GetAt(7), nullptr);
    EXPECT_EQ(table.FindFreeSlot(), 7);
    // SetAt hands back what it replaces: null for the slot just emptied, then the extra entry when
    // the old one returns to its place.
    EXPECT_EQ(table.SetAt(7, std::move(extra)), nullptr);
    std::unique_ptr<KelXvScript> previous = table.SetAt(7, std::move(seven));
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->GetScript(), "XV#Jextra");

    for (int slot : {-1, 64}) {
        SCOPED_TRACE(slot);
        EXPECT_THROW(table.SetAt(slot, Script("XV#J")), std::invalid_argument);
        EXPECT_THROW(table.RemoveAt(slot), std::invalid_argument);
    }
}

TEST(XvEventTable, CopiesAreDeepAndRemoveAllClearsTheLanguage)
{
    KelEditionScope edition(kKelEditionArvo);
    // The host is declared before the registry that is given its address, so it is destroyed
    // later.
    KelXvScriptHost host;
    KelTestRegistry registry;
    registry->SetXvScriptHost(&host);
    KelXvEventTable table;
    table.SetAt(5, Script("XV#Jfive"));
    table.SetXvChannel(9);
    EXPECT_EQ(host.GetXvLanguage(), KelXvScript::kLanguageJ);

    KelXvEventTable copy(table);
    EXPECT_TRUE(copy == table);
    EXPECT_NE(copy.GetAt(5), table.GetAt(5));
    copy.GetAt(5)->SetName("changed");
    EXPECT_EQ(table.GetAt(5)->GetName(), "voice");
    KelXvEventTable assigned;
    // Fills a slot that is empty in table, to show that assignment replaces the old contents and
    // does not merge the two.
    assigned.SetAt(1, Script("XV#Jone"));
    assigned = table;
    EXPECT_TRUE(assigned == table);
    EXPECT_EQ(assigned.GetAt(1), nullptr);
    EXPECT_EQ(assigned.GetXvChannel(), 9);

    // Clearing the entries also releases the channel and sets the host's language back to -1.
    table.RemoveAll();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetXvChannel(), -1);
    EXPECT_EQ(host.GetXvLanguage(), -1);
}

TEST(XvEventTable, OneChannelAtATime)
{
    KelXvEventTable table;
    EXPECT_EQ(table.GetXvChannel(), -1);
    EXPECT_TRUE(table.SetXvChannel(3));
    // While 3 is held another channel is refused and 3 stays set, but asking for 3 again succeeds.
    // Setting -1 releases it.
    EXPECT_FALSE(table.SetXvChannel(5));
    EXPECT_TRUE(table.SetXvChannel(3));
    EXPECT_EQ(table.GetXvChannel(), 3);
    EXPECT_FALSE(table.SetXvChannel(16));
    EXPECT_TRUE(table.SetXvChannel(-1));
    EXPECT_EQ(table.GetXvChannel(), -1);
}

} // namespace
