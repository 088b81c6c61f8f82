/*
 * Tests KelGraphicsEventOperator, which edits a whole track: it creates blocks, finds and moves
 * backdrop colours, locks planes and drops clipboard events into a block. AddBackdrop fills the
 * track with colour entries, and BackdropTimes reads back what is left after an operation. The
 * drop tests make their bytes from events in one document and drop them into another. Several
 * tests then undo once to show that an operation forms a single step.
 */
#include "GfxTestObjects.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "resources/strings/KelMessages.h"

#include <gtest/gtest.h>

namespace {

// The time is set before the insertion because the track sorts by it; an entry with an equal time
// goes behind those already there.
KelBackdropColorEvent* AddBackdrop(GfxDocumentFixture& doc, std::uint32_t time, KelColorRef color)
{
    auto* entry = new KelBackdropColorEvent(KelColor(color));
    entry->MoveTo(time, true);
    doc.track->InsertItemSorted(entry, false);
    return entry;
}

// Lists the track's items in their stored order, so a wrong order shows up as well as a wrong
// time.
std::vector<std::uint32_t> BackdropTimes(GfxDocumentFixture& doc)
{
    std::vector<std::uint32_t> times;
    for (const KelTrackItem* item : doc.track->GetItems()) {
        times.push_back(item->GetTime());
    }
    return times;
}

TEST(GraphicsEventOperator, CreatesBlocksOnTheTimeBaseAndBeforeTheLimit)
{
    // The latest end is 2097151. A block at 2096000 would end at 2099000, so it starts at 2097151
    // - 3000 = 2094151. With code 24 that start must go down to 2094100; going up to 2094200 would
    // push the end past the limit again.
    const struct {
        int timebaseCode;
        std::uint32_t time;
        std::uint32_t start;
    } cases[] = {{2, 5003, 5000}, {0, 2096000, 2094151}, {24, 1234, 1200}, {24, 2097000, 2094100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        GfxDocumentFixture doc;
        doc.track->m_timebase = c.timebaseCode;
        KelGraphicsBlock* block = KelGraphicsEventOperator(*doc.track, nullptr).CreateBlockAt(c.time);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetStartTime(), c.start);
        EXPECT_EQ(block->GetLength(), 3000u);
        EXPECT_LE(block->GetStartTime() + block->GetLength(), kKelLatestEventEnd);
        // The fixture's own block plus the new one.
        EXPECT_EQ(doc.track->GetEntryCount(), 2);
        // One step: Undo takes the block away again.
        doc.root.Undo();
        EXPECT_EQ(doc.track->GetEntryCount(), 1);
    }
}

TEST(GraphicsEventOperator, FindsBackdropColoursByTime)
{
    GfxDocumentFixture doc;
    // Parameter set 0 supplies the colour for times that no entry covers.
    doc.track->m_params[0].backdropColor = KelColor(0x00FF00);
    KelGraphicsEventOperator op(*doc.track, nullptr);
    EXPECT_EQ(op.FindBackdropColorAt(5000), nullptr);
    EXPECT_EQ(op.GetBackdropColorAt(5000), KelColor(0x00FF00));

    KelBackdropColorEvent* early = AddBackdrop(doc, 1000, 0x0000FF);
    KelBackdropColorEvent* first = AddBackdrop(doc, 3000, 0xFF0000);
    KelBackdropColorEvent* second = AddBackdrop(doc, 3000, 0x00FFFF);
    // Two entries share time 3000: FindBackdropColor returns the first of them,
    // FindBackdropColorAt the last. An entry applies from its own time on, so 2999 still gives the
    // one at 1000 and 999 gives none.
    EXPECT_EQ(op.FindBackdropColor(3000), first);
    EXPECT_EQ(op.FindBackdropColorAt(3000), second);
    EXPECT_EQ(op.FindBackdropColor(2999), early);
    EXPECT_EQ(op.FindBackdropColor(999), nullptr);
    EXPECT_EQ(op.GetBackdropColorAt(999), KelColor(0x00FF00));
    EXPECT_EQ(op.GetBackdropColorAt(1000), KelColor(0x0000FF));
    // The largest 32-bit time must still find the last entry.
    EXPECT_EQ(op.GetBackdropColorAt(0xFFFFFFFF), KelColor(0x00FFFF));
    EXPECT_FALSE(op.InsertTrackItem(nullptr, false));
}

TEST(GraphicsEventOperator, MovingABackdropColourDeletesThoseItPassesInOneStep)
{
    GfxDocumentFixture doc;
    KelBackdropColorEvent* moved = AddBackdrop(doc, 1000, 0x0000FF);
    AddBackdrop(doc, 2000, 0xFF0000);
    AddBackdrop(doc, 5000, 0x00FF00);
    AddBackdrop(doc, 6000, 0x00FFFF);
    // Moving from 1000 to 5000 removes the entry passed at 2000 and the one already at the target.
    // The entry at 6000 lies beyond and stays.
    KelGraphicsEventOperator(*doc.track, nullptr).MoveBackdropColor(*moved, 5000);
    EXPECT_EQ(BackdropTimes(doc), (std::vector<std::uint32_t>{5000, 6000}));
    EXPECT_FALSE(doc.root.IsGroupOpen());
    doc.root.Undo();
    EXPECT_EQ(BackdropTimes(doc), (std::vector<std::uint32_t>{1000, 2000, 5000, 6000}));
    doc.root.Redo();
    EXPECT_EQ(BackdropTimes(doc), (std::vector<std::uint32_t>{5000, 6000}));
}

TEST(GraphicsEventOperator, TheMoveStepClosesWhenTheMoveThrows)
{
    GfxDocumentFixture doc;
    KelBackdropColorEvent* moved = AddBackdrop(doc, 1000, 0x0000FF);
    // Installed after AddBackdrop, so only the move can set it off. The throw comes from the
    // insertion hint, while the move is under way.
    doc.root.document.onHint = [](std::uint32_t code) {
        if (code == kKelHintItemInserted) {
            throw std::runtime_error("view failed");
        }
    };
    EXPECT_THROW(KelGraphicsEventOperator(*doc.track, nullptr).MoveBackdropColor(*moved, 3000),
                 std::runtime_error);
    doc.root.document.onHint = nullptr;
    // A group left open would swallow later edits into this step. The entry must also be back at
    // its old time.
    EXPECT_FALSE(doc.root.IsGroupOpen());
    EXPECT_EQ(BackdropTimes(doc), (std::vector<std::uint32_t>{1000}));
}

// The argument acts as a mask with one bit for planes 0, 16 and 32 in turn, so 4 leaves only plane
// 32 editable.
TEST(GraphicsEventOperator, PlanesSetTheEditableFlagOfEventsAndEntries)
{
    GfxDocumentFixture doc;
    StandInEvent* onPlane0 = doc.AddEvent(0);
    onPlane0->SetDisplayPlane(0);
    StandInEvent* onPlane32 = doc.AddEvent(10);
    KelBackdropColorEvent* entry = AddBackdrop(doc, 100, 0);
    entry->SetPlane(16);
    // Selected first, so the test can see that locking an entry also deselects it.
    entry->SetSelected(true);
    KelGraphicsEventOperator(*doc.track, nullptr).ApplyEditablePlanes(4);
    EXPECT_FALSE(onPlane0->GetSecondFlag());
    EXPECT_TRUE(onPlane32->GetSecondFlag());
    EXPECT_FALSE(entry->GetSecondFlag());
    EXPECT_FALSE(entry->IsSelected());
}

// The first event would end at 2090000 + 3000 + 5000 = 2098000, which is 849 past the limit of
// 2097151, so it moves to 3000 - 849 = 2151. The second fits and keeps 1234.
TEST(GraphicsEventOperator, DropsEventsAtTheListedTimesWithinTheLimit)
{
    GfxDocumentFixture source;
    StandInEvent* a = source.AddEvent(0, 5000, 0x40010);
    StandInEvent* b = source.AddEvent(0, 1000, 0x40002);
    StandInEvent* c = source.AddEvent(0, 1000, 0x40010);
    const std::vector<std::uint8_t> data = EventClipboardData({a, b, c});

    GfxDocumentFixture doc;
    doc.block->SetStartTime(2090000, true);
    std::vector<KelEvent*> inserted;
    // Two times for three events: the third ends the drop.
    const int result = KelGraphicsEventOperator(*doc.track, nullptr)
                           .DropEvents({3000, 1234}, doc.block, nullptr, data, &inserted);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(inserted.size(), 2u);
    EXPECT_EQ(inserted[0]->GetDisplayTime(), 2151u);
    EXPECT_EQ(inserted[0]->GetAbsoluteTime() + inserted[0]->GetLifetime(), kKelLatestEventEnd);
    EXPECT_EQ(inserted[1]->GetDisplayTime(), 1234u);
    EXPECT_EQ(doc.block->GetEventCount(), 2);
    EXPECT_FALSE(doc.root.IsGroupOpen());
    // One Undo removes both dropped events.
    doc.root.Undo();
    EXPECT_EQ(doc.block->GetEventCount(), 0);

    // Truncated data drops what was read before the cut.
    std::vector<std::uint8_t> cut(data.begin(), data.end() - 10);
    GfxDocumentFixture other;
    KelGraphicsEventOperator(*other.track, nullptr).DropEvents({0, 0, 0}, other.block, nullptr, cut, nullptr);
    EXPECT_EQ(other.block->GetEventCount(), 2);
}

// A saved block reads each event by the class its list's code names; an event of another type taken in
// by a drop would save as a record that no load reads.
TEST(GraphicsEventOperator, DropEndsAtAnEventRecordOfAnotherTypeThanItsCode)
{
    GfxDocumentFixture source;
    StandInEvent* rectangle = source.AddEvent(0, 1000, 0x40010);
    StandInEvent* text = source.AddEvent(0, 1000, 0x40002);
    std::vector<std::uint8_t> data = EventClipboardData({rectangle, text});
    const std::vector<std::uint8_t> textCode = {0x02, 0x00, 0x04, 0x00};
    // Offset 12 follows the three header words. The bytes spell 0x40002 low byte first, while the
    // record behind them is still that of a 0x40010 event.
    std::copy(textCode.begin(), textCode.end(), data.begin() + 12); // the first event's code

    KelMessageRecorder messages;
    GfxDocumentFixture doc;
    std::vector<KelEvent*> inserted;
    KelGraphicsEventOperator(*doc.track, nullptr).DropEvents({0, 0}, doc.block, nullptr, data, &inserted);
    // The mismatch ends the drop at once, so the sound second event is not taken in either.
    EXPECT_TRUE(inserted.empty());
    EXPECT_EQ(doc.block->GetEventCount(), 0);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
}

TEST(GraphicsEventOperator, ADropThatCorrectsABannerTimeWarnsOnceAfterTheEvents)
{
    // The least banner time is 100, which itself passes. In the first case both events are
    // corrected but one warning is expected; in the last only the second event is.
    const struct {
        std::uint32_t first;
        std::uint32_t second;
        bool warned;
    } cases[] = {{50, 0, true}, {100, 1000, false}, {1000, 99, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        GfxDocumentFixture source;
        StandInEvent* a = source.AddEvent(0, 1000, 0x40010);
        StandInEvent* b = source.AddEvent(0, 1000, 0x40010);
        KelBannerRecord banner;
        banner.time = c.first;
        // The source event has to keep the low value, since the correction under test happens on
        // the drop.
        a->SetBannerRecord(banner);
        banner.time = c.second;
        b->SetBannerRecord(banner);
        const std::vector<std::uint8_t> data = EventClipboardData({a, b});

        KelMessageRecorder messages;
        GfxDocumentFixture doc;
        std::vector<KelEvent*> inserted;
        KelGraphicsEventOperator(*doc.track, nullptr).DropEvents({0, 0}, doc.block, nullptr, data, &inserted);
        ASSERT_EQ(inserted.size(), 2u);
        EXPECT_EQ(messages.Ids(), c.warned ? std::vector<std::uint32_t>{25049} : std::vector<std::uint32_t>{});
        KelBannerRecord read;
        for (const KelEvent* event : inserted) {
            const auto* object = dynamic_cast<const KelDisplayObject*>(event);
            ASSERT_NE(object, nullptr);
            object->GetBannerRecord(read);
            EXPECT_GE(read.time, 100u);
        }
    }
}

TEST(GraphicsEventOperator, DropLimitLeavesRoomForTheContentsLoopStart)
{
    GfxDocumentFixture source;
    const std::vector<std::uint8_t> data = EventClipboardData({source.AddEvent(0, 5000, 0x40010)});

    GfxDocumentFixture doc;
    // The first contents chunk whose type is not 0 starts its loop 1000 ticks (1 ms each) in.
    KelContentsInfo info;
    // The present contents info is read first and written back with the chunk added, so its other
    // parts are kept.
    KelGetContentsInfo(doc.root, info);
    auto chunk = std::make_unique<KelChunkBuffer>();
    chunk->SetType(5);
    // These words are big-endian, unlike the little-endian event data. The second one holds the
    // loop start.
    chunk->GetBytes().WriteU32BE(0).WriteU32BE(1000).WriteU32BE(0);
    info.dataItems.push_back(std::move(chunk));
    ASSERT_TRUE(KelSetContentsInfo(doc.root, info));
    doc.block->SetStartTime(2090000, true);

    std::vector<KelEvent*> inserted;
    KelGraphicsEventOperator(*doc.track, nullptr).DropEvents({3000}, doc.block, nullptr, data, &inserted);
    ASSERT_EQ(inserted.size(), 1u);
    // The loop start lowers the limit to 2097151 - 1000 = 2096151. Taking off the block start of
    // 2090000 and the lifetime of 5000 leaves 1151.
    EXPECT_EQ(inserted[0]->GetDisplayTime(), 1151u);
    EXPECT_EQ(inserted[0]->GetAbsoluteTime() + inserted[0]->GetLifetime(), kKelLatestEventEnd - 1000);
}

} // namespace
