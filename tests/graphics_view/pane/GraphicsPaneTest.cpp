/*
 * Drives the graphics track pane and its time ruler over small documents and checks what they lay
 * out, hit, select, drag and nudge. A test fills the document, lays the pane out, feeds it mouse
 * and key calls in pane pixels, and then reads the document, the drag state and the recording
 * host. The pane starts at 10 ms a pixel, so 1000 ms lie at x 100. Its items are built from the
 * document, so a change made by the test itself needs a new layout before the next hit.
 */
#include "GfxTestObjects.h"
#include "PaneFixture.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelAccessGuard.h"
#include "core/KelChunkBuffer.h"
#include "core/KelModelClipboard.h"
#include "core/KelUndoScope.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEventBase.h"
#include "views/graphics/pane/KelGraphicsPaneBase.h"
#include "views/graphics/pane/KelGraphicsPaneHost.h"
#include "views/graphics/pane/KelGraphicsTrackPane.h"
#include "views/graphics/pane/KelTimeRulerPane.h"

#include "resources/strings/KelMessages.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Records what the press machine's double click and keys ask of the pane.
class RecordingPane : public KelGraphicsTrackPane {
public:
    using KelGraphicsTrackPane::KelGraphicsTrackPane;
    // The overrides note a name and do nothing else, so a key or double click sent to this pane
    // leaves the document as it is. The nudge tests therefore call the nudges through
    // KelGraphicsPaneBase, which passes by the overrides.
    void EditEventAt(int, int) override { calls.push_back("edit"); }
    void OpenBlockAt(int, int) override { calls.push_back("open"); }
    void NudgeLeft() override { calls.push_back("left"); }
    void NudgeUp() override { calls.push_back("up"); }
    void NudgeRight() override { calls.push_back("right"); }
    void NudgeDown() override { calls.push_back("down"); }
    void DeleteSelection() override { calls.push_back("delete"); }
    std::vector<std::string> calls;
};

using PaneFixture = BasicPaneFixture<RecordingPane>;

// The second block overlaps the first, whose row ends at 8 + 40 = 48, so its top is 56. The third
// starts at 3500, after the first block's end at 3000 but within the second, so the second alone
// can push it down.
TEST(GraphicsPaneLayout, RowsStackBelowEveryEarlierRowTheyOverlap)
{
    // The fixture's block spans 0..3000 ms (0..300 px); its row is 24 + 16 = 40 high (no events).
    const struct {
        const char* name;
        std::uint32_t start2, length2; // overlaps the first block
        std::uint32_t start3, length3; // later, overlaps only the second
        int top2, top3;
    } cases[] = {
        // The third ends (8 + 40 = 48) exactly 8 above the second's top (56): it stays up.
        {"third clears the lower row by 8", 1000, 5000, 3500, 3000, 56, 8},
        // Its events make it taller than the gap: it goes below the second.
        {"third too tall", 1000, 5000, 3500, 3000, 56, 104},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaneFixture f;
        KelBlock* second = f.AddBlock(c.start2, c.length2);
        KelBlock* third = f.AddBlock(c.start3, c.length3);
        // One event makes the row 24 + 17 + 16 = 57 high, so at 8 it would end at 65, past the
        // second's top of 56. It goes below the second instead, at 56 + 40 + 8 = 104.
        if (c.top3 != 8)
            f.AddEventTo(third, 0, 1000);
        f.Layout();
        EXPECT_EQ(f.Row(f.doc.block).GetTop(), 8);
        EXPECT_EQ(f.Row(second).GetTop(), c.top2);
        EXPECT_EQ(f.Row(second).GetTop(), f.Row(f.doc.block).GetRect().bottom + 8);
        EXPECT_EQ(f.Row(third).GetTop(), c.top3);
    }
}

TEST(GraphicsPaneLayout, RowsAndItemsTakeTheirGeometryFromTimes)
{
    PaneFixture f;
    KelBlock* empty = f.AddBlock(9000, 100);
    StandInEvent* first = f.AddEventTo(f.doc.block, 500, 20);  // 2 px long: widened to 17
    StandInEvent* second = f.AddEventTo(f.doc.block, 2990, 5); // its bar reaches past the block's end
    // Added last but first in time. Its stored row 60 is kept, and the two events without one are
    // stacked as if it were not there, at 0 and at 17 + 8 = 25.
    StandInEvent* stored = f.AddEventTo(f.doc.block, 100, 1000, 60);
    f.Layout();

    EXPECT_EQ(f.pane.GetBlockRowCount(), 2);
    EXPECT_EQ(f.pane.GetEventItemCount(), 3);
    ASSERT_NE(f.pane.FindBlockRow(empty), nullptr); // a block without events has a row
    EXPECT_EQ(f.Row(empty).GetLeft(), 900);

    const KelEventItem& short1 = *f.pane.FindEventItem(first);
    EXPECT_EQ(short1.GetBarRect(), (KelRowRect{50, 0, 67, 17}));
    // Unplaced events stack 8 apart in event order and keep the offset they were given.
    EXPECT_EQ(f.pane.FindEventItem(second)->GetRowOffset(), 25);
    EXPECT_EQ(first->GetTrackViewRow(), 0);
    EXPECT_EQ(f.pane.FindEventItem(stored)->GetRowOffset(), 60);
    // Items lie under the header (20 + 4) of the row at top 8.
    EXPECT_EQ(short1.GetPaneBarRect(), (KelRowRect{50, 32, 67, 49}));

    // The row reaches past its end to the last bar's left plus 17, and
    // down to the lowest bar plus 16.
    const KelTextExtent size = f.Row(f.doc.block).GetSize();
    // The last bar starts at 2990 / 10 = 299 and is widened to 17, so the row goes to 316, past
    // the block's own 300. The height adds the header's 24, the lowest offset 60, a bar of 17 and
    // the 16 below it: 117.
    EXPECT_EQ(size.width, 299 + 17);
    EXPECT_EQ(size.height, 24 + 60 + 17 + 16);
    // Two characters of the block's name at 6 px each, and 8 px more.
    EXPECT_EQ(f.Row(f.doc.block).GetHeaderWidth(), 2 * 6 + 8);
}

TEST(GraphicsPaneLayout, GrowingAndOffsetsStopAtTheSixteenBitRange)
{
    PaneFixture f;
    KelBlock* lower = f.AddBlock(1000, 1000);
    f.Layout();
    const KelBlockRow& row = f.Row(f.doc.block);
    const KelRowRect r = row.GetRect();
    const int height = r.bottom - r.top;
    // Growing the first row moves the second to 8 below the new bottom, and the second's own end
    // must not pass 32765. Both rows are 40 high, so a bottom of 32717 puts the second at 32725 to
    // 32765 and fits; 32718 would end it at 32766 and is refused.
    const struct {
        int bottom;
        bool grows;
    } cases[] = {{1000, true}, {32765 - height - 8, true}, {32766 - height - 8, false}, {40000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bottom);
        // The grown first row pushes the second below it.
        EXPECT_EQ(f.pane.CanGrowBlockRow({r.left, r.top, r.right, c.bottom}, &f.Row(lower)), c.grows);
    }
    // With no row below there is nothing to push, and the limit does not apply.
    EXPECT_TRUE(f.pane.CanGrowBlockRow({0, 0, 10, 99999}, nullptr));

    EXPECT_EQ(f.pane.LimitEventRowOffset(123, nullptr), 123);
    EXPECT_EQ(f.pane.LimitEventRowOffset(100, &f.Row(lower)), 100);
    // The offset counts from below the header, so the row's top of 56, its header of 24 and the 17
    // + 16 of bar and margin come off the limit: 32765 - 56 - 24 - 33 = 32652. Without a row, as
    // in the first call, the offset comes back unchanged.
    EXPECT_EQ(f.pane.LimitEventRowOffset(40000, &f.Row(lower)), 32765 - f.Row(lower).GetTop() - 24 - 33);
}

// Two events with marks in the first block: a wiped event at 2000 ms in row 30 with its wipe at
// +300 ms (colour mark x 226..234), and a wipe sequence of 100 + 200 ms at 0 in row 60 (entry marks at
// x 10 and 30).
struct MarkedEvents {
    StandInEvent* wiped;
    StandInEvent* sequence;
};
MarkedEvents AddMarkedEvents(PaneFixture& f)
{
    StandInEvent* wiped = f.AddEventTo(f.doc.block, 2000, 600, 30);
    KelWipeRecord wipe;
    wipe.designation = 1;
    // The wipe time counts from the event's start: 2000 + 300 = 2300 ms, which is x 230, the
    // middle of the mark.
    wipe.time = 300;
    wiped->SetWipeRecord(wipe);
    StandInEvent* sequence = f.AddEventTo(f.doc.block, 0, 500, 60);
    // Each entry counts from the one before it, so the second mark is at 100 + 200 = 300 ms and
    // not at 200.
    sequence->SetWipeSequenceList({100, 200});
    sequence->SetWipeSequenceDesignation(1);
    return {wiped, sequence};
}

TEST(GraphicsPaneHit, CodesOfItemsRowsAndMarkers)
{
    PaneFixture f;
    // A 1000 ms event at 1000 ms: bar x 100..200, zones of 10 px; its row's items start at y 32.
    StandInEvent* plain = f.AddEventTo(f.doc.block, 1000, 1000, 0);
    StandInEvent* wiped = AddMarkedEvents(f).wiped;
    // A hidden event in the same place as a shown one's zone never hits.
    StandInEvent* hidden = f.AddEventTo(f.doc.block, 1000, 1000, 90);
    hidden->SetSecondFlag(false);
    // A very long event: zones cap at 100 px.
    f.AddBlock(20000, 30000);
    f.AddBackdrop(5000, 0xFF0000);
    KelBackdropColorEvent* hiddenEntry = f.AddBackdrop(6000, 0x00FF00);
    hiddenEntry->SetSecondFlag(false);
    f.Layout();
    // The block is found by a point in its row, which needs the layout just made. The second
    // layout gives the new event its item, and the rectangles used in the table are read after it.
    KelBlock* longBlock = f.pane.GetBlockAt(2000 + 5, 20);
    ASSERT_NE(longBlock, nullptr);
    StandInEvent* longEvent = f.AddEventTo(longBlock, 0, 20000, 0);
    f.Layout();
    // 20000 ms make a bar 2000 px long. In the proportion of the 100 px bar, whose zones are 10
    // px, a zone would be 200; the cap holds it at 100.
    const KelRowRect longBar = f.pane.FindEventItem(longEvent)->GetPaneBarRect();
    const KelRowRect row = f.Row(f.doc.block).GetRect();
    const int y0 = 32; // the first row's item area
    // Marks are asked before bars: x 230 is in the middle of the wiped event's bar of 200 to 260
    // and still gives the mark, which also reaches a pixel above the bar. A backdrop marker
    // answers 3 px from its x and no longer at 4, and a row lying over it goes first.
    const struct {
        const char* name;
        int x, y, code;
    } cases[] = {
        {"bar middle", 150, y0 + 5, kKelPaneHitBar},
        {"start zone", 101, y0 + 5, kKelPaneHitStart},
        {"gate zone", 195, y0 + 5, kKelPaneHitGate},
        {"past the bar", 200, y0 + 5, kKelPaneHitRow},
        {"colour mark before the bar's own zones", 230, y0 + 30 + 8, kKelPaneHitColorMark},
        {"colour mark above its bar", 230, y0 + 30 - 1, kKelPaneHitColorMark},
        {"wipe-sequence entry", 10, y0 + 60 + 8, kKelPaneHitWipeEntry},
        {"second entry", 31, y0 + 60 + 8, kKelPaneHitWipeEntry},
        {"hidden event leaves the row", 150, y0 + 90 + 8, kKelPaneHitRow},
        {"header", 50, 10, kKelPaneHitHeader},
        {"bottom-right grip", row.right - 3, row.bottom - 3, kKelPaneHitScaleRight},
        {"bottom-left grip", row.left + 3, row.bottom - 3, kKelPaneHitScaleLeft},
        {"long bar start zone capped at 100", longBar.left + 99, longBar.top + 1, kKelPaneHitStart},
        {"long bar past the cap", longBar.left + 100, longBar.top + 1, kKelPaneHitBar},
        {"long bar gate zone", longBar.right - 100, longBar.top + 1, kKelPaneHitGate},
        {"shown backdrop marker outside rows", 500 + 3, 300, kKelPaneHitBackdrop},
        {"beside the marker", 500 + 4, 300, kKelPaneHitNone},
        {"hidden backdrop marker", 600, 300, kKelPaneHitNone},
        {"marker inside a row gives the row's code", 2500, 20, kKelPaneHitHeader},
        {"nothing", 800, 300, kKelPaneHitNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.pane.HitTest(c.x, c.y), c.code);
    }
    // A code does not tell which item was hit, so two of the lookups are checked for the event
    // itself.
    EXPECT_EQ(f.pane.GetEventItemAt(150, y0 + 5), f.pane.FindEventItem(plain));
    EXPECT_EQ(f.pane.GetEventItemAtColorMark(230, y0 + 30 - 1), f.pane.FindEventItem(wiped));
}

TEST(GraphicsPaneKeys, NudgeStepFollowsRepeatCountAndMode)
{
    // A first press gives a step of 1 in all the modes listed. With the key held the step grows
    // with the count, at a rate that depends on mode, snap and grid: in tick mode without snap 60
    // presses give 60 / 4 + 1 = 16 and 100 give 100 / 4 + 1 = 26.
    const struct {
        int mode, snap, grid, count, step;
    } cases[] = {
        {KelTimeScale::kTickMode, 1, 1, 1, 1},   {KelTimeScale::kTickMode, 0, 1, 1, 1},
        {KelTimeScale::kMsMode, 0, 500, 1, 1},   {KelTimeScale::kMsMode, 0, 50, 1, 1},
        {KelTimeScale::kMsMode, 0, 1, 1, 1},     {KelTimeScale::kTickMode, 1, 1, 60, 2},
        {KelTimeScale::kTickMode, 0, 1, 60, 16}, {KelTimeScale::kMsMode, 0, 101, 60, 3},
        {KelTimeScale::kMsMode, 0, 100, 60, 9},  {KelTimeScale::kMsMode, 0, 2, 60, 9},
        {KelTimeScale::kMsMode, 0, 1, 60, 21},   {KelTimeScale::kTickMode, 0, 1, 100, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.snap << " " << c.grid << " " << c.count);
        PaneFixture f;
        f.pane.SetTimeMode(c.mode);
        f.pane.SetSnap(c.snap);
        f.pane.SetGridStep(c.grid);
        f.pane.CountKeyDown(7000); // another key first: the count starts at 1
        // Starts at 1 because the call above has already counted once.
        for (int i = 1; i < c.count; ++i)
            f.pane.CountKeyDown(7000);
        EXPECT_EQ(f.pane.GetNudgeStep(), c.step);
    }
}

TEST(GraphicsPaneKeys, RepeatCountStopsAtHundredAndResets)
{
    PaneFixture f;
    // More presses than the cap, so that the count has to stop by itself and not just happen to
    // end at 100.
    for (int i = 0; i < 150; ++i)
        f.pane.CountKeyDown(37);
    EXPECT_EQ(f.pane.GetKeyRepeat(), 100);
    // Another key starts again at 1. The reset below then brings a count of 2 back to 1 without a
    // change of key.
    f.pane.CountKeyDown(39);
    EXPECT_EQ(f.pane.GetKeyRepeat(), 1);
    f.pane.CountKeyDown(39);
    f.pane.ResetKeyRepeat();
    EXPECT_EQ(f.pane.GetKeyRepeat(), 1);
}

TEST(GraphicsPaneBackdrop, LookupByTimeTakesTheLaterCreatedOnEqualTimes)
{
    PaneFixture f;
    KelBackdropColorEvent* a = f.AddBackdrop(1000, 0x0000FF);
    KelBackdropColorEvent* b = f.AddBackdrop(1000, 0x00FF00);
    KelBackdropColorEvent* c = f.AddBackdrop(3000, 0xFF0000);
    f.Layout();
    ASSERT_EQ(f.pane.GetBackdropItems().GetCount(), 3);
    // Which of the two at 1000 was made later depends on the track's order of equal times.
    const KelBackdropColorEvent* later = nullptr;
    // The loop runs to the end, so the last of the two in the track's order is the one kept.
    for (KelTrackItem* item : f.doc.track->GetItems()) {
        if (item == a || item == b)
            later = static_cast<KelBackdropColorEvent*>(item);
    }
    // An entry holds from its own time up to the next entry's, so 2999 still finds the one at
    // 1000. Before the first entry there is no item, but the next time is given all the same;
    // after the last one the next time is INT_MAX.
    const struct {
        std::int64_t time;
        const KelBackdropColorEvent* entry;
        std::int64_t next;
    } cases[] = {
        {999, nullptr, 1000}, {0, nullptr, 1000}, {1000, later, 3000},
        {2999, later, 3000},  {3000, c, INT_MAX}, {900000, c, INT_MAX},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.time);
        const auto at = f.pane.FindBackdropItemAt(k.time);
        EXPECT_EQ(at.item ? &at.item->GetEntry() : nullptr, k.entry);
        EXPECT_EQ(at.nextTime, k.next);
    }
    EXPECT_EQ(f.pane.GetBackdropColorAt(3500).GetValue(), 0xFF0000u);
    // The markers sit at the entries' x.
    EXPECT_EQ(f.pane.GetBackdropItemAtX(296), nullptr);
    // The entry at 3000 sits at x 300 and answers from 297 to 303, 3 px to either side.
    EXPECT_EQ(&f.pane.GetBackdropItemAtX(297)->GetEntry(), c);
    EXPECT_EQ(&f.pane.GetBackdropItemAtX(303)->GetEntry(), c);
}

TEST(GraphicsPaneBackdrop, NoTrackGivesNoItems)
{
    GfxRoot root;
    FixedMetrics metrics;
    // The pane accepts a null track: rebuilding and layout give nothing, the lookups find nothing,
    // and FindOrCreateBlockAt returns null and makes no block.
    KelGraphicsPaneBase pane(&root, nullptr, metrics);
    pane.Rebuild();
    EXPECT_EQ(pane.LayoutRows(), KelRowRect{});
    EXPECT_EQ(pane.GetBlockRowCount(), 0);
    EXPECT_EQ(pane.FindBackdropItemAt(0).item, nullptr);
    EXPECT_EQ(pane.FindBackdropItemAt(0).nextTime, INT_MAX);
    EXPECT_EQ(pane.HitTest(10, 10), kKelPaneHitNone);
    EXPECT_EQ(pane.FindOrCreateBlockAt(0), nullptr);
}

TEST(GraphicsPaneSelection, QueriesAndTimeModeSwitchClearsIt)
{
    PaneFixture f;
    KelBlock* other = f.AddBlock(4000, 1000);
    KelBlock* third = f.AddBlock(6000, 1000);
    StandInEvent* e1 = f.AddEventTo(f.doc.block, 500, 100);
    StandInEvent* e2 = f.AddEventTo(f.doc.block, 100, 100);
    f.Layout();
    EXPECT_EQ(f.pane.GetSelectionMode(), 0);
    EXPECT_FALSE(f.pane.HasSelection());

    other->SetSelected(true);
    third->SetSelected(true);
    // The mode is 0 with nothing selected, 2 for blocks and 1 for events. Events win: with both
    // blocks still selected it becomes 1 once events are selected too.
    EXPECT_EQ(f.pane.GetSelectionMode(), 2);
    EXPECT_TRUE(f.pane.AreBlocksSelected());
    EXPECT_FALSE(f.pane.IsSingleBlockTouched());

    e1->SetSelected(true);
    e2->SetSelected(true);
    EXPECT_EQ(f.pane.GetSelectionMode(), 1);
    EXPECT_TRUE(f.pane.AreEventsSelected());
    // These events have the type code 0x40002 and so are of kind 2. Kind 16 is that of 0x40010, of
    // which none is in this document.
    EXPECT_TRUE(f.pane.IsEventKindSelected(2));
    EXPECT_FALSE(f.pane.IsEventKindSelected(16));
    f.pane.UpdateEventStatus();
    ASSERT_FALSE(f.host.events.empty());
    EXPECT_EQ(f.host.events.back(), e2); // the earliest selected event

    e1->AddBusy();
    EXPECT_TRUE(f.pane.IsAnyObjectBusy());
    e1->ReleaseBusy();
    EXPECT_FALSE(f.pane.IsAnyObjectBusy());

    // A change of the time mode drops the selection of events and blocks alike.
    f.pane.SetTimeMode(KelTimeScale::kMsMode);
    EXPECT_EQ(f.pane.GetSelectionMode(), 0);
    EXPECT_FALSE(other->IsSelected());
    EXPECT_FALSE(e1->IsSelected());
}

TEST(GraphicsPaneBuild, RowsSortByStartAndClearingEndsAPress)
{
    PaneFixture f;
    KelBlock* early = f.AddBlock(0, 100); // same start as the fixture's block
    KelBlock* late = f.AddBlock(5000, 100);
    KelBlock* middle = f.AddBlock(2000, 100);
    f.Layout();
    std::vector<KelBlock*> order;
    KelForEach(f.pane.GetBlockRows(), [&](KelBlockRow& row) { order.push_back(&row.GetBlock()); });
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[2], middle);
    EXPECT_EQ(order[3], late);
    // Two blocks with the same start may come in either order, so both are accepted.
    EXPECT_TRUE((order[0] == f.doc.block && order[1] == early) ||
                (order[0] == early && order[1] == f.doc.block));

    // A drag is set up by hand, with an outline and a pointer to a row. Rebuild makes the rows
    // anew, so a pointer left in the drag would lead to a row that is gone.
    f.pane.GetDrag().mode = 4;
    f.pane.GetDrag().draggedRow = f.pane.FindBlockRow(late);
    f.pane.GetOutlines().push_back({});
    f.pane.Rebuild();
    EXPECT_EQ(f.pane.GetDrag().mode, 0);
    EXPECT_EQ(f.pane.GetDrag().draggedRow, nullptr);
    EXPECT_TRUE(f.pane.GetOutlines().empty());
}

// The first row's items start 24 below its top at 8; bars are 17 high, 10 ms a pixel.
constexpr int kItemTop = 32;

TEST(GraphicsPanePress, ClickOnEmptySpaceClearsTheSelectionAndMovesTheCursor)
{
    PaneFixture f;
    StandInEvent* event = f.AddEventTo(f.doc.block, 500, 1000);
    f.Layout();
    event->SetSelected(true);
    f.doc.block->SetSelected(true);
    // There is neither a row nor a marker at this point, so the press starts a band. Let go in the
    // same place it counts as a click, which clears the selection and moves the cursor.
    f.pane.OnLButtonDown(0, 1200, 400);
    EXPECT_EQ(f.pane.GetPressMode(), KelGraphicsTrackPane::kPressBand);
    f.pane.OnLButtonUp(0, 1200, 400);
    EXPECT_FALSE(event->IsSelected());
    EXPECT_FALSE(f.doc.block->IsSelected());
    EXPECT_EQ(f.host.cursorX, 1200);
    EXPECT_EQ(f.host.target, nullptr);
    EXPECT_FALSE(f.pane.IsButtonHeld());
}

TEST(GraphicsPanePress, ClickOnABarSelectsItAloneAndItsRow)
{
    PaneFixture f;
    KelBlock* other = f.AddBlock(5000, 1000);
    StandInEvent* first = f.AddEventTo(f.doc.block, 500, 1000);
    StandInEvent* second = f.AddEventTo(other, 0, 500);
    f.Layout();
    second->SetSelected(true);
    other->SetSelected(true);
    // The bar runs from 50 to 150, so 100 is in its middle, clear of the zones at its ends where a
    // press would take hold of an edge.
    f.pane.OnLButtonDown(0, 100, kItemTop + 5);
    f.pane.OnLButtonUp(0, 100, kItemTop + 5);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_FALSE(second->IsSelected());
    EXPECT_TRUE(f.doc.block->IsSelected());
    EXPECT_FALSE(other->IsSelected());
    EXPECT_EQ(f.host.target, f.doc.block);
    // A press on a bar is a drag that never moved: the time cursor goes to the click as well.
    EXPECT_EQ(f.host.cursorX, 100);
    ASSERT_FALSE(f.host.events.empty());
    EXPECT_EQ(f.host.events.back(), first);

    // Ctrl-click toggles the other block's event into the selection and keeps the first.
    f.host.cursorX = -1;
    f.pane.OnLButtonDown(kKelMouseControl, 510, kItemTop + 5);
    f.pane.OnLButtonUp(kKelMouseControl, 510, kItemTop + 5);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_TRUE(second->IsSelected());
    EXPECT_EQ(f.host.cursorX, 510);
    // The same click once more takes the event out again while the first stays selected: Ctrl
    // toggles one event and leaves the others.
    f.pane.OnLButtonDown(kKelMouseControl, 510, kItemTop + 5);
    f.pane.OnLButtonUp(kKelMouseControl, 510, kItemTop + 5);
    EXPECT_FALSE(second->IsSelected());
    EXPECT_TRUE(first->IsSelected());
}

TEST(GraphicsPanePress, HeaderClickTogglesItsBlock)
{
    PaneFixture f;
    f.Layout();
    f.pane.OnLButtonDown(0, 20, 10);
    f.pane.OnLButtonUp(0, 20, 10);
    EXPECT_TRUE(f.doc.block->IsSelected());
    EXPECT_EQ(f.host.target, f.doc.block);
    // With false nothing is cleared first, as for a Ctrl-click, and the header toggles its block,
    // here off again.
    EXPECT_TRUE(f.pane.ClickSelect(20, 10, false));
    EXPECT_FALSE(f.doc.block->IsSelected());
}

TEST(GraphicsPanePress, RubberBandSelectsWhatItMeetsAndNothingOverEmptySpace)
{
    PaneFixture f;
    KelBlock* other = f.AddBlock(5000, 3000);
    StandInEvent* inside = f.AddEventTo(f.doc.block, 500, 1000);
    StandInEvent* outside = f.AddEventTo(f.doc.block, 2500, 300, 30);
    StandInEvent* hidden = f.AddEventTo(f.doc.block, 600, 300, 60);
    hidden->SetSecondFlag(false);
    StandInEvent* elsewhere = f.AddEventTo(other, 100, 300);
    f.Layout();
    elsewhere->SetSelected(true);
    other->SetSelected(true);
    // From the right to the left and upwards: the band is normalised.
    f.pane.OnLButtonDown(0, 120, kItemTop + 20);
    f.pane.OnMouseMove(0, 40, kItemTop + 2);
    EXPECT_TRUE(f.pane.HasMoved());
    EXPECT_EQ(f.pane.GetBand(), (KelRowRect{40, kItemTop + 2, 120, kItemTop + 20}));
    EXPECT_TRUE(inside->IsSelected()); // selected while the band moves
    f.pane.OnLButtonUp(0, 40, kItemTop + 2);
    EXPECT_TRUE(inside->IsSelected());
    EXPECT_FALSE(outside->IsSelected());
    EXPECT_FALSE(hidden->IsSelected());
    EXPECT_FALSE(elsewhere->IsSelected());
    EXPECT_FALSE(other->IsSelected());
    EXPECT_TRUE(f.doc.block->IsSelected());
    // A band that moved is no click, so the time cursor stays where it was.
    EXPECT_EQ(f.host.cursorX, -1);

    // Over empty space every item goes and the page view's target with them.
    EXPECT_FALSE(f.pane.RubberBandSelect({1000, 300, 1100, 350}));
    EXPECT_FALSE(inside->IsSelected());
    EXPECT_FALSE(f.doc.block->IsSelected());
    EXPECT_EQ(f.host.target, nullptr);
}

TEST(GraphicsPanePress, RightButtonCancelsABandOrAsksForTheMenu)
{
    PaneFixture f;
    StandInEvent* event = f.AddEventTo(f.doc.block, 500, 1000);
    f.Layout();
    // x 40 is in the row but 10 px left of the bar, so the press starts a band that the move then
    // draws over the bar.
    f.pane.OnLButtonDown(0, 40, kItemTop + 2);
    f.pane.OnMouseMove(0, 120, kItemTop + 10);
    ASSERT_TRUE(event->IsSelected());
    // While a press is held the right button cancels it: what the band selected is dropped and the
    // mouse is released, and no menu is asked for. The next right click finds no press and gets
    // the menu.
    f.pane.OnRButtonUp(0, 120, kItemTop + 10);
    EXPECT_FALSE(event->IsSelected());
    EXPECT_EQ(f.pane.GetPressMode(), KelGraphicsTrackPane::kPressNone);
    EXPECT_FALSE(f.pane.IsButtonHeld());
    EXPECT_EQ(f.host.menuAt, (std::pair{-1, -1}));
    EXPECT_EQ(f.host.releases, 1);
    f.pane.OnRButtonUp(0, 70, 300);
    EXPECT_EQ(f.host.menuAt, (std::pair{70, 300}));
}

TEST(GraphicsPanePress, ClearingTheItemsEndsABand)
{
    PaneFixture f;
    f.AddEventTo(f.doc.block, 500, 1000);
    f.Layout();
    f.pane.OnLButtonDown(0, 40, kItemTop + 2);
    f.pane.CalcLayout(); // a foreign change lays the pane out again mid-press
    EXPECT_FALSE(f.pane.IsButtonHeld());
    // The mouse is released when the layout ends the press, and not by the button that comes up
    // later.
    EXPECT_EQ(f.host.releases, 1);
    f.pane.OnLButtonUp(0, 60, kItemTop + 2); // the release that follows does nothing
    EXPECT_EQ(f.host.cursorX, -1);
}

TEST(GraphicsPanePress, DoubleClickDispatchesByHitCode)
{
    PaneFixture f;
    f.AddEventTo(f.doc.block, 1000, 1000); // bar x 100..200, zones of 10 px
    f.Layout();
    const KelRowRect row = f.Row(f.doc.block).GetRect();
    // A null call means that the double click asks for nothing. The two lower corners differ: the
    // right one opens the block as the rest of the row does, and the left one does nothing.
    const struct {
        const char* name;
        int x, y;
        const char* call;
    } cases[] = {
        {"bar", 150, kItemTop + 5, "edit"},
        {"gate zone", 195, kItemTop + 5, "edit"},
        {"start zone", 101, kItemTop + 5, "edit"},
        {"row", 250, kItemTop + 5, "open"},
        {"header", 20, 10, "open"},
        {"bottom-right grip", row.right - 3, row.bottom - 3, "open"},
        {"bottom-left grip", row.left + 3, row.bottom - 3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.pane.calls.clear();
        f.pane.OnLButtonDblClk(0, c.x, c.y);
        if (c.call)
            EXPECT_EQ(f.pane.calls, std::vector<std::string>{c.call});
        else
            EXPECT_TRUE(f.pane.calls.empty());
    }
}

TEST(GraphicsPanePress, ArrowsAndDeleteNeedASelectionAndNoBusyObject)
{
    PaneFixture f;
    StandInEvent* event = f.AddEventTo(f.doc.block, 500, 1000);
    f.Layout();
    // The result tells whether the key was used. It is false with nothing selected, for a key
    // without a command, and while a selected object is busy.
    EXPECT_FALSE(f.pane.OnKeyDown(kKelKeyLeft));
    event->SetSelected(true);
    const struct {
        int key;
        const char* call;
    } keys[] = {{kKelKeyLeft, "left"}, {kKelKeyUp, "up"},         {kKelKeyRight, "right"},
                {kKelKeyDown, "down"}, {kKelKeyDelete, "delete"}, {kKelKeyD, "delete"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.call);
        f.pane.calls.clear();
        EXPECT_TRUE(f.pane.OnKeyDown(k.key));
        EXPECT_EQ(f.pane.calls, std::vector<std::string>{k.call});
    }
    EXPECT_FALSE(f.pane.OnKeyDown('X'));
    event->AddBusy();
    EXPECT_FALSE(f.pane.OnKeyDown(kKelKeyLeft));
    event->ReleaseBusy();
}

TEST(GraphicsPaneSelection, SelectAllSelectBlockAndRowSync)
{
    PaneFixture f;
    KelBlock* other = f.AddBlock(5000, 1000);
    StandInEvent* event = f.AddEventTo(f.doc.block, 500, 1000);
    StandInEvent* second = f.AddEventTo(other, 0, 500);
    f.Layout();
    event->SetSelected(true);
    // Select all is a selection of blocks: the event that was selected before is dropped.
    f.pane.SelectAll();
    EXPECT_FALSE(event->IsSelected());
    EXPECT_TRUE(f.doc.block->IsSelected());
    EXPECT_TRUE(other->IsSelected());
    // A Ctrl-click on an event then unmarks every other block without a selected event.
    f.pane.ClickSelect(500, kItemTop + 5, false);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_TRUE(other->IsSelected());
    EXPECT_FALSE(f.doc.block->IsSelected());

    EXPECT_TRUE(f.pane.SelectBlock(f.doc.block));
    EXPECT_TRUE(f.doc.block->IsSelected());
    EXPECT_FALSE(other->IsSelected());
    EXPECT_TRUE(second->IsSelected()); // event flags stay
    EXPECT_EQ(f.host.target, f.doc.block);

    // Rows holding a selected event are marked; none is unmarked.
    f.pane.RefreshSelectedRows();
    EXPECT_TRUE(other->IsSelected());
    EXPECT_TRUE(f.doc.block->IsSelected());
}

TEST(GraphicsPaneStatus, DragTextsOfEveryModeInMilliseconds)
{
    PaneFixture f;
    f.Layout();
    const struct {
        int mode;
        const char* text;
    } cases[] = {
        {1, "Absolute Change Color Time: 1234 msec"},
        {2, "Absolute Gate Time: 1234 msec"},
        {3, "Absolute Event Time: 1234 msec"},
        {4, "Absolute Block Time: 1234 msec"},
        {5, "Magnification 0.500 Absolute GateTime: 1234 msec"},
        {6, "Absolute Backdrop Color Time: 1234 msec"},
        {7, "Absolute Event Time: 1234 msec"},
        {8, "Absolute Wipe Sequence Entry Time: 1234 msec"},
    };
    // The drag state is filled by hand, without a press. Mode 5 reads the drag's x as well: 150 of
    // the row's 300 px give the magnification 0.500.
    KelPaneDragState& drag = f.pane.GetDrag();
    drag.statusTime = 1234;
    drag.draggedRow = &f.Row(f.doc.block); // 300 px wide from 0
    drag.dragX = 150;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        drag.mode = c.mode;
        std::string text;
        EXPECT_TRUE(f.pane.FormatStatusText(text));
        EXPECT_EQ(text, c.text);
    }
    // Scaling from the left and no drag keep the old text.
    for (int mode : {9, 0}) {
        drag.mode = mode;
        std::string text = "kept";
        EXPECT_TRUE(f.pane.FormatStatusText(text));
        EXPECT_EQ(text, "kept");
    }
    // The drag was made with no press that could end it, so it is emptied here.
    drag = KelPaneDragState{};
}

struct RulerFixture {
    explicit RulerFixture(int zoom) : ruler(&doc.root, &host)
    {
        // The zoom is counted in the unit of the time mode, milliseconds a pixel here, so the mode
        // is set before it.
        ruler.SetTimeMode(KelTimeScale::kMsMode);
        ruler.SetZoom(zoom);
        ruler.CalcLayout();
    }
    // The ruler is given the addresses of the document's root and of the host, so both are
    // declared before it: they are constructed first and destroyed last.
    GfxDocumentFixture doc;
    RecordingHost host;
    KelTimeRulerPane ruler;
};

TEST(GraphicsRuler, SecondLabelsByLabelStep)
{
    // At 1 ms a pixel the labels come at tenths of a second and have a decimal. The coarser zooms
    // show whole seconds without one, and at 70 ms a pixel not each of them: 10 has a label and 5
    // has none.
    const struct {
        int zoom;
        std::int64_t time;
        const char* text; // null: no label there
    } cases[] = {
        {1, 1500, "1.5"},  {1, 2000, "2.0"},    {1, 1550, nullptr}, // label step 1: every 100 ms
        {10, 1000, "1"},   {10, 1500, nullptr},                     // steps 2 to 4: whole seconds only
        {70, 10000, "10"}, {70, 5000, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.time);
        RulerFixture f(c.zoom);
        // The label is looked for at the pixel the ruler itself gives the time, so the check holds
        // for whatever rounding the scale does.
        const int x = f.ruler.TimeToPixel(c.time);
        const std::string* found = nullptr;
        const auto labels = f.ruler.GetSecondLabels(0, 2000);
        for (const auto& label : labels) {
            if (label.x == x)
                found = &label.text;
        }
        if (c.text) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, c.text);
        } else {
            EXPECT_EQ(found, nullptr);
        }
    }
}

TEST(GraphicsRuler, ClickSeeksToTheHundredBelowButNeverWhilePlaying)
{
    RulerFixture f(10);
    // 157 px are 1570 ms, taken down to 1500. A place left of 0 gives 0.
    f.ruler.SeekToPixel(157);
    ASSERT_EQ(f.host.seeks, std::vector<std::int64_t>{1500});
    EXPECT_EQ(f.ruler.GetPlayMarker(), 1500);
    EXPECT_EQ(f.host.shownTime, 1500);
    f.ruler.SeekToPixel(-5);
    EXPECT_EQ(f.host.seeks.back(), 0);
    f.host.playState = 1;
    // While playing the click is dropped: there is no third seek, and the play marker stays at the
    // 0 of the click before.
    f.ruler.SeekToPixel(300);
    EXPECT_EQ(f.host.seeks.size(), 2u);
    EXPECT_EQ(f.ruler.GetPlayMarker(), 0);
}

TEST(GraphicsRuler, MarksSelectToggleAndDelete)
{
    RulerFixture f(10);
    // Two marks at one place and one elsewhere; the later in the list is hit.
    f.doc.root.InsertUIntValue(1000);
    f.doc.root.InsertUIntValue(3000);
    f.doc.root.InsertUIntValue(1004);
    const int y = KelTimeRulerPane::kHeight - 5;
    // At 10 ms a pixel 1000 and 1004 both fall on x 100, so a single click can reach just one of
    // them.
    EXPECT_EQ(f.ruler.GetMarkAt(100, y), 1004);
    EXPECT_EQ(f.ruler.GetMarkAt(100, 2), -1); // above the marker
    EXPECT_FALSE(f.ruler.SelectMarkAt(0, 200, y));

    EXPECT_TRUE(f.ruler.SelectMarkAt(0, 300, y));
    EXPECT_EQ(f.ruler.GetSelectedMarks(), std::vector<std::uint32_t>{3000});
    EXPECT_TRUE(f.ruler.SelectMarkAt(0, 100, y)); // a plain click selects only the hit one
    EXPECT_EQ(f.ruler.GetSelectedMarks(), std::vector<std::uint32_t>{1004});
    EXPECT_TRUE(f.ruler.SelectMarkAt(kKelMouseControl, 100, y)); // Ctrl on a selected one: none
    EXPECT_TRUE(f.ruler.GetSelectedMarks().empty());

    EXPECT_TRUE(f.ruler.SelectMarkAt(0, 300, y));
    // D deletes in the track pane, but the ruler does not use that key.
    EXPECT_FALSE(f.ruler.OnKeyDown(kKelKeyD));
    EXPECT_TRUE(f.ruler.OnKeyDown(kKelKeyDelete));
    EXPECT_EQ(f.doc.root.GetTimeMarks(), (std::vector<std::uint32_t>{1000, 1004}));
    EXPECT_TRUE(f.ruler.GetSelectedMarks().empty());
    // The deleted mark has left the selection too, so a second Delete has nothing to do and
    // reports the key as not used.
    EXPECT_FALSE(f.ruler.OnKeyDown(kKelKeyDelete));
}

// A drag as the mouse makes it: the press, a first move that stays put, the moves, the release.
void Drag(PaneFixture& f, std::pair<int, int> from, std::vector<std::pair<int, int>> path, int flags = 0)
{
    f.pane.OnLButtonDown(flags, from.first, from.second);
    f.pane.OnMouseMove(flags, from.first, from.second);
    for (auto [x, y] : path)
        f.pane.OnMouseMove(flags, x, y);
    // The release is at the last point of the path, so the path must hold at least one point.
    f.pane.OnLButtonUp(flags, path.back().first, path.back().second);
}

TEST(GraphicsPaneDrag, EventEdgesStopAtTheirLimits)
{
    // A gate end takes the far side of the pixel it is let go on: 250 gives 251 x 10 = 2510 and
    // 420 gives 4210. The start cannot pass the wipe at 1000 + 300 = 1300, and the gate end cannot
    // reach the start, so a release at x 10 gives 1001.
    const struct {
        const char* name;
        int fromX, toX;
        std::uint32_t start, end;  // absolute, after the drag
        std::uint32_t blockLength; // the 5000 ms block fitted to its events, never below 3000 ms
    } cases[] = {
        {"gate end left past the start stops at start + 1", 195, 10, 1000, 1001, 3000},
        {"gate end right", 195, 250, 1000, 2510, 3000},
        {"gate end past 3000 ms", 195, 420, 1000, 4210, 4210},
        {"start right is held by the wipe time", 101, 180, 1300, 2000, 3000},
        {"start left never goes below 0", 101, -50, 0, 2000, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaneFixture f;
        StandInEvent* event = f.AddEventTo(f.doc.block, 1000, 1000, 0);
        // Longer than the event needs, so that the fitting after the drag shows: 5000 shrinks to
        // 3000, or to 4210 where the event ends there. Undo has to bring the 5000 back together
        // with the event.
        f.doc.block->SetLifetime(5000);
        KelWipeRecord wipe;
        wipe.designation = 1;
        wipe.time = 300;
        event->SetWipeRecord(wipe);
        f.Layout();
        Drag(f, {c.fromX, kItemTop + 5}, {{(c.fromX + c.toX) / 2, kItemTop + 5}, {c.toX, kItemTop + 5}});
        KelEventAccessor access(*event);
        EXPECT_EQ(access.GetAbsoluteStartTime(), c.start);
        EXPECT_EQ(access.GetAbsoluteEndTime(), c.end);
        EXPECT_EQ(f.doc.block->GetLength(), c.blockLength);
        EXPECT_TRUE(f.pane.GetOutlines().empty());
        EXPECT_EQ(f.pane.GetDrag().mode, 0);
        // One step: Undo puts the event back.
        f.doc.root.Undo();
        // The event is fetched from the block again, so the check does not rest on the pointer
        // from before the Undo.
        EXPECT_EQ(KelEventAccessor(*f.doc.block->GetEventAt(0)).GetAbsoluteStartTime(), 1000u);
        EXPECT_EQ(KelEventAccessor(*f.doc.block->GetEventAt(0)).GetAbsoluteEndTime(), 2000u);
        EXPECT_EQ(f.doc.block->GetLength(), 5000u);
    }
}

TEST(GraphicsPaneDrag, MovedEventsHoldToThePressWithinTwelvePixels)
{
    PaneFixture f;
    f.AddEventTo(f.doc.block, 1000, 1000);
    f.Layout();
    f.pane.OnLButtonDown(0, 150, kItemTop + 5);
    ASSERT_EQ(f.pane.GetDrag().mode, 3);
    // 5 and 10 px from the press are within the twelve, so the drag stays at the event's own x of
    // 100. 20 px leave the band and x follows in full, 100 + 20 = 120. From then on it follows
    // even back inside, to 110. x and y are held and freed apart from each other.
    f.pane.OnMouseMove(0, 155, kItemTop + 5);
    f.pane.OnMouseMove(0, 160, kItemTop + 8);
    EXPECT_EQ(f.pane.GetDrag().dragX, 100); // held at the press
    EXPECT_EQ(f.pane.GetDrag().dragY, kItemTop);
    f.pane.OnMouseMove(0, 170, kItemTop + 8);
    EXPECT_EQ(f.pane.GetDrag().dragX, 120);      // left the band
    EXPECT_EQ(f.pane.GetDrag().dragY, kItemTop); // y still within it
    f.pane.OnMouseMove(0, 160, kItemTop + 5);
    EXPECT_EQ(f.pane.GetDrag().dragX, 110); // the band no longer holds x
    // The right button drops the drag, so the event keeps its start although the outline had
    // moved.
    f.pane.OnRButtonUp(0, 160, kItemTop + 5);
    EXPECT_EQ(KelEventAccessor(*f.doc.block->GetEventAt(0)).GetAbsoluteStartTime(), 1000u);
}

TEST(GraphicsPaneDrag, BlocksMoveTogetherAndStopAtZero)
{
    PaneFixture f;
    KelBlock* other = f.AddBlock(5000, 1000);
    f.Layout();
    // The header is grabbed at x 520, 20 px into the block, and carried 820 px to the left, far
    // past the start of the track. The block is held at 0, and the whole way is one step for Undo.
    Drag(f, {520, 10}, {{510, 10}, {-300, 10}});
    EXPECT_EQ(other->GetStartTime(), 0u);
    f.doc.root.Undo();
    EXPECT_EQ(other->GetStartTime(), 5000u);
}

TEST(GraphicsPaneDrag, EventsMovedIntoAnotherBlockLeaveKindsItCannotHold)
{
    PaneFixture f;
    KelBlock* other = f.AddBlock(5000, 3000);
    StandInEvent* text = f.AddEventTo(f.doc.block, 1000, 1000);
    // 0x40001 is the kind that the other block does not take. Row 30 puts its bar at y 62, away
    // from the press at y 37, so the text is the event that is grabbed.
    auto* control = new StandInEvent(&f.doc.root, f.doc.block, 0x40001);
    control->SetDisplayTime(1200, false, nullptr);
    control->SetLifetime(500);
    control->SetTrackViewRow(30, false);
    f.doc.block->InsertEventSorted(control, false, true);
    f.Layout();
    text->SetSelected(true);
    control->SetSelected(true);
    // Onto the other block's row, 400 px to the right.
    f.pane.OnLButtonDown(0, 150, kItemTop + 5);
    f.pane.OnMouseMove(0, 150, kItemTop + 5);
    // From 150 to 550 are 400 px, so the text goes from 1000 to 1000 + 4000 = 5000 ms, the start
    // of the other block.
    f.pane.OnMouseMove(0, 300, kItemTop + 5);
    f.pane.OnMouseMove(0, 550, kItemTop + 5);
    ASSERT_NE(f.pane.GetDrag().targetRow, nullptr);
    EXPECT_TRUE(f.pane.GetDrag().targetRow->IsHighlighted());
    f.pane.OnLButtonUp(0, 550, kItemTop + 5);
    ASSERT_EQ(other->GetEventCount(), 1);
    EXPECT_EQ(KelEventAccessor(*other->GetEventAt(0)).GetAbsoluteStartTime(), 5000u);
    EXPECT_EQ(f.doc.block->GetEventCount(), 1); // the control event stays
    EXPECT_EQ(f.doc.block->GetEventAt(0), control);
    // Leaving one block and entering the other is one step, so a single Undo restores both.
    f.doc.root.Undo();
    EXPECT_EQ(other->GetEventCount(), 0);
    EXPECT_EQ(f.doc.block->GetEventCount(), 2);
}

std::vector<std::uint32_t> StartsOf(const KelBlock& block)
{
    std::vector<std::uint32_t> starts;
    // The accessor takes an event that is not const, though the start is just read here, so the
    // const is cast away.
    for (const KelEvent* event : block.GetEvents())
        starts.push_back(KelEventAccessor(const_cast<KelEvent&>(*event)).GetAbsoluteStartTime());
    return starts;
}

TEST(GraphicsPaneDrag, CancelInEveryModeLeavesTheDocumentOutlinesAndHighlightAsTheyWere)
{
    PaneFixture f;
    KelBlock* other = f.AddBlock(5000, 3000);
    f.AddEventTo(f.doc.block, 1000, 1000, 0);
    const MarkedEvents marked = AddMarkedEvents(f);
    StandInEvent* wiped = marked.wiped;
    StandInEvent* sequence = marked.sequence;
    f.AddBackdrop(9000, 0xFF0000);
    f.Layout();
    const KelRowRect row = f.Row(other).GetRect();
    const KelRowRect first = f.Row(f.doc.block).GetRect();
    const int y0 = kItemTop;
    // Setting the document up may have left undo steps, so the state before the drags is kept to
    // compare with.
    const bool stepsBefore = f.doc.root.HasGroups(1);
    // The place of the press alone chooses the mode, and each of the modes 1 to 9 is reached by
    // one case. The document is shared by all of them, so a cancel that left something changed
    // would show in the cases after it as well.
    const struct {
        const char* name;
        int mode, x, y, toX, toY;
    } cases[] = {
        {"colour mark", 1, 230, y0 + 30 - 1, 280, y0 + 30 - 1},
        {"gate end", 2, 195, y0 + 5, 260, y0 + 5},
        {"events onto another row", 3, 150, y0 + 5, 550, y0 + 5},
        {"block", 4, 20, 10, 120, 10},
        {"scale from the right", 5, first.right - 3, first.bottom - 3, 200, 100},
        {"backdrop marker", 6, 900 + 1, 300, 700, 300},
        {"start", 7, 101, y0 + 5, 140, y0 + 5},
        {"wipe-sequence entry", 8, 31, y0 + 60 + 8, 45, y0 + 60 + 8},
        {"scale from the left", 9, row.left + 3, row.bottom - 3, row.left + 60, row.bottom},
    };
    for (const bool byEsc : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byEsc ? " (Esc)" : " (right button)"));
            f.pane.OnLButtonDown(0, c.x, c.y);
            EXPECT_EQ(f.pane.GetDrag().mode, c.mode);
            f.pane.OnMouseMove(0, c.x, c.y);
            f.pane.OnMouseMove(0, (c.x + c.toX) / 2, (c.y + c.toY) / 2);
            f.pane.OnMouseMove(0, c.toX, c.toY);
            // The outlines have to be there first. Without this check a drag that did not begin
            // would pass all the checks after the cancel.
            EXPECT_FALSE(f.pane.GetOutlines().empty());
            if (byEsc)
                f.pane.CancelPress();
            else
                f.pane.OnRButtonUp(0, c.toX, c.toY);
            // The left button still comes up after a cancel, and this late release must not finish
            // the drag.
            f.pane.OnLButtonUp(0, c.toX, c.toY);
            EXPECT_TRUE(f.pane.GetOutlines().empty());
            EXPECT_EQ(f.pane.GetDrag().mode, 0);
            EXPECT_FALSE(f.Row(other).IsHighlighted());
            // The document is read with no Undo in between, so nothing of the drag may have been
            // written to it, not even for a moment that a later step would put right.
            EXPECT_EQ(f.doc.block->GetStartTime(), 0u);
            EXPECT_EQ(f.doc.block->GetLength(), 3000u);
            EXPECT_EQ(other->GetStartTime(), 5000u);
            EXPECT_EQ(other->GetLength(), 3000u);
            EXPECT_EQ(StartsOf(*f.doc.block), (std::vector<std::uint32_t>{0, 1000, 2000}));
            KelWipeRecord now;
            wiped->GetWipeRecord(now);
            EXPECT_EQ(now.time, 300u);
            EXPECT_EQ(KelEventAccessor(*wiped).GetAbsoluteEndTime(), 2600u);
            EXPECT_EQ(sequence->GetWipeSequenceList(), (std::vector<std::uint32_t>{100, 200}));
            EXPECT_EQ(f.doc.track->GetItems().back()->GetTime(), 9000u);
            EXPECT_EQ(f.doc.root.HasGroups(1), stepsBefore);
        }
    }
}

TEST(GraphicsPaneDrag, ScalingFromTheRightHalvesTheEvents)
{
    PaneFixture f;
    StandInEvent* wiped = f.AddEventTo(f.doc.block, 1000, 1000);
    KelWipeRecord wipe;
    wipe.designation = 1;
    wipe.time = 400;
    wiped->SetWipeRecord(wipe);
    StandInEvent* plain = f.AddEventTo(f.doc.block, 2000, 600, 30);
    f.Layout();
    const KelRowRect row = f.Row(f.doc.block).GetRect();
    // The numbers below rest on this width. The grip is held 3 px inside the edge at 300, so a
    // release at 147 puts the edge at 150, half the width. Starts, lengths and the wipe time are
    // halved alike: 1000 to 500, 600 to 300, 400 to 200.
    ASSERT_EQ(row.right, 300);
    Drag(f, {297, row.bottom - 3}, {{250, row.bottom}, {147, row.bottom}});
    EXPECT_EQ(wiped->GetDisplayTime(), 500u);
    EXPECT_EQ(wiped->GetLifetime(), 500u);
    EXPECT_EQ(wiped->GetWipeTime(), 200u);
    EXPECT_EQ(plain->GetDisplayTime(), 1000u);
    EXPECT_EQ(plain->GetLifetime(), 300u);
    f.doc.root.Undo();
    const KelEvent* first = f.doc.block->GetEventAt(0);
    EXPECT_EQ(first->GetDisplayTime(), 1000u);
    EXPECT_EQ(first->GetLifetime(), 1000u);
}

TEST(GraphicsPaneDrag, ScalingFromTheLeftKeepsThreeSecondsEndingAtTheOldEnd)
{
    PaneFixture f;
    KelBlock* other = f.AddBlock(5000, 4000); // x 500..900
    f.Layout();
    const KelRowRect row = f.Row(other).GetRect();
    // The left edge is taken from 500 to near 800, which would leave about 1000 ms. The length is
    // held at 3000 and the end at 5000 + 4000 = 9000, so the start stops at 6000.
    Drag(f, {row.left + 3, row.bottom - 3}, {{row.left + 100, row.bottom}, {row.left + 300, row.bottom}});
    EXPECT_EQ(other->GetStartTime(), 6000u);
    EXPECT_EQ(other->GetLength(), 3000u);
    f.doc.root.Undo();
    EXPECT_EQ(other->GetStartTime(), 5000u);
    EXPECT_EQ(other->GetLength(), 4000u);
}

TEST(GraphicsPaneDrag, ABackdropColourDraggedOverOthersRemovesThem)
{
    PaneFixture f;
    f.AddBackdrop(5000, 0x0000FF);
    f.AddBackdrop(6000, 0x00FF00);
    f.AddBackdrop(7000, 0xFF0000);
    f.Layout();
    // The marker of 7000 is grabbed at x 700 and let go at 450, which is 4500 ms. It has passed
    // those at 6000 and 5000, and both are removed in the same step as the move, so one Undo
    // brings back all three.
    Drag(f, {700, 300}, {{600, 300}, {450, 300}});
    ASSERT_EQ(f.doc.track->GetItemCount(), 1);
    EXPECT_EQ(f.doc.track->GetItems().front()->GetTime(), 4500u);
    f.doc.root.Undo();
    EXPECT_EQ(f.doc.track->GetItemCount(), 3);
}

TEST(GraphicsPaneNudge, LeftAtZeroResetsTheRepeatAndGivesUp)
{
    PaneFixture f;
    StandInEvent* atZero = f.AddEventTo(f.doc.block, 0, 500);
    StandInEvent* later = f.AddEventTo(f.doc.block, 1000, 500, 30);
    f.Layout();
    later->SetSelected(true);
    f.pane.KelGraphicsPaneBase::NudgeLeft(); // the pane itself, not the recorder // count 1, 10 ms a pixel:
                                             // one pixel
    EXPECT_EQ(KelEventAccessor(*f.doc.block->GetEventAt(1)).GetAbsoluteStartTime(), 990u);
    f.doc.root.Undo();
    EXPECT_EQ(KelEventAccessor(*f.doc.block->GetEventAt(1)).GetAbsoluteStartTime(), 1000u);
    f.Layout(); // the view lays out again after Undo

    f.pane.ClearSelection();
    f.doc.block->GetEventAt(0)->SetSelected(true);
    f.pane.CountKeyDown('X'); // the last key is the program's: start afresh
    for (int i = 0; i < 30; ++i)
        f.pane.CountKeyDown(kKelKeyLeft);
    ASSERT_EQ(f.pane.GetKeyRepeat(), 30);
    // The event is at 0 and has no room to the left, so the nudge moves nothing and puts the count
    // of 30 back to 1.
    f.pane.KelGraphicsPaneBase::NudgeLeft(); // the pane itself, not the recorder
    EXPECT_EQ(f.pane.GetKeyRepeat(), 1);
    EXPECT_EQ(KelEventAccessor(*f.doc.block->GetEventAt(0)).GetAbsoluteStartTime(), 0u);
    (void)atZero;
}

TEST(GraphicsPaneNudge, UpStopsForAnEventAtRowZeroDownMovesByTheRepeat)
{
    PaneFixture f;
    StandInEvent* top = f.AddEventTo(f.doc.block, 0, 500, 0);
    StandInEvent* lower = f.AddEventTo(f.doc.block, 1000, 500, 30);
    f.Layout();
    top->SetSelected(true);
    lower->SetSelected(true);
    // The upper event is at row 0 already, so neither moves: the two keep their distance and are
    // not squeezed against the top.
    f.pane.KelGraphicsPaneBase::NudgeUp(); // the pane itself, not the recorder
    EXPECT_EQ(top->GetTrackViewRow(), 0);
    EXPECT_EQ(lower->GetTrackViewRow(), 30);
    f.pane.CountKeyDown('X');
    for (int i = 0; i < 4; ++i)
        f.pane.CountKeyDown(kKelKeyDown);    // count 4: 4 / 2 + 1 rows
    f.pane.KelGraphicsPaneBase::NudgeDown(); // the pane itself, not the recorder
    EXPECT_EQ(f.doc.block->GetEventAt(0)->GetTypeCode(), 0x40002u);
    // The events are read from the block again and not through the pointers from before the nudge.
    // Both go down by the same 3 rows, so 0 becomes 3 and 30 becomes 33.
    const auto* first = dynamic_cast<const KelGraphicsEventBase*>(f.doc.block->GetEventAt(0));
    const auto* second = dynamic_cast<const KelGraphicsEventBase*>(f.doc.block->GetEventAt(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTrackViewRow(), 3);
    EXPECT_EQ(second->GetTrackViewRow(), 33);
}

TEST(GraphicsPaneNudge, RightStopsABlockWhereItsEndFitsTheLimit)
{
    PaneFixture f;
    // 0x1FFFFF is 2097151, so the block starts at 2094150 with 1 ms left before its end meets the
    // limit. One pixel would be 10 ms; the block is moved by the 1 ms that fits, to 2094151, and
    // the nudge is not refused.
    KelBlock* late = f.AddBlock(0x1FFFFF - 3000 - 1, 3000);
    f.Layout();
    late->SetSelected(true);
    f.pane.KelGraphicsPaneBase::NudgeRight(); // the pane itself, not the recorder
    EXPECT_EQ(late->GetStartTime(), 0x1FFFFFu - 3000u);
    f.doc.root.Undo();
    EXPECT_EQ(late->GetStartTime(), 0x1FFFFFu - 3000u - 1u);
}

// 500 ms a beat; measures of 4 beats up to beat 8 (4000 ms), of 3 beats from there.
class TwoMeterMap : public KelTempoMapBase {
public:
    KelTempoPoint GetTempoAt(std::int64_t) const override { return {0, 1000.0}; }
    KelMeterPoint GetTimeSignatureAt(std::int64_t time) const override
    {
        // The second number is a power of two: {4, 2} is shown as 4/4 and {3, 2} as 3/4 in the
        // ruler test.
        return time < 4000 ? KelMeterPoint{4, 2} : KelMeterPoint{3, 2};
    }
    // Takes beats and gives milliseconds, 500 a beat, so 1.5 gives 750. TickToMs goes the other
    // way, from 750 to 1.5.
    std::int64_t MsToTick(double beats) const override { return std::llround(beats * 500); }
    double TickToMs(std::int64_t time) const override { return static_cast<double>(time) / 500.0; }
    std::int32_t GetMeasureAt(std::int64_t beat) const override
    {
        // Beats and measures count from 0. Beat 7 is in measure 1 and beat 8 opens measure 2; from
        // there three beats make a measure, so 10 is still in 2 and 11 is in 3.
        return static_cast<std::int32_t>(beat < 8 ? beat / 4 : 2 + (beat - 8) / 3);
    }
    // The inverse of GetMeasureAt for the first beat of a measure: 2 gives 8 by either branch, and
    // 3 gives 11. The two have to agree, as GetOffsetInMeasure is built on both.
    std::int64_t GetMeasureStart(std::int32_t m) const override { return m <= 2 ? 4 * m : 8 + 3 * (m - 2); }
    std::int64_t GetOffsetInMeasure(std::int64_t beat) const override
    {
        return beat - GetMeasureStart(GetMeasureAt(beat));
    }
    bool IsMeasureStart(std::int64_t beat) const override { return GetOffsetInMeasure(beat) == 0; }
};

TEST(GraphicsRuler, MeasureNumbersByTickSpacingAndFractionsWhereTheSignatureChanges)
{
    TwoMeterMap map;
    const auto sixPerCharacter = [](const std::string& text) { return static_cast<int>(text.size()) * 6; };
    const struct {
        int zoom;                                                  // thousandths of a beat a pixel
        // Measures count from 0 and are shown from 1. At spacing 2 the measures 0, 4 and 8 get a
        // number; they start at beats 0, 8 + 2 x 3 = 14 and 8 + 6 x 3 = 26 and read 1, 5 and 9.
        // The change at beat 8 is measure 2, which has no number there, so its fraction needs no
        // shift.
        std::vector<std::pair<std::int64_t, const char*>> numbers; // the first few: beat, text
        int shiftAtChange; // how far the fraction at beat 8 sits left of its beat
    } cases[] = {
        {40, {{0, "1"}, {4, "2"}, {8, "3"}, {11, "4"}}, 6}, // spacing 1: every measure, "3" at the change
        {60, {{0, "1"}, {14, "5"}, {26, "9"}}, 0},          // spacing 2: n divisible by 4, as n + 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        RulerFixture f(10);
        f.ruler.SetTempoMap(&map);
        f.ruler.SetTimeMode(KelTimeScale::kTickMode);
        // The fixture's 10 was milliseconds a pixel. In tick mode the zoom counts thousandths of a
        // beat, so it is set again after the mode.
        f.ruler.SetZoom(c.zoom);
        const auto labels = f.ruler.GetMeasureLabels(0, 2000, sixPerCharacter);
        std::vector<std::pair<int, std::string>> numbers;
        std::vector<const KelTimeRulerPane::MeasureLabel*> fractions;
        for (const auto& label : labels) {
            if (!label.number.empty())
                numbers.emplace_back(label.x, label.number);
            if (label.fraction)
                fractions.push_back(&label);
        }
        ASSERT_GE(numbers.size(), c.numbers.size());
        for (std::size_t i = 0; i < c.numbers.size(); ++i) {
            // The table gives beats, and the ruler's scale takes milliseconds, 500 to a beat here.
            EXPECT_EQ(numbers[i].first, f.ruler.TimeToPixel(c.numbers[i].first * 500));
            EXPECT_EQ(numbers[i].second, c.numbers[i].second);
        }
        // A fraction at 0 (left of the "1") and where 4/4 becomes 3/4, nowhere else.
        ASSERT_EQ(fractions.size(), 2u);
        // The fraction stands left of its number by one character of 6 px, so the one at time 0
        // falls at a negative x.
        EXPECT_EQ(fractions[0]->fractionX, -6);
        EXPECT_EQ(fractions[0]->numerator + "/" + fractions[0]->denominator, "4/4");
        EXPECT_EQ(fractions[1]->x, f.ruler.TimeToPixel(4000));
        EXPECT_EQ(fractions[1]->fractionX, fractions[1]->x - c.shiftAtChange);
        EXPECT_EQ(fractions[1]->numerator + "/" + fractions[1]->denominator, "3/4");
    }
}

TEST(GraphicsRuler, ClickInTickModeSeeksToTheBeatsStart)
{
    TwoMeterMap map;
    RulerFixture f(10);
    f.ruler.SetTempoMap(&map);
    f.ruler.SetTimeMode(KelTimeScale::kTickMode);
    f.ruler.SetZoom(60);
    // 25 px of 60 thousandths are 1.5 beats. They are taken down to beat 1, which starts at 500
    // ms.
    f.ruler.SeekToPixel(25); // 1.5 beats: 750 ms
    ASSERT_EQ(f.host.seeks, std::vector<std::int64_t>{500});
    f.ruler.SeekToPixel(-3);
    EXPECT_EQ(f.host.seeks.back(), 0);
}

TEST(GraphicsPaneStatus, DragTextsInTickModeCountMeasureAndBeatFromOne)
{
    TwoMeterMap map;
    PaneFixture f;
    f.pane.SetTempoMap(&map); // the rows take it as they are made
    f.Layout();
    f.pane.SetTimeMode(KelTimeScale::kTickMode);
    KelPaneDragState& drag = f.pane.GetDrag();
    drag.draggedRow = &f.Row(f.doc.block);
    // Half of the row's own width is taken, and not a fixed number of pixels, so that mode 5 gives
    // 0.500 whatever width the row has in tick mode.
    drag.dragX = drag.draggedRow->GetLeft() + drag.draggedRow->GetSize().width / 2;
    // 5200 / 500 is beat 10, counted from 0. Its measure 2 starts at beat 8, so the offset is 2
    // and the text 3:3. 1999 is still beat 3, which gives 1:4, and 6000 is beat 12, the second
    // beat of the measure from 11, which gives 4:2.
    const struct {
        int mode;
        std::int32_t time;
        const char* text;
    } cases[] = {
        {1, 0, "Change Color Time 1:1"},
        {2, 5200, "GateTime 3:3"}, // beat 10 of the 3/4 measures from beat 8
        {3, 1999, "Event 1:4"},
        {4, 2000, "Block 2:1"},
        {5, 5200, "Magnification 0.500 GateTime 3:3"},
        {6, 4000, "Backdrop Color 3:1"},
        {7, 0, "Event 1:1"},
        {8, 6000, "Wipe Sequence Entry Time 4:2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        drag.mode = c.mode;
        drag.statusTime = c.time;
        std::string text;
        EXPECT_TRUE(f.pane.FormatStatusText(text));
        EXPECT_EQ(text, c.text);
    }
    drag = KelPaneDragState{};
}

TEST(GraphicsPaneDrag, CtrlDragCopiesToTheDropPlaceAndLeavesTheClipboard)
{
    CountingClipboard clipboard;
    KelRegistryOverlay registry;
    registry->SetClipboard(&clipboard);
    KelMessageRecorder messages;
    PaneFixture f;
    KelBlock* other = f.AddBlock(5000, 3000);
    StandInEvent* dragged = f.AddEventTo(f.doc.block, 1000, 1000, 0);
    StandInEvent* companion = f.AddEventTo(other, 500, 400, 30);
    f.Layout();
    dragged->SetSelected(true);
    // The companion is copied within its own block by the same 400 ms: 5500 gives 5900, as 1000
    // gives 1400 in the first block.
    companion->SetSelected(true);
    // 40 px (400 ms) to the right within the dragged event's own row, Ctrl held.
    Drag(f, {150, kItemTop + 5}, {{170, kItemTop + 5}, {190, kItemTop + 5}}, kKelMouseControl);
    EXPECT_EQ(StartsOf(*f.doc.block), (std::vector<std::uint32_t>{1000, 1400}));
    EXPECT_EQ(StartsOf(*other), (std::vector<std::uint32_t>{5500, 5900}));
    EXPECT_EQ(f.doc.block->GetEventAt(0), dragged); // the originals stay
    EXPECT_EQ(other->GetEventAt(0), companion);
    const auto* copy = dynamic_cast<const KelGraphicsEventBase*>(other->GetEventAt(1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTrackViewRow(), 30);
    // The copies do not go through the model clipboard: no write was tried, and the bytes it
    // started with are still there.
    EXPECT_EQ(clipboard.writes, 0);
    EXPECT_EQ(clipboard.held, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(f.pane.GetOutlines().empty());
    EXPECT_EQ(f.pane.GetEventItemCount(), 4); // the pane shows the copies
    EXPECT_TRUE(messages.Ids().empty());

    // One step for both blocks.
    f.doc.root.Undo();
    EXPECT_EQ(StartsOf(*f.doc.block), std::vector<std::uint32_t>{1000});
    EXPECT_EQ(StartsOf(*other), std::vector<std::uint32_t>{5500});
    // Redo brings the copies in both blocks back in one step too.
    f.doc.root.Redo();
    EXPECT_EQ(StartsOf(*f.doc.block), (std::vector<std::uint32_t>{1000, 1400}));
    EXPECT_EQ(StartsOf(*other), (std::vector<std::uint32_t>{5500, 5900}));
}

TEST(GraphicsPaneDrag, ACopyWhoseBannerWasCorrectedSaysSo)
{
    KelMessageRecorder messages;
    PaneFixture f;
    StandInEvent* dragged = f.AddEventTo(f.doc.block, 1000, 1000, 0);
    KelBannerRecord banner;
    dragged->GetBannerRecord(banner);
    // 40 is the banner time that the paste corrects in the command tests. A copy made by dragging
    // is reported in the same way, with a single message 25049.
    banner.time = 40;
    dragged->SetBannerRecord(banner);
    f.Layout();
    Drag(f, {150, kItemTop + 5}, {{170, kItemTop + 5}, {190, kItemTop + 5}}, kKelMouseControl);
    ASSERT_EQ(f.doc.block->GetEventCount(), 2);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25049});
}

TEST(GraphicsPaneNudge, TheContentsOffsetShortensTheTimeLimit)
{
    PaneFixture f;
    f.doc.track->m_timebase = 16;  // 10 ms a unit
    SetContentsOffset(f.doc, 100); // D = 1000 ms
    // Its end lies within the limit, but not within the limit less D.
    KelBlock* late = f.AddBlock(2093200, 3000);
    f.Layout();
    EXPECT_EQ(f.pane.GetContentsOffset(), 1000);
    late->SetSelected(true);
    f.pane.KelGraphicsPaneBase::NudgeRight();
    // The end plus D within the limit, in whole units: 10 x floor((0x1FFFFF - 3000) / 10) - 1000.
    EXPECT_EQ(late->GetStartTime(), 10u * ((0x1FFFFFu - 3000u) / 10u) - 1000u);
}

TEST(GraphicsPaneDrag, AMoveBeyondSixteenBitRowsIsDroppedSilently)
{
    KelMessageRecorder messages;
    PaneFixture f;
    StandInEvent* event = f.AddEventTo(f.doc.block, 1000, 1000, 0);
    f.Layout();
    // 33000 is past the range of the rows, so the whole move is dropped, with no new row, no step
    // to undo and no message. The stop at 20000 on the way is still within the range and does not
    // count, as the release decides.
    Drag(f, {150, kItemTop + 5}, {{150, 20000}, {150, 33000}});
    EXPECT_EQ(event->GetTrackViewRow(), 0);
    EXPECT_EQ(KelEventAccessor(*event).GetAbsoluteStartTime(), 1000u);
    EXPECT_FALSE(f.doc.root.HasGroups(1));
    EXPECT_TRUE(messages.Ids().empty());
}

} // namespace
