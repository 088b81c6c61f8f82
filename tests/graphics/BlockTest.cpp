#include "GfxTestObjects.h"

#include "core/KelUndoScope.h"
#include "graphics/KelControlEvent.h"
#include "graphics/KelGraphicsEventEditorBase.h"
#include "resources/strings/KelMessages.h"

#include "tests/support/KelReadShowingReport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The length is the latest end of an event, start plus lifetime, but at least 3000. The first two
// events end at 1000 and 2500, which gives 3000; the third ends at 1000 + 4000 = 5000.
TEST(BlockLength, CoversEveryEventAndIsAtLeastThreeSeconds)
{
    GfxDocumentFixture doc;
    doc.AddEvent(0, 1000);
    doc.AddEvent(500, 2000);
    EXPECT_EQ(doc.block->GetLength(), 3000u);
    StandInEvent* last = doc.AddEvent(1000, 4000);
    EXPECT_EQ(doc.block->GetLength(), 5000u);
    // RemoveEvent hands the event back to the caller, who has to delete it.
    delete doc.block->RemoveEvent(last);
    EXPECT_EQ(doc.block->GetLength(), 3000u);
    doc.block->SetLifetime(10000);
    EXPECT_EQ(doc.block->GetLength(), 10000u);
    // An insertion measures the block anew, so the 10000 set by hand is lost: the latest end is
    // 2500 again and the minimum applies.
    doc.AddEvent(0, 100);
    EXPECT_EQ(doc.block->GetLength(), 3000u);
}

TEST(BlockLength, FollowsAnEventThatGotShorterBeforeTheNextInsertion)
{
    GfxDocumentFixture doc;
    StandInEvent* longest = doc.AddEvent(0, 6000);
    doc.AddEvent(1000, 500);
    EXPECT_EQ(doc.block->GetLength(), 6000u);
    // The events now end at 2000 and 1500, so the length falls to the minimum without any
    // insertion.
    longest->SetLifetime(2000);
    EXPECT_EQ(doc.block->GetLength(), 3000u);
    // The next insertion measures the events as they are now, not as they were.
    doc.AddEvent(2000, 1500);
    EXPECT_EQ(doc.block->GetLength(), 3500u);
    // Moves the end of this event to 4000 + 2000 = 6000. The short event added next ends at 100,
    // so the 6000 can only come from measuring the older events again.
    longest->SetDisplayTime(4000, false, nullptr);
    doc.AddEvent(0, 100);
    EXPECT_EQ(doc.block->GetLength(), 6000u);
}

TEST(BlockInsertion, EachSortedInsertionAnnouncesTheIndexItTook)
{
    struct Case {
        std::uint32_t time;
        int index;
    };
    // Appends, a front insertion, a middle one and one behind equal times.
    const Case cases[] = {{500, 0}, {1500, 1}, {2500, 2}, {0, 0}, {1000, 2}, {1500, 4}, {3000, 6}};
    GfxDocumentFixture doc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // Drops the hints of earlier rounds, so that an index found below belongs to this
        // insertion.
        doc.root.document.Clear();
        StandInEvent* event = doc.AddEvent(c.time, 100);
        EXPECT_EQ(doc.block->IndexOfEvent(event), c.index);
        // No insertion takes index -1, so a missing announcement fails the comparison.
        int announced = -1;
        for (const GfxHint& hint : doc.root.document.hints) {
            if (hint.code == kKelHintEventInserted) {
                announced = hint.index;
            }
        }
        EXPECT_EQ(announced, c.index);
    }
    EXPECT_EQ(doc.DisplayTimes(), (std::vector<std::uint32_t>{0, 500, 1000, 1500, 1500, 2500, 3000}));
}

TEST(BlockInsertion, SortedInsertionGoesBehindEqualTimes)
{
    GfxDocumentFixture doc;
    doc.AddEvent(500);
    StandInEvent* equal = doc.AddEvent(1000);
    doc.AddEvent(1500);
    StandInEvent* inserted = doc.AddEvent(1000);
    EXPECT_EQ(doc.block->IndexOfEvent(equal), 1);
    EXPECT_EQ(doc.block->IndexOfEvent(inserted), 2);
    EXPECT_EQ(inserted->GetParent(), doc.block);
}

TEST(BlockInsertion, NullEventsAndPositionsAreRefused)
{
    GfxDocumentFixture doc;
    EXPECT_THROW(doc.block->AddEventTail(nullptr, false), KelUserException);
    // This event lives on the stack, so a refused insertion must not take ownership: the block
    // would otherwise delete an object that was never allocated.
    StandInEvent event(&doc.root, nullptr, 0x40010);
    EXPECT_THROW(doc.block->InsertEventBefore(doc.block->GetEndPosition(), &event, false), KelUserException);
    EXPECT_THROW(doc.block->InsertEventAfterIndex(3, &event, false), KelUserException);
    EXPECT_EQ(doc.block->GetEventCount(), 0);
}

// Makes the insertion fail at two points: when the event is given its parent, and when the views
// are told of an event that is already in the list. Both must take the event out again, since the
// unique_ptr still owns it and a block that kept it would delete it a second time.
TEST(BlockInsertion, AFailedInsertionLeavesTheEventWithTheCaller)
{
    for (int failure = 0; failure < 2; ++failure) {
        SCOPED_TRACE(failure);
        GfxDocumentFixture doc;
        doc.AddEvent(0);
        auto event = std::make_unique<StandInEvent>(&doc.root, nullptr, 0x40010);
        // Longer than the minimum length, so a length that was not rolled back would show as 9000
        // instead of 3000.
        event->SetLifetime(9000);
        if (failure == 0) {
            event->m_failSetParent = true;
        } else {
            doc.root.document.onHint = [](std::uint32_t code) {
                if (code == kKelHintEventInserted) {
                    throw std::runtime_error("view failed");
                }
            };
        }
        EXPECT_ANY_THROW(doc.block->AddEventTail(event.get(), false));
        doc.root.document.onHint = nullptr;
        EXPECT_EQ(doc.block->GetEventCount(), 1);
        EXPECT_EQ(doc.block->GetLength(), 3000u);
    }
}

TEST(BlockDeletion, RefusesBusyOrAbsentEvents)
{
    GfxDocumentFixture doc;
    StandInEvent* event = doc.AddEvent(0);
    event->AddBusy();
    doc.root.document.Clear();
    // A refused deletion must be silent as well: the event stays, and no view hears of a change
    // that did not happen.
    EXPECT_FALSE(doc.block->DeleteEvent(event, true));
    EXPECT_EQ(doc.block->GetEventCount(), 1);
    EXPECT_TRUE(doc.root.document.hints.empty());
    event->ReleaseBusy();
    EXPECT_TRUE(doc.block->DeleteEventAtIndex(0, true));
    // The block is empty by now, so index 0 is out of range like -1. Both are answered with false,
    // not with an exception.
    EXPECT_FALSE(doc.block->DeleteEventAtIndex(0, true));
    EXPECT_FALSE(doc.block->DeleteEventAtIndex(-1, true));
    EXPECT_EQ(doc.block->GetEventCount(), 0);
}

TEST(BlockNavigation, PositionsAndIndexes)
{
    GfxDocumentFixture doc;
    StandInEvent* a = doc.AddEvent(0);
    StandInEvent* b = doc.AddEvent(10);
    KelBlock::EventPosition position = doc.block->GetTailPosition();
    // Returns the event at the position and then moves the position one step back. Stepping past
    // the first event leaves the end position, which is how a backward loop knows it is done.
    EXPECT_EQ(doc.block->GetPrevEvent(position), b);
    EXPECT_EQ(doc.block->GetPrevEvent(position), a);
    EXPECT_EQ(position, doc.block->GetEndPosition());
    position = doc.block->GetHeadPosition();
    EXPECT_EQ(doc.block->GetNextEvent(position), a);
    EXPECT_EQ(doc.block->IndexOfPosition(position), 1);
    EXPECT_EQ(doc.block->GetEventAt(2), nullptr);
    EXPECT_EQ(doc.block->FindEventIndex(-1), doc.block->GetEndPosition());
    EXPECT_EQ(doc.block->IndexOfEvent(nullptr), -1);
}

TEST(BlockFactory, MakesRegisteredKindsAndRefusesOthers)
{
    GfxDocumentFixture doc;
    EXPECT_EQ(doc.block->CreateEvent(kKelTypeControlEvent)->GetTypeCode(), kKelTypeControlEvent);
    std::unique_ptr<KelEvent> text = doc.block->CreateEvent(0x40002);
    EXPECT_EQ(text->GetTypeCode(), 0x40002u);
    // A created event belongs to no block yet; its parent is set when it is inserted.
    EXPECT_EQ(text->GetParent(), nullptr);
    for (std::uint32_t code : {0x40200u, 0x10100u, 0x80001u, 0x40003u}) {
        SCOPED_TRACE(code);
        EXPECT_THROW(doc.block->CreateEvent(code), KelUserException);
    }
}

// Reads a stored track once whole and once cut short. Neither read may send a hint, and the quiet
// state has to end even when the read leaves by an exception.
TEST(BlockRecord, ATrackBeingReadAnnouncesItsBlocksOnlyAfterward)
{
    GfxDocumentFixture doc;
    doc.AddEvent(0, 4000);
    doc.AddEvent(500);
    doc.AddEvent(500);
    const std::vector<std::uint8_t> stored = WriteObject(*doc.track);
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut);
        auto read = std::make_unique<GfxTrack>(&doc.root);
        // Without its last 30 bytes the record ends early, so the read fails after it has begun.
        KelArchive archive(cut ? std::vector<std::uint8_t>(stored.begin(), stored.end() - 30) : stored);
        doc.root.document.Clear();
        if (cut) {
            EXPECT_ANY_THROW(read->Read(archive));
        } else {
            ASSERT_TRUE(read->Read(archive));
            ASSERT_EQ(read->GetEntryCount(), 1);
            const auto* block = dynamic_cast<const KelBlock*>(read->GetEntryAt(0));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(block->GetEventCount(), 3);
            EXPECT_EQ(block->GetLength(), 4000u);
        }
        EXPECT_TRUE(doc.root.document.hints.empty());
        // The views hear of changes again once the read has ended, also after a failed one.
        doc.AddEvent(100);
        EXPECT_FALSE(doc.root.document.hints.empty());
    }
}

// The block base's own "BLCK" record, without the graphics block's record behind it.
std::vector<std::uint8_t> WriteBlockRecord(const KelBlock& block)
{
    KelArchive archive;
    block.KelBlock::Write(archive);
    return archive.GetBytes();
}

// Walks items 4 to 6 and returns the event count at the start of each. An item is a number, a size
// and that many bytes of content, so the count is at offset 8 and the next item at 8 plus the
// size. For the name "Block1" item 4 starts at 8 + 36 + 8 + 6 = 58.
std::vector<std::uint32_t> CountsOfEventItems(const std::vector<std::uint8_t>& bytes, std::size_t nameLength)
{
    // Tag, count, three 12-byte items and the name item come first.
    std::size_t at = 8 + 36 + 8 + nameLength;
    std::vector<std::uint32_t> counts;
    for (int item = 4; item <= 6; ++item) {
        EXPECT_EQ(ReadU32At(bytes, at), static_cast<std::uint32_t>(item));
        counts.push_back(ReadU32At(bytes, at + 8));
        at += 8 + ReadU32At(bytes, at + 4);
    }
    // Item 6 has to end the record; bytes behind it would mean that the sizes or the layout are
    // off.
    EXPECT_EQ(at, bytes.size());
    return counts;
}

TEST(BlockRecord, WritesSevenItemsWithThreeEventLists)
{
    GfxDocumentFixture doc;
    doc.block->SetName("Block1");
    doc.AddEvent(0, 1000, 0x40002);
    doc.AddEvent(100, 1000, 0x40020);
    doc.AddEvent(200, 1000, 0x40400);
    const std::vector<std::uint8_t> bytes = WriteBlockRecord(*doc.block);
    EXPECT_EQ(bytes.size(), doc.block->KelBlock::GetArchiveSize());
    EXPECT_EQ(ReadU32At(bytes, 4), 7u);
    // Items 4 and 5 list one event each, item 6 all three. The events are thus stored more than
    // once, and a reader must not add up the lists: the count read back below is 3, not 5.
    EXPECT_EQ(CountsOfEventItems(bytes, 6), (std::vector<std::uint32_t>{1, 1, 3}));

    GfxDocumentFixture other;
    KelArchive archive(bytes);
    other.block->KelBlock::Read(archive);
    EXPECT_EQ(other.block->GetName(), "Block1");
    EXPECT_EQ(other.block->GetEventCount(), 3);
    // Writing the block that was read gives the same bytes, so the round trip loses nothing the
    // record holds.
    EXPECT_EQ(WriteBlockRecord(*other.block), bytes);
}

TEST(BlockRecord, ARecordOfSixItemsIsReadFromItemsFourAndFive)
{
    GfxDocumentFixture doc;
    doc.AddEvent(0, 1000, 0x40002);
    doc.AddEvent(100, 1000, 0x40020);
    std::vector<std::uint8_t> bytes = WriteBlockRecord(*doc.block);
    // Drop item 6 and announce six items.
    std::size_t at = 8 + 36 + 8 + doc.block->GetName().size();
    for (int item = 4; item <= 5; ++item) {
        at += 8 + ReadU32At(bytes, at + 4);
    }
    // The walk stopped at the start of item 6, so cutting here removes exactly that item.
    bytes.resize(at);
    // The item count follows the four-byte tag with its low byte first, so changing this byte
    // turns 7 into 6.
    bytes[4] = 6;
    GfxDocumentFixture other;
    KelArchive archive(bytes);
    other.block->KelBlock::Read(archive);
    ASSERT_EQ(other.block->GetEventCount(), 2);
    // The second event must come from the lists in items 4 and 5, since item 6 is gone.
    EXPECT_EQ(other.block->GetEventAt(1)->GetTypeCode(), 0x40020u);
}

// Builds a block record by hand with an empty name, empty lists in items 4 and 5 and the given
// bytes as the list of item 6. The count is passed separately so that a test can announce more
// events than the list holds; the item's size always matches the bytes, plus 4 for the count.
std::vector<std::uint8_t> BlockWithList(const std::vector<std::uint8_t>& list, std::uint32_t count)
{
    Bytes bytes;
    bytes.Tag("BLCK").U32(7).Item32(0, 0x40000).Item32(1, 0).Item32(2, 3000).U32(3).U32(0);
    bytes.U32(4).U32(4).U32(0).U32(5).U32(4).U32(0);
    bytes.U32(6).U32(static_cast<std::uint32_t>(4 + list.size())).U32(count).Append(list);
    return bytes.data;
}

// Builds one list entry: the type code, then the event's nested records, then a payload of three
// bytes behind its size. The array reference of five accepts only a four-character tag with its
// terminating null.
Bytes ScoreEvent(std::uint32_t type, const char (&payload)[5])
{
    Bytes bytes;
    bytes.U32(type);
    bytes.Tag("EVNT").U32(1).Item32(0, type);
    bytes.Tag("SEVT").U32(0);
    bytes.Tag("CSCE").U32(1).U32(0).U32(2).U16(0);
    bytes.Tag(payload).U32(3).U8(1).U8(2).U8(3);
    return bytes;
}

// Puts a text event between two score events. Skipping must consume exactly the bytes of the first
// one or the text would be misread, and the check for no bytes left shows the same for the last
// one.
TEST(BlockRecord, ScoreClassEventsAreSkipped)
{
    GfxDocumentFixture source;
    source.AddEvent(700, 1000, 0x40002);
    std::vector<std::uint8_t> text = WriteObject(*source.block->GetEventAt(0));
    Bytes list = ScoreEvent(0x10100, "CXVE");
    // An entry in the list starts with its type code, ahead of the event's own record, so the code
    // has to be added by hand here; ScoreEvent writes its own.
    list.U32(0x40002).Append(text).Append(ScoreEvent(0x10200, "CWVE").data);
    GfxDocumentFixture doc;
    KelArchive archive(BlockWithList(list.data, 3));
    doc.block->KelBlock::Read(archive);
    EXPECT_EQ(archive.GetBytesLeft(), 0u);
    ASSERT_EQ(doc.block->GetEventCount(), 1);
    EXPECT_EQ(doc.block->GetEventAt(0)->GetDisplayTime(), 700u);
}

// Each case breaks one rule of the record. Whatever the rule, the read must throw, show the one
// format message exactly once and leave the block without events, not with those read before the
// error.
TEST(BlockRecord, MalformedListsEndTheLoadWithTheFormatMessage)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"wrong tag", [] {
             auto b = BlockWithList({}, 0);
             b[0] = 'X';
             return b;
         }()},
        {"unknown type code", BlockWithList(Bytes().U32(0x40200).Tag("EVNT").U32(0).data, 1)},
        {"score payload of the other kind", BlockWithList(ScoreEvent(0x10100, "CWVE").data, 1)},
        {"score kind without a payload", BlockWithList(ScoreEvent(0x10004, "CXVE").data, 1)},
        {"payload past the end", [] {
             Bytes list = ScoreEvent(0x10100, "CXVE");
             // Takes off the payload's four-byte size and its three bytes. The size put in their
             // place announces 65535 bytes with none behind it.
             list.data.resize(list.data.size() - 7);
             list.U32(0xFFFF);
             return BlockWithList(list.data, 1);
         }()},
        {"event count past the item", BlockWithList({}, 0x40000000)},
        {"event record of another type than its list says", [] {
             StandInKinds kinds;
             GfxRoot root;
             // The record is that of type 0x40010, while the list below announces 0x40002 for it.
             StandInEvent rectangle(&root, nullptr, 0x40010);
             return BlockWithList(Bytes().U32(0x40002).Append(WriteObject(rectangle)).data, 1);
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GfxDocumentFixture doc;
        KelMessageRecorder messages;
        KelArchive archive(c.bytes);
        EXPECT_THROW(KelReadShowingReport(archive, [&] { doc.block->KelBlock::Read(archive); }),
                     KelUserException);
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
        EXPECT_EQ(doc.block->GetEventCount(), 0);
    }
}

TEST(BlockCsv, QuotesTheFieldsAndDoublesQuotesInTheName)
{
    GfxDocumentFixture doc;
    doc.block->SetName("He said \"Hi\"");
    doc.block->SetStartTime(1000, true);
    std::string line;
    doc.block->GetCsvLine(line, 2);
    // The fields are the number passed in, the start time, the length and the name. Each is
    // quoted, and a quote inside the name is written twice.
    EXPECT_EQ(line, "\"2\",\"1000\",\"3000\",\"He said \"\"Hi\"\"\"");
    EXPECT_TRUE(doc.block->ReadCsvLine({"1", "0", "3000", "Other"}));
    EXPECT_EQ(doc.block->GetName(), "Other");
    // Reading needs all four fields, and a shorter line is refused.
    EXPECT_THROW(doc.block->ReadCsvLine({"1", "0"}), KelUserException);
}

// Two blocks in the track: the second one moves in front of the first, and the move can fail anywhere.
TEST(BlockStartTime, ReSortsTheTrackAndRollsBackWhenAViewFails)
{
    GfxDocumentFixture doc;
    doc.block->SetStartTime(1000, true);
    auto owned = std::make_unique<KelGraphicsBlock>(&doc.root, doc.track, 5000, 3000);
    KelGraphicsBlock* second = owned.get();
    doc.track->AddEntryTail(owned.release(), false);
    // Only the hints of the next move may be counted, because that number limits the loop below.
    doc.root.document.Clear();
    second->SetStartTime(0, false);
    EXPECT_EQ(doc.track->GetEntryAt(0), second);
    const std::size_t announcements = doc.root.document.hints.size();
    second->SetStartTime(5000, false);
    EXPECT_EQ(doc.track->GetEntryAt(1), second);
    // Repeats the move and lets a different announcement fail each time, leaving out the first and
    // the last: if a full move sends six, the second to the fifth fail in turn. After each failure
    // the block must be back at index 1 with start time 5000, or the next round would start from a
    // wrong state.
    for (std::size_t failAt = 2; failAt < announcements; ++failAt) {
        SCOPED_TRACE(failAt);
        std::size_t seen = 0;
        doc.root.document.onHint = [&](std::uint32_t) {
            // The count goes on after the throw and equals failAt just once, so announcements sent
            // during the rollback do not fail too.
            if (++seen == failAt) {
                throw std::runtime_error("view failed");
            }
        };
        EXPECT_THROW(second->SetStartTime(0, false), std::runtime_error);
        doc.root.document.onHint = nullptr;
        EXPECT_EQ(doc.track->GetEntryCount(), 2);
        EXPECT_EQ(doc.track->GetEntryAt(1), second);
        EXPECT_EQ(second->GetStartTime(), 5000u);
    }
    {
        // The same move inside an undo step: Undo has to restore the order in the track along with
        // the start time.
        KelUndoScope step(doc.root, 0);
        second->SetStartTime(0, false);
    }
    EXPECT_EQ(doc.track->GetEntryAt(0), second);
    doc.root.Undo();
    EXPECT_EQ(doc.track->GetEntryAt(1), second);
    EXPECT_EQ(second->GetStartTime(), 5000u);
}

// Four changes to two events, one of them a deletion, share a single snapshot of the block,
// because the state before the first change is enough to undo them all.
TEST(BlockUndo, TwoEventsChangedInOneStepComeBackWithOneSnapshot)
{
    GfxDocumentFixture doc;
    StandInEvent* a = doc.AddEvent(100);
    StandInEvent* b = doc.AddEvent(200);
    const std::vector<std::uint8_t> before = WriteObject(*doc.block);
    {
        KelUndoScope step(doc.root, 0);
        a->SetTextColor(KelColor(0x0000FF));
        b->SetDisplayTime(50, false, nullptr);
        b->SetLifetime(7000);
        doc.block->DeleteEvent(a, true);
        // The group is open only while the step is, so it has to be checked before the scope ends.
        ASSERT_NE(doc.root.GetOpenGroup(), nullptr);
        ASSERT_EQ(doc.root.GetOpenGroup()->size(), 1u);
        EXPECT_EQ(doc.root.GetOpenGroup()->front()->GetCode(), kKelChangeEntrySnapshot);
    }
    doc.root.Undo();
    EXPECT_EQ(WriteObject(*doc.block), before);
    EXPECT_EQ(doc.block->GetEventCount(), 2);
    doc.root.Redo();
    EXPECT_EQ(doc.block->GetEventCount(), 1);
    // After Redo only the second event is left, and it ends at 50 + 7000 = 7050.
    EXPECT_EQ(doc.block->GetLength(), 7050u);
}

// Control events have to be part of the snapshot with their data, or undoing a change to another
// event would lose them.
TEST(BlockUndo, ASnapshotKeepsControlEvents)
{
    GfxDocumentFixture doc;
    auto control = std::make_unique<KelControlEvent>(&doc.root, doc.block);
    control->SetData({1, 2, 3});
    doc.block->AddEventTail(control.release(), false);
    StandInEvent* visible = doc.AddEvent(100);
    const std::vector<std::uint8_t> before = WriteObject(*doc.block);
    {
        KelUndoScope step(doc.root, 0);
        visible->SetBlinkCount(4);
        // The control event was inserted first and is at index 0, so this deletes it and leaves
        // the visible event.
        doc.block->DeleteEventAtIndex(0, true);
    }
    EXPECT_EQ(doc.block->GetEventCount(), 1);
    doc.root.Undo();
    EXPECT_EQ(WriteObject(*doc.block), before);
    ASSERT_EQ(doc.block->GetEventCount(), 2);
    EXPECT_EQ(static_cast<KelControlEvent*>(doc.block->GetEventAt(0))->GetData(),
              (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(BlockUndo, OutsideAStepNothingIsRecorded)
{
    GfxDocumentFixture doc;
    StandInEvent* event = doc.AddEvent(100);
    // The change itself takes place; without an open step there is just no group to record it in,
    // and RecordSnapshot reports that with false.
    event->SetTextColor(KelColor(0x0000FF));
    EXPECT_FALSE(doc.root.HasGroups(kKelUndoStack));
    EXPECT_FALSE(doc.block->RecordSnapshot());
}

TEST(BlockAttributes, NameAndLengthAreRecordedOnceAndUndone)
{
    GfxDocumentFixture doc;
    doc.block->SetName("First");
    {
        KelUndoScope step(doc.root, 0);
        doc.block->SetName("Second");
        doc.block->SetLifetime(8000);
        // Name and length are kept in one entry: the second change finds the block already
        // recorded and adds nothing.
        EXPECT_EQ(doc.root.GetOpenGroup()->size(), 1u);
    }
    doc.root.Undo();
    EXPECT_EQ(doc.block->GetName(), "First");
    EXPECT_EQ(doc.block->GetLength(), 3000u);
}

TEST(BlockSelection, AnnouncesBeforeAndAfter)
{
    GfxDocumentFixture doc;
    EXPECT_FALSE(doc.block->SetSelected(true));
    // Compares the whole list, so a further hint or the reverse order would fail as well.
    EXPECT_EQ(doc.root.document.Codes(),
              (std::vector<std::uint32_t>{kKelHintEntrySelecting, kKelHintEntrySelected}));
    EXPECT_EQ(doc.root.document.hints[0].index, 0);
    EXPECT_TRUE(doc.root.document.m_modified);
}

TEST(BlockBusy, HoldsTheTrackToo)
{
    GfxDocumentFixture doc;
    doc.block->AddBusy();
    EXPECT_EQ(doc.track->GetBusyCount(), 1);
    doc.block->ReleaseBusy();
    EXPECT_EQ(doc.track->GetBusyCount(), 0);
}

// An editor frame without a real window. Destroying it makes HasWindow return false and is
// counted, so a test can tell a closed frame from one that was left alone.
class Frame : public KelBlockEditorFrame {
public:
    bool HasWindow() const override { return open; }
    void DestroyWindow() override
    {
        open = false;
        ++destroyed;
    }
    bool open = true;
    int destroyed = 0;
};

TEST(BlockEditor, ClosesItsFrameOnlyWhenNothingHoldsTheBlock)
{
    GfxDocumentFixture doc;
    Frame frame;
    doc.block->AttachEditor(&frame, &doc.root.document);
    doc.block->AddBusy();
    // The block is still held, so this call must leave the frame open; the same call after the
    // release closes it.
    doc.block->CloseEditor();
    EXPECT_EQ(frame.destroyed, 0);
    doc.block->ReleaseBusy();
    doc.block->CloseEditor();
    EXPECT_EQ(frame.destroyed, 1);
    EXPECT_EQ(doc.block->GetEditorFrame(), nullptr);
    EXPECT_FALSE(doc.block->OpenEditor(&doc.root.document));
}

// The editor tells its hook when it is flushed or, failing that, when it is destroyed, but not
// both. The block serves as the hook first, and being told makes it drop its frame.
TEST(EditorBase, TheHookIsToldExactlyOnce)
{
    GfxDocumentFixture doc;
    Frame frame;
    doc.block->AttachEditor(&frame, &doc.root.document);
    {
        KelGraphicsEventEditorBase editor;
        editor.SetTarget(doc.block, doc.block);
        EXPECT_EQ(editor.GetTarget(), doc.block);
        EXPECT_EQ(editor.FlushHook(), 0);
        EXPECT_EQ(doc.block->GetEditorFrame(), nullptr);
        // Attached again so that a second call would show: it would clear the frame, while the
        // return value is 0 either way.
        doc.block->AttachEditor(&frame, &doc.root.document);
        EXPECT_EQ(editor.FlushHook(), 0);
    }
    // Flushed before: the destructor calls nothing.
    EXPECT_EQ(doc.block->GetEditorFrame(), &frame);
    // The frame is declared after the fixture and so is destroyed before it. The block must let go
    // of the pointer first.
    doc.block->ForgetEditor();

    class CountingHook : public KelEditorHook {
    public:
        int ForgetEditor() override { return ++calls; }
        int calls = 0;
    };
    CountingHook old;
    CountingHook replacement;
    {
        KelGraphicsEventEditorBase editor;
        editor.SetTarget(doc.block, &old);
        // Setting another hook replaces the first without telling it; the destructor then tells
        // only the replacement.
        editor.SetTarget(doc.block, &replacement);
    }
    EXPECT_EQ(old.calls, 0);
    EXPECT_EQ(replacement.calls, 1);
    KelGraphicsEventEditorBase inert;
    // An editor that never got a target has no hook to tell and returns 0.
    EXPECT_EQ(inert.FlushHook(), 0);
}

} // namespace
