/*
 * Checks the event base classes: their stored records, changes of display time and lifetime, the
 * selection and shown flags, and the positions kept for editing. Record tests compare hand-built
 * bytes with Write or feed them to Read. Editing tests change an event in a GfxDocumentFixture
 * block, then look at the order and length of the block, the hints the document collected and what
 * was recorded for undo. The document is cleared after the setup wherever the hints of a single
 * change are compared.
 */
#include "GfxTestObjects.h"

#include "core/KelUndoScope.h"
#include "graphics/KelControlEvent.h"
#include "resources/strings/KelMessages.h"

#include "tests/support/KelReadShowingReport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The tag and item count take 8 bytes and the three items 12 each, which gives the 44 bytes
// checked below.
std::vector<std::uint8_t> EventRecord(std::uint32_t type, std::uint32_t time, std::uint32_t lifetime)
{
    return Bytes().Tag("EVNT").U32(3).Item32(0, type).Item32(1, time).Item32(2, lifetime).data;
}

TEST(EventRecord, IsFortyFourBytesOfTypeTimeAndLifetime)
{
    GfxRoot root;
    StandInEvent event(&root, nullptr, 0x40010);
    event.SetDisplayTime(250, false, nullptr);
    event.SetLifetime(1500);
    KelArchive archive;
    // The qualified call bypasses virtual dispatch, so only the base record is written and nothing
    // a derived class adds.
    event.KelEvent::Write(archive);
    EXPECT_EQ(archive.GetBytes(), EventRecord(0x40010, 250, 1500));
    EXPECT_EQ(event.KelEvent::GetArchiveSize(), 44u);
}

TEST(EventRecord, SkipsAnUnknownItemBySize)
{
    GfxRoot root;
    Bytes bytes;
    // Four items are announced, and the one with index 3 has 8 bytes that no field takes. Reading
    // must step over them, still find items 1 and 2, and stop after the fourth item, leaving the
    // last 4 bytes in the archive.
    bytes.Tag("EVNT").U32(4).Item32(0, 0x40002).U32(3).U32(8).U32(0xAAAAAAAA).U32(0xBBBBBBBB);
    bytes.Item32(1, 700).Item32(2, 900).U32(0x12345678);
    KelArchive archive(bytes.data);
    StandInEvent event(&root, nullptr, 0);
    event.KelEvent::Read(archive);
    EXPECT_EQ(event.GetTypeCode(), 0x40002u);
    EXPECT_EQ(event.GetDisplayTime(), 700u);
    EXPECT_EQ(event.GetLifetime(), 900u);
    EXPECT_EQ(archive.GetBytesLeft(), 4u);
}

TEST(EventRecord, MalformedRecordsEndTheLoadWithTheFormatMessage)
{
    // Each case breaks one assumption of the reader. In the second, item 1 has two bytes where its
    // field needs four; in the third, 100 bytes are claimed and 4 follow; the fourth announces a
    // huge count with no items behind it.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"wrong tag", Bytes().Tag("EVNX").U32(3).Item32(0, 1).Item32(1, 2).Item32(2, 3).data},
        {"item smaller than its field", Bytes().Tag("EVNT").U32(1).U32(1).U32(2).U16(7).data},
        {"size past the end", Bytes().Tag("EVNT").U32(1).U32(5).U32(100).U32(1).data},
        {"count past the end", Bytes().Tag("EVNT").U32(0x10000000).data},
        {"truncated", Bytes().Tag("EVNT").U32(3).Item32(0, 1).data},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GfxRoot root;
        KelMessageRecorder messages;
        StandInEvent event(&root, nullptr, 0);
        KelArchive archive(c.bytes);
        EXPECT_THROW(KelReadShowingReport(archive, [&] { event.KelEvent::Read(archive); }), KelUserException);
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
    }
}

TEST(GraphicsEventRecord, FollowsTheEventRecordWithEighteenBytes)
{
    GfxRoot root;
    KelControlEvent control(&root, nullptr);
    KelArchive archive;
    control.KelGraphicsEvent::Write(archive);
    const auto& bytes = archive.GetBytes();
    ASSERT_EQ(bytes.size(), 62u);
    // The first 44 bytes are the event record; the remaining 18 are a tag, three 32-bit words and
    // one 16-bit word.
    const std::vector<std::uint8_t> gevt(bytes.begin() + 44, bytes.end());
    EXPECT_EQ(gevt, Bytes().Tag("GEVT").U32(1).U32(0).U32(2).U16(1).data);
}

TEST(EventDisplayTime, MovingTheMiddleEventKeepsTheBlockSorted)
{
    // The last case meets an equal time: the moved event goes behind the one already at 300, at
    // index 2.
    const struct {
        std::uint32_t to;
        std::vector<std::uint32_t> order;
        int movedIndex;
    } cases[] = {
        {250, {100, 250, 300}, 1},
        {50, {50, 100, 300}, 0},
        {300, {100, 300, 300}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        GfxDocumentFixture doc;
        doc.AddEvent(100);
        StandInEvent* middle = doc.AddEvent(200);
        doc.AddEvent(300);
        middle->SetDisplayTime(c.to, false, nullptr);
        EXPECT_EQ(doc.DisplayTimes(), c.order);
        EXPECT_EQ(doc.block->IndexOfEvent(middle), c.movedIndex);
        EXPECT_EQ(doc.block->GetEventCount(), 3);
        EXPECT_TRUE(doc.root.document.m_modified);
    }
}

TEST(EventDisplayTime, AnEndPastTheLatestTimeIsRefused)
{
    for (bool keepOrder : {false, true}) {
        SCOPED_TRACE(keepOrder);
        GfxDocumentFixture doc;
        // The event fills the block's last 3000 exactly up to the latest end, so moving it by 1
        // would pass the limit. The limit counts block start, display time and lifetime together,
        // and holds whether or not the order is kept.
        doc.block->SetStartTime(kKelLatestEventEnd - 3000, true);
        StandInEvent* event = doc.AddEvent(0, 3000);
        doc.root.document.Clear();
        event->SetDisplayTime(1, keepOrder, nullptr);
        EXPECT_EQ(event->GetDisplayTime(), 0u);
        EXPECT_TRUE(doc.root.document.hints.empty());
        // Ending exactly at the latest time is allowed.
        event->SetLifetime(2000);
        event->SetDisplayTime(1000, keepOrder, nullptr);
        EXPECT_EQ(event->GetDisplayTime(), 1000u);
    }
}

TEST(EventDisplayTime, TheSameTimeChangesNothing)
{
    GfxDocumentFixture doc;
    StandInEvent* event = doc.AddEvent(500);
    doc.root.document.Clear();
    event->SetDisplayTime(500, false, nullptr);
    EXPECT_TRUE(doc.root.document.hints.empty());
    EXPECT_FALSE(doc.root.document.m_modified);
}

TEST(EventDisplayTime, KeepingTheOrderStoresInPlaceWithoutRecording)
{
    GfxDocumentFixture doc;
    doc.AddEvent(100);
    StandInEvent* second = doc.AddEvent(200);
    KelUndoScope step(doc.root, 0);
    // With the second argument true the event stays at its index even when its time falls below
    // its neighbour's, so the list may end up unsorted.
    second->SetDisplayTime(50, true, nullptr);
    EXPECT_EQ(doc.DisplayTimes(), (std::vector<std::uint32_t>{100, 50}));
    EXPECT_FALSE(doc.root.IsRecorded(kKelChangeEntrySnapshot, doc.block));
    second->SetDisplayTime(4000, true, nullptr);
    // The block still grows when the order is kept: 4000 plus the lifetime of 1000 gives 5000.
    EXPECT_EQ(doc.block->GetLength(), 5000u);
}

// Every announcement of a re-sorting move can fail; the block must come out as it was.
TEST(EventDisplayTime, AFailedMoveRollsTheListBack)
{
    GfxDocumentFixture doc;
    doc.AddEvent(100);
    StandInEvent* middle = doc.AddEvent(200);
    doc.AddEvent(300);
    doc.root.document.Clear();
    // A trial move counts the hints that a successful re-sort sends, and the move back to 200
    // restores the starting order for the loop.
    middle->SetDisplayTime(250, false, nullptr);
    const std::size_t announcements = doc.root.document.hints.size();
    middle->SetDisplayTime(200, false, nullptr);
    ASSERT_GT(announcements, 3u);
    for (std::size_t failAt = 1; failAt < announcements; ++failAt) {
        SCOPED_TRACE(failAt);
        std::size_t seen = 0;
        doc.root.document.onHint = [&](std::uint32_t) {
            if (++seen == failAt) {
                throw std::runtime_error("view failed");
            }
        };
        // Ending at 2500 plus 1000, this move would also stretch the block beyond 3000, so the
        // rollback has to cover the length as well as the order.
        EXPECT_THROW(middle->SetDisplayTime(2500, false, nullptr), std::runtime_error);
        // The callback holds a reference to seen, which ends with this pass of the loop, so it
        // must be removed before then.
        doc.root.document.onHint = nullptr;
        EXPECT_EQ(doc.DisplayTimes(), (std::vector<std::uint32_t>{100, 200, 300}));
        EXPECT_EQ(doc.block->IndexOfEvent(middle), 1);
        EXPECT_EQ(doc.block->GetLength(), 3000u);
        EXPECT_EQ(middle->GetParent(), doc.block);
    }
}

TEST(EventLifetime, WithoutParentOnlyTheDocumentIsMarked)
{
    GfxRoot root;
    StandInEvent event(&root, nullptr, 0x40010);
    {
        KelUndoScope step(root, 0);
        // The setter returns the former lifetime, here the default of a new event.
        EXPECT_EQ(event.SetLifetime(20000), kKelDefaultLifetime);
        EXPECT_FALSE(root.IsGroupOpen() && root.GetOpenGroup() && !root.GetOpenGroup()->empty());
    }
    EXPECT_EQ(event.GetLifetime(), 20000u);
    EXPECT_TRUE(root.document.hints.empty());
    EXPECT_TRUE(root.document.m_modified);
}

TEST(EventLifetime, ExtendsTheBlockAndAnnouncesTwice)
{
    GfxDocumentFixture doc;
    StandInEvent* event = doc.AddEvent(1000);
    doc.root.document.Clear();
    event->SetLifetime(4000);
    EXPECT_EQ(doc.block->GetLength(), 5000u);
    std::vector<std::uint32_t> eventHints;
    for (const GfxHint& hint : doc.root.document.hints) {
        // Only hints about the event itself are counted, so anything announced for the growing
        // block does not disturb the result.
        if (hint.object == event) {
            eventHints.push_back(hint.code);
        }
    }
    EXPECT_EQ(eventHints, (std::vector<std::uint32_t>{kKelHintEventChanged, kKelHintEventChanged}));
}

TEST(EventFlags, SelectionAndShownFlagAnnounceAndMarkTheDocument)
{
    GfxDocumentFixture doc;
    StandInEvent* event = doc.AddEvent(0);
    doc.root.document.Clear();
    EXPECT_FALSE(event->SetSelected(true));
    EXPECT_TRUE(doc.root.document.m_modified);
    EXPECT_EQ(doc.root.document.Codes(),
              (std::vector<std::uint32_t>{kKelHintEventSelection, kKelHintEventSelection}));
    doc.root.document.Clear();
    // Selecting an event that is already selected must announce nothing.
    event->SetSelected(true);
    EXPECT_TRUE(doc.root.document.hints.empty());
    event->SetSecondFlag(false);
    EXPECT_EQ(doc.root.document.Codes(), (std::vector<std::uint32_t>{kKelHintEventShown, kKelHintEventShown}));
    EXPECT_EQ(doc.root.document.hints[0].index, 0);
}

TEST(GraphicsEventBase, PositionSettersAnnounceAndRecordOnRequest)
{
    GfxDocumentFixture doc;
    StandInEvent* event = doc.AddEvent(0);
    EXPECT_EQ(event->GetTimeEditPos(), kKelDefaultTimeEditPos);
    EXPECT_EQ(event->GetTrackViewRow(), -1);
    doc.root.document.Clear();
    {
        KelUndoScope step(doc.root, 0);
        // The last argument asks for an undo record: with false the position changes but the block
        // gets no snapshot, with true the snapshot is taken. The hints are sent in both cases.
        event->SetTimeEditPos(60, false);
        EXPECT_FALSE(doc.root.IsRecorded(kKelChangeEntrySnapshot, doc.block));
        event->SetTrackViewRow(2, true);
        EXPECT_TRUE(doc.root.IsRecorded(kKelChangeEntrySnapshot, doc.block));
    }
    EXPECT_EQ(doc.root.document.Codes(), (std::vector<std::uint32_t>{kKelHintEventChanged, kKelHintEventMoved,
                                                                     kKelHintEventChanged, kKelHintEventChanged}));
    doc.root.Undo();
    // Reads the event from the block again instead of using the earlier pointer, which need not
    // survive the undo of a snapshot.
    const auto* restored = static_cast<const KelGraphicsEventBase*>(doc.block->GetEventAt(0));
    EXPECT_EQ(restored->GetTrackViewRow(), -1);
}

} // namespace
