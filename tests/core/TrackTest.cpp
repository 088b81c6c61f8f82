/*
 * Checks how a track keeps its entries and items, what it announces to the document, and how it is
 * written to and read from an archive. The fixture links a recording document, a root and one
 * graphics track, so that each change to the track leaves hints that the tests can compare. The
 * reading tests take the bytes of a good track, alter or shorten them, and expect an exception
 * instead of a half-read track passing as complete. The last test covers the track kind that keeps
 * its chunk as plain bytes.
 */
#include "DocTestObjects.h"

#include "core/KelArchive.h"
#include "core/KelTaggedRecord.h"
#include "core/KelUndoScope.h"
#include "core/KelUnknownTrack.h"
#include "resources/strings/KelMessages.h"

#include "tests/support/KelReadShowingReport.h"

#include <gtest/gtest.h>

namespace {

// Also compares the bytes written with the size the object announces, so each test that uses this
// checks the two against each other.
std::vector<std::uint8_t> Bytes(const KelDataObject& object)
{
    KelArchive archive;
    object.Write(archive);
    EXPECT_EQ(archive.GetBytes().size(), object.GetArchiveSize());
    return archive.GetBytes();
}

// Overwrites four bytes in place, low byte first: 1000 becomes E8 03 00 00. The caller must see to
// it that four bytes exist from that offset on.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

class TrackFixture : public ::testing::Test {
protected:
    TrackFixture()
    {
        root.SetDocument(&document);
        track = new TestTrack(&root, kKelTrackTypeGraphics);
        root.AddTrackTail(track, false);
        // Adding the track may itself leave hints, and tests that count hints must start from
        // none.
        document.hints.clear();
    }

    // Members are destroyed in reverse order, so the root goes before the document it was given.
    TestMakers makers;
    TestDocument document;
    TestRoot root;
    TestTrack* track;
};

} // namespace

TEST_F(TrackFixture, EmptyTrackWritesA78ByteRecord)
{
    KelUnknownTrack empty(&root);
    std::vector<std::uint8_t> bytes = Bytes(empty);
    KelArchive archive;
    // The qualified call goes round the override and writes the base class part alone. The full
    // record is 16 bytes longer, which is the derived class's own part with no chunk data in it.
    static_cast<const KelTrack&>(empty).KelTrack::Write(archive);
    EXPECT_EQ(archive.GetBytes().size(), 78u);
    EXPECT_EQ(empty.KelTrack::GetArchiveSize(), 78u);
    EXPECT_EQ(std::string(archive.GetBytes().begin(), archive.GetBytes().begin() + 4), "TRCK");
    EXPECT_EQ(bytes.size(), 78u + 16u);
}

TEST_F(TrackFixture, SortedInsertionKeepsEqualTimesInInsertionOrder)
{
    // The entry at 50 goes in front of the first one at 100, and the second one at 100 goes behind
    // its equal. The announced indexes are therefore 0, 0 and 2, each taken at the moment of
    // insertion.
    auto* first100 = new TestEntry(&root, nullptr, 100, 3000);
    auto* at50 = new TestEntry(&root, nullptr, 50, 3000);
    auto* second100 = new TestEntry(&root, nullptr, 100, 3000);
    for (TestEntry* entry : {first100, at50, second100}) {
        track->InsertEntrySorted(entry, false);
    }
    EXPECT_EQ(track->GetEntryAt(0), at50);
    EXPECT_EQ(track->GetEntryAt(1), first100);
    EXPECT_EQ(track->GetEntryAt(2), second100);
    EXPECT_EQ(first100->GetTrack(), track);

    auto* item100 = new TestItem(100, 1);
    auto* item50 = new TestItem(50, 2);
    auto* item100b = new TestItem(100, 3);
    for (TestItem* item : {item100, item50, item100b}) {
        track->InsertItemSorted(item, false);
    }
    EXPECT_EQ(track->GetItemAt(0), item50);
    EXPECT_EQ(track->GetItemAt(1), item100);
    EXPECT_EQ(track->GetItemAt(2), item100b);
    // Each insertion told the views where the new one stands.
    std::vector<int> entryIndexes;
    for (const RecordedHint& hint : document.hints) {
        if (hint.code == kKelHintEntryInserted) {
            entryIndexes.push_back(hint.entryIndex);
        }
    }
    EXPECT_EQ(entryIndexes, (std::vector<int>{0, 0, 2}));
    EXPECT_TRUE(document.m_modified);
}

TEST_F(TrackFixture, RefusedInsertionsLeaveTheListsUnchanged)
{
    auto* present = new TestEntry(&root, nullptr, 0, 3000);
    track->AddEntryTail(present, false);
    // A refused object stays with the caller, which is why these can live on the stack.
    TestEntry otherKind(&root, nullptr, 0, 3000, kKelTrackTypeScore);
    TestEntry loose(&root, nullptr, 0, 3000);
    TestItem looseItem(0, 0);
    EXPECT_THROW(track->AddEntryTail(&otherKind, false), KelUserException);
    EXPECT_THROW(track->AddEntryHead(nullptr, false), KelUserException);
    // The anchor is itself not in the list, so there is no place to insert after.
    EXPECT_THROW(track->InsertEntryAfterEntry(&loose, &loose, false), KelUserException);
    EXPECT_THROW(track->InsertEntryBeforeIndex(5, &loose, false), KelUserException);
    EXPECT_THROW(track->AddItemTail(nullptr, false), KelUserException);
    EXPECT_THROW(track->InsertItemAfterItem(&looseItem, &looseItem, false), KelUserException);
    EXPECT_EQ(track->GetEntryCount(), 1);
    EXPECT_EQ(track->GetItemCount(), 0);
    // A type code that is not known throws, while a known type that this track cannot make an
    // entry for gives null.
    EXPECT_THROW(track->CreateEntry(0x12345, 0, 0), KelUserException);
    EXPECT_EQ(track->CreateEntry(kKelTrackTypeScore, 0, 0), nullptr);
    EXPECT_EQ(track->CreateItem({9, 9, 9, 0, 0}), nullptr);
}

TEST_F(TrackFixture, BusyEntriesAndItemsAreNotDeleted)
{
    auto* entry = new TestEntry(&root, nullptr, 0, 3000);
    auto* item = new TestItem(0, 0);
    track->AddEntryTail(entry, false);
    track->AddItemTail(item, false);
    // A busy mark makes deletion return false and leaves the object in its list; once the mark is
    // released the same call succeeds.
    entry->AddBusy();
    item->AddBusy();
    EXPECT_FALSE(track->DeleteEntryByPointer(entry, false));
    EXPECT_FALSE(track->RemoveItem(item, false));
    entry->ReleaseBusy();
    item->ReleaseBusy();
    EXPECT_TRUE(track->DeleteEntryByPointer(entry, false));
    EXPECT_TRUE(track->RemoveItem(item, false));
    EXPECT_EQ(track->GetEntryCount(), 0);
    EXPECT_EQ(track->GetItemCount(), 0);
    // Index 0 of an empty list is reported by the return value, not by an exception.
    EXPECT_FALSE(track->DeleteEntryAt(0, false));
}

TEST_F(TrackFixture, DeletingTheFirstEntryUndoesToTheHead)
{
    auto* a = new TestEntry(&root, nullptr, 100, 3000);
    auto* b = new TestEntry(&root, nullptr, 0, 3000); // earlier, but placed after a on purpose
    track->AddEntryTail(a, false);
    track->AddEntryTail(b, false);
    {
        // The change is recorded within this step, and the block ends it before the test looks at
        // the undo stack.
        KelUndoScope step(root, 25028);
        EXPECT_TRUE(track->DeleteEntryAt(0, true));
    }
    ASSERT_EQ(track->GetEntryCount(), 1);
    const KelChangeRecord& record = *root.GetNewestGroup(kKelUndoStack)->back();
    EXPECT_EQ(record.GetCode(), kKelChangeEntryRemoved);
    // A removed entry is put back behind its recorded predecessor, and null means the head. Going
    // by time would be wrong here: a starts at 100 and b at 0, so a would land behind b.
    EXPECT_EQ(record.GetPrevious(), nullptr);
    root.Undo();
    EXPECT_EQ(track->GetEntryAt(0), a);
    EXPECT_EQ(track->GetEntryAt(1), b);
}

TEST_F(TrackFixture, SelectionIsAnnouncedBeforeAndAfterOnlyWhenItChanges)
{
    // The return value is the previous state, so the first call gives false and the second true.
    // The second changes nothing and must stay silent.
    EXPECT_FALSE(track->SetSelected(true));
    EXPECT_EQ(document.Codes(), (std::vector<std::uint32_t>{kKelHintTrackSelection, kKelHintTrackSelection}));
    EXPECT_EQ(document.hints[0].track, track);
    EXPECT_EQ(document.hints[0].trackIndex, 0);
    document.hints.clear();
    EXPECT_TRUE(track->SetSelected(true));
    EXPECT_TRUE(document.hints.empty());
}

TEST_F(TrackFixture, RecordRoundTripsEntriesItemsAndCodes)
{
    track->SetTrackNumber(0x1234);
    track->SetChunk(kKelChunkIdGraphics);
    track->SetProgramMade();
    track->m_color = 0x123456;
    auto* entry = new TestEntry(&root, nullptr, 500, 4000);
    entry->m_name = "Block1";
    entry->m_events = {1, 2, 3};
    track->AddEntryTail(entry, false);
    track->AddEntryTail(new TestEntry(&root, nullptr, 900, 3000), false);
    track->AddItemTail(new TestItem(10, 0xFF00FF), false);
    const std::vector<std::uint8_t> bytes = Bytes(*track);

    // Starts with type 0, so the graphics type checked below can only come from the record.
    TestTrack copy(&root, 0);
    KelArchive in(bytes);
    ASSERT_TRUE(copy.Read(in));
    // The read must stop exactly at the record's end, or whatever follows in the archive would be
    // read from the wrong place.
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_EQ(copy.GetTypeCode(), kKelTrackTypeGraphics);
    EXPECT_EQ(copy.GetChunkId(), kKelChunkIdGraphics);
    EXPECT_EQ(copy.GetTrackNumber(), 0x1234);
    EXPECT_TRUE(copy.IsProgramMade());
    ASSERT_EQ(copy.GetEntryCount(), 2);
    auto* read = static_cast<TestEntry*>(copy.GetEntryAt(0));
    EXPECT_EQ(read->m_start, 500u);
    EXPECT_EQ(read->m_length, 4000u);
    EXPECT_EQ(read->m_name, "Block1");
    EXPECT_EQ(read->m_events, (std::vector<std::uint32_t>{1, 2, 3}));
    // Entries that were read must belong to the track that read them, not to the one that wrote
    // them.
    EXPECT_EQ(read->GetTrack(), &copy);
    // Writing the copy again also covers fields not compared one by one, such as the colour.
    EXPECT_EQ(Bytes(copy), bytes);
}

TEST_F(TrackFixture, EveryInsertionAnnouncesTheIndexItTook)
{
    struct Step {
        const char* how; // "sorted", "head", "tail" or "before first"
        std::uint32_t time;
        int index;
    };
    // Appends in time order, then a sorted one in front, in the middle and behind equal times.
    const Step steps[] = {{"sorted", 100, 0}, {"sorted", 300, 1}, {"sorted", 300, 2},
                          {"sorted", 0, 0},   {"sorted", 200, 2}, {"sorted", 300, 5},
                          {"head", 0, 0},     {"tail", 900, 7},   {"before first", 0, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.how << " " << step.time);
        // Leaves only the hints of this step, which must be exactly two: one for the entry and one
        // for the item.
        document.hints.clear();
        auto* entry = new TestEntry(&root, nullptr, step.time, 3000);
        auto* item = new TestItem(step.time, 0);
        const std::string how = step.how;
        if (how == "sorted") {
            track->InsertEntrySorted(entry, false);
            track->InsertItemSorted(item, false);
        } else if (how == "head") {
            track->AddEntryHead(entry, false);
            track->AddItemHead(item, false);
        } else if (how == "tail") {
            track->AddEntryTail(entry, false);
            track->AddItemTail(item, false);
        } else {
            track->InsertEntryBefore(track->GetEntryHeadPosition(), entry, false);
            track->InsertItemBefore(track->GetItemHeadPosition(), item, false);
        }
        EXPECT_EQ(track->GetEntryIndex(entry), step.index);
        EXPECT_EQ(track->GetItemIndex(item), step.index);
        ASSERT_EQ(document.hints.size(), 2u);
        EXPECT_EQ(document.hints[0].code, kKelHintEntryInserted);
        EXPECT_EQ(document.hints[0].entryIndex, step.index);
        EXPECT_EQ(document.hints[1].code, kKelHintItemInserted);
        // An item's index travels in the hint's value, an entry's in its entryIndex.
        EXPECT_EQ(document.hints[1].value, step.index);
    }
}

TEST_F(TrackFixture, AReadTakesStoredListsInTimeOrderWithoutAnnouncingThem)
{
    // Stored out of time order, as no writer of ours stores them: the read still sorts them, equal
    // times in their stored order.
    const std::uint32_t times[] = {900, 500, 700, 500, 100};
    std::vector<TestEntry*> entries;
    for (std::uint32_t time : times) {
        entries.push_back(new TestEntry(&root, nullptr, time, 3000));
        // The name is the place in the stored order, counted from 1, and the item below carries
        // the same number as its value.
        entries.back()->m_name = std::to_string(entries.size());
        // Adding at the tail does not sort, which is how the list gets out of time order.
        track->AddEntryTail(entries.back(), false);
        track->AddItemTail(new TestItem(time, static_cast<std::uint32_t>(entries.size())), false);
    }
    const std::vector<std::uint8_t> bytes = Bytes(*track);
    // The copy hangs in the root, so a hint sent while reading would reach the document and be
    // noticed. The clearing below removes what adding the track left.
    auto* copy = new TestTrack(&root, kKelTrackTypeGraphics);
    root.AddTrackTail(copy, false);
    document.hints.clear();
    KelArchive in(bytes);
    ASSERT_TRUE(copy->Read(in));
    EXPECT_TRUE(document.hints.empty());
    std::vector<std::string> names;
    std::vector<std::uint32_t> values;
    for (int i = 0; i < copy->GetEntryCount(); ++i) {
        names.push_back(static_cast<TestEntry*>(copy->GetEntryAt(i))->m_name);
        values.push_back(static_cast<TestItem*>(copy->GetItemAt(i))->m_value);
    }
    // The entries at 500 were stored second and fourth and must keep that order between 100 and
    // 700.
    EXPECT_EQ(names, (std::vector<std::string>{"5", "2", "4", "3", "1"}));
    EXPECT_EQ(values, (std::vector<std::uint32_t>{5, 2, 4, 3, 1}));
    // Once read, the track announces its changes again.
    copy->AddEntryTail(new TestEntry(&root, nullptr, 1000, 3000), false);
    EXPECT_EQ(document.hints.size(), 1u);
}

TEST_F(TrackFixture, UnknownItemIdsAreSkippedBySize)
{
    // A "TRCK" with an extra item 9 of 3 bytes between the type code and the number.
    KelArchive out;
    // The count of 3 includes the unknown item, so a reader has to step over its three bytes by
    // the stored size to reach the number.
    KelWriteRecordHeader(out, "TRCK", 3);
    KelWriteItemU32(out, 0, 0xFFFF0007);
    KelWriteItemBytes(out, 9, std::vector<std::uint8_t>{1, 2, 3});
    KelWriteItemU16(out, 2, 42);
    // The second record has its unknown item in front, so skipping must also work before the first
    // known item.
    KelWriteRecordHeader(out, "UNKT", 2);
    KelWriteItemBytes(out, 7, std::vector<std::uint8_t>{9});
    KelWriteItemBytes(out, 0, std::vector<std::uint8_t>{0xDE, 0xAD});
    KelUnknownTrack unknown(&root);
    KelArchive in(out.GetBytes());
    unknown.Read(in);
    EXPECT_EQ(unknown.GetTypeCode(), 0xFFFF0007u);
    EXPECT_EQ(unknown.GetTrackNumber(), 42);
    EXPECT_EQ(unknown.GetChunkData(), (std::vector<std::uint8_t>{0xDE, 0xAD}));
}

TEST_F(TrackFixture, LyingOrTruncatedRecordsEndTheLoadCleanly)
{
    track->AddEntryTail(new TestEntry(&root, nullptr, 500, 4000), false);
    track->AddItemTail(new TestItem(10, 1), false);
    const std::vector<std::uint8_t> good = Bytes(*track);
    // Offsets into the record: item count at 4; item 3 header at 42 (size at 46), its count at 50;
    // the entry's own record starts at 66.
    const std::size_t itemsOffset = 42 + 8 + 4 + 12 + TestEntry(&root, nullptr, 0, 0).GetArchiveSize();
    // The first entry's kind stands at 54, behind the count. At itemsOffset the next item begins:
    // 8 bytes of header, its count at +8 and the first item's kind at +12. The size 4 + 12 + 8
    // leaves just 8 bytes for the entry's own record, which is too short for it.
    const struct {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        std::uint32_t expectedId;
    } lies[] = {
        {"wrong tag", 0, 0x4B435254 + 1, 25010},
        {"item count past the end", 4, 1000, 25010},
        {"item size past the end", 46, 0x7FFFFFFF, 25010},
        {"entry count past the item", 50, 0x10000000, 25010},
        {"entry of another kind", 54, kKelTrackTypeScore, 25010},
        {"entry record longer than its item", 46, 4 + 12 + 8, 25010},
        {"item count past the item", itemsOffset + 8, 0x40000000, 25010},
        {"unknown item kind", itemsOffset + 12, 7, 25015},
    };
    for (const auto& lie : lies) {
        SCOPED_TRACE(lie.name);
        std::vector<std::uint8_t> bytes = good;
        PutU32(bytes, lie.at, lie.value);
        // A new recorder for each case, so the list holds this read's messages alone. One failure
        // must give one message, however deep in the record it arose.
        KelMessageRecorder messages;
        TestTrack copy(&root, 0);
        KelArchive in(bytes);
        EXPECT_THROW(KelReadShowingReport(in, [&] { copy.Read(in); }), KelUserException);
        EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{lie.expectedId}));
    }
    // Cuts the record at each length from 0 to one byte short, so the end falls inside headers,
    // counts and contents in turn.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        KelMessageRecorder messages;
        TestTrack copy(&root, 0);
        KelArchive in(
            std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
        // Either exception ends the load properly. Only the user exception is tied to message
        // 25010; the archive's own may come without it.
        try {
            KelReadShowingReport(in, [&] { copy.Read(in); });
            // Records the failure without leaving the loop, so the remaining lengths are still
            // tried.
            ADD_FAILURE() << "a truncated record was read";
        } catch (const KelUserException&) {
            EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25010}));
        } catch (const KelArchiveException&) {
        }
    }
}

TEST_F(TrackFixture, ItemListOfTheFirstTwoFileVersionsIsRefused)
{
    track->AddItemTail(new TestItem(10, 1), false);
    const std::vector<std::uint8_t> bytes = Bytes(*track);
    for (std::uint32_t version : {1u, 2u}) {
        SCOPED_TRACE(version);
        // The version is taken from the root and not from the record, so the same bytes are
        // refused under 1 and 2 and accepted under 3.
        root.SetFileVersion(version);
        KelMessageRecorder messages;
        TestTrack copy(&root, 0);
        KelArchive in(bytes);
        EXPECT_THROW(KelReadShowingReport(in, [&] { copy.Read(in); }), KelUserException);
        EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25015}));
        EXPECT_EQ(messages.Messages()[0].icon, KelMsgIcon::Error);
    }
    root.SetFileVersion(3);
    TestTrack copy(&root, 0);
    KelArchive in(bytes);
    EXPECT_NO_THROW(copy.Read(in));
    EXPECT_EQ(copy.GetItemCount(), 1);
}

TEST(UnknownTrack, KeepsItsBytesButNotInClones)
{
    TestRoot root;
    KelUnknownTrack track(&root);
    track.SetTypeCode(0xFFFF1234);
    track.SetChunkId(0x41424344);
    // The low byte of the chunk id is cleared, so 0x41424344 is kept as 0x41424300.
    EXPECT_EQ(track.GetChunkId(), 0x41424300u);
    track.SetTrackNumber(0x1FF);
    // This kind of track keeps just the low byte of its number: 0x1FF becomes 0xFF.
    EXPECT_EQ(track.GetTrackNumber(), 0xFF);
    const std::vector<std::uint8_t> chunk{0x4D, 0x54, 0x52, 0x00, 0, 0, 0, 1, 7};
    EXPECT_EQ(track.SetChunkData(chunk), 0);
    // The chunk's bytes are read high byte first, unlike the numbers in the archive records.
    EXPECT_EQ(KelUnknownTrack::GetU32BE(track.GetChunkData().data()), 0x4D545200u);

    KelArchive out;
    track.Write(out);
    EXPECT_EQ(out.GetBytes().size(), track.GetArchiveSize());
    // The chunk adds its nine bytes to the 94 of an empty track, which makes 103.
    EXPECT_EQ(track.GetArchiveSize(), 78u + 16u + chunk.size());
    KelUnknownTrack read(&root);
    KelArchive in(out.GetBytes());
    read.Read(in);
    EXPECT_EQ(read.GetChunkData(), chunk);
    EXPECT_EQ(read.GetTypeCode(), 0xFFFF1234u);
    EXPECT_EQ(read.GetChunkId(), 0x41424300u);
    EXPECT_EQ(read.GetTrackNumber(), 0xFF);

    std::unique_ptr<KelTrack> clone = track.Clone();
    // A clone takes over the number and the type but not the chunk, so code that needs the bytes
    // must set them on the clone itself.
    EXPECT_TRUE(static_cast<KelUnknownTrack&>(*clone).GetChunkData().empty());
    EXPECT_EQ(clone->GetTrackNumber(), 0xFF);
    EXPECT_EQ(clone->GetTypeCode(), 0xFFFF1234u);

    KelUnknownTrack codes(&root);
    codes.CopyCodes(track);
    EXPECT_EQ(codes.GetChunkId(), 0x41424300u);
    // Empty data is accepted with the same result 0 and removes the chunk that was there.
    EXPECT_EQ(track.SetChunkData({}), 0);
    EXPECT_TRUE(track.GetChunkData().empty());
}
