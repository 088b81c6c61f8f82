#include "GfxTestObjects.h"

#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "views/graphics/pane/KelGraphicsPaneBase.h"
#include "views/graphics/pane/KelGraphicsPaneHost.h"

#include <gtest/gtest.h>

namespace {

// Six pixels a character, the font's height plus 2: a block header is 20 high, so items start 24 below
// the row's top.
class FixedMetrics : public KelPaneTextMeasure {
public:
    KelTextExtent Measure(const std::string& text, int fontHeight) const override
    {
        return {static_cast<int>(text.size()) * 6, fontHeight + 2};
    }
};

class RecordingHost : public KelGraphicsPaneHost {
public:
    void ShowEventStatus(KelEvent* event) override { events.push_back(event); }
    void ShowBlockStatus(KelBlock* block) override { blocks.push_back(block); }
    std::vector<KelEvent*> events;
    std::vector<KelBlock*> blocks;
};

// The graphics tests' document with more blocks, on a pane of 10 ms a pixel.
struct PaneFixture {
    PaneFixture() : pane(&doc.root, &host, metrics)
    {
        pane.SetTimeMode(KelTimeScale::kMsMode);
        pane.SetZoom(10);
        doc.block->SetName("B0");
    }
    KelGraphicsBlock* AddBlock(std::uint32_t start, std::uint32_t length)
    {
        auto* block = new KelGraphicsBlock(&doc.root, doc.track, start, length);
        doc.track->AddEntryTail(block, false);
        return block;
    }
    StandInEvent* AddEventTo(KelBlock* block, std::uint32_t displayTime, std::uint32_t lifetime,
                             std::int32_t row = -1)
    {
        auto* event = new StandInEvent(&doc.root, block, 0x40002);
        event->SetDisplayTime(displayTime, false, nullptr);
        event->SetLifetime(lifetime);
        event->SetTrackViewRow(row, false);
        block->InsertEventSorted(event, false, true);
        return event;
    }
    KelBackdropColorEvent* AddBackdrop(std::uint32_t time, KelColorRef color)
    {
        auto* entry = new KelBackdropColorEvent(KelColor(color));
        entry->MoveTo(time, true);
        doc.track->InsertItemSorted(entry, false);
        return entry;
    }
    KelBlockRow& Row(const KelBlock* block) { return *pane.FindBlockRow(block); }
    void Layout()
    {
        pane.Rebuild();
        pane.LayoutRows();
    }

    GfxDocumentFixture doc;
    FixedMetrics metrics;
    RecordingHost host;
    KelGraphicsPaneBase pane;
};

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
    EXPECT_EQ(size.width, 299 + 17);
    EXPECT_EQ(size.height, 24 + 60 + 17 + 16);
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
    const struct {
        int bottom;
        bool grows;
    } cases[] = {{1000, true}, {32765 - height - 8, true}, {32766 - height - 8, false}, {40000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bottom);
        // The grown first row pushes the second below it.
        EXPECT_EQ(f.pane.CanGrowBlockRow({r.left, r.top, r.right, c.bottom}, &f.Row(lower)), c.grows);
    }
    EXPECT_TRUE(f.pane.CanGrowBlockRow({0, 0, 10, 99999}, nullptr));

    EXPECT_EQ(f.pane.LimitEventRowOffset(123, nullptr), 123);
    EXPECT_EQ(f.pane.LimitEventRowOffset(100, &f.Row(lower)), 100);
    EXPECT_EQ(f.pane.LimitEventRowOffset(40000, &f.Row(lower)), 32765 - f.Row(lower).GetTop() - 24 - 33);
}

TEST(GraphicsPaneHit, CodesOfItemsRowsAndMarkers)
{
    PaneFixture f;
    // A 1000 ms event at 1000 ms: bar x 100..200, zones of 10 px; its row's items start at y 32.
    StandInEvent* plain = f.AddEventTo(f.doc.block, 1000, 1000, 0);
    // A wiped event at 2000 ms, wipe at +300 ms: mark x 226..234.
    StandInEvent* wiped = f.AddEventTo(f.doc.block, 2000, 600, 30);
    KelWipeRecord wipe;
    wipe.designation = 1;
    wipe.time = 300;
    wiped->SetWipeRecord(wipe);
    // A wipe sequence of 100 + 200 ms at 0: entry marks at x 10 and 30.
    StandInEvent* sequence = f.AddEventTo(f.doc.block, 0, 500, 60);
    sequence->SetWipeSequenceList({100, 200});
    sequence->SetWipeSequenceDesignation(1);
    // A hidden event in the same place as a shown one's zone never hits.
    StandInEvent* hidden = f.AddEventTo(f.doc.block, 1000, 1000, 90);
    hidden->SetSecondFlag(false);
    // A very long event: zones cap at 100 px.
    f.AddBlock(20000, 30000);
    f.AddBackdrop(5000, 0xFF0000);
    KelBackdropColorEvent* hiddenEntry = f.AddBackdrop(6000, 0x00FF00);
    hiddenEntry->SetSecondFlag(false);
    f.Layout();
    KelBlock* longBlock = f.pane.GetBlockAt(2000 + 5, 20);
    ASSERT_NE(longBlock, nullptr);
    StandInEvent* longEvent = f.AddEventTo(longBlock, 0, 20000, 0);
    f.Layout();
    const KelRowRect longBar = f.pane.FindEventItem(longEvent)->GetPaneBarRect();
    const KelRowRect row = f.Row(f.doc.block).GetRect();
    const int y0 = 32; // the first row's item area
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
    EXPECT_EQ(f.pane.GetEventItemAt(150, y0 + 5), f.pane.FindEventItem(plain));
    EXPECT_EQ(f.pane.GetEventItemAtColorMark(230, y0 + 30 - 1), f.pane.FindEventItem(wiped));
}

TEST(GraphicsPaneKeys, NudgeStepFollowsRepeatCountAndMode)
{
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
        for (int i = 1; i < c.count; ++i)
            f.pane.CountKeyDown(7000);
        EXPECT_EQ(f.pane.GetNudgeStep(), c.step);
    }
}

TEST(GraphicsPaneKeys, RepeatCountStopsAtHundredAndResets)
{
    PaneFixture f;
    for (int i = 0; i < 150; ++i)
        f.pane.CountKeyDown(37);
    EXPECT_EQ(f.pane.GetKeyRepeat(), 100);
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
    for (KelTrackItem* item : f.doc.track->GetItems()) {
        if (item == a || item == b)
            later = static_cast<KelBackdropColorEvent*>(item);
    }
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
    EXPECT_EQ(&f.pane.GetBackdropItemAtX(297)->GetEntry(), c);
    EXPECT_EQ(&f.pane.GetBackdropItemAtX(303)->GetEntry(), c);
}

TEST(GraphicsPaneBackdrop, NoTrackGivesNoItems)
{
    GfxRoot root;
    FixedMetrics metrics;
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
    EXPECT_EQ(f.pane.GetSelectionMode(), 2);
    EXPECT_TRUE(f.pane.AreBlocksSelected());
    EXPECT_FALSE(f.pane.IsSingleBlockTouched());

    e1->SetSelected(true);
    e2->SetSelected(true);
    EXPECT_EQ(f.pane.GetSelectionMode(), 1);
    EXPECT_TRUE(f.pane.AreEventsSelected());
    EXPECT_TRUE(f.pane.IsEventKindSelected(2));
    EXPECT_FALSE(f.pane.IsEventKindSelected(16));
    f.pane.UpdateEventStatus();
    ASSERT_FALSE(f.host.events.empty());
    EXPECT_EQ(f.host.events.back(), e2); // the earliest selected event

    e1->AddBusy();
    EXPECT_TRUE(f.pane.IsAnyObjectBusy());
    e1->ReleaseBusy();
    EXPECT_FALSE(f.pane.IsAnyObjectBusy());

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
    EXPECT_TRUE((order[0] == f.doc.block && order[1] == early) ||
                (order[0] == early && order[1] == f.doc.block));

    f.pane.GetDrag().mode = 4;
    f.pane.GetDrag().draggedRow = f.pane.FindBlockRow(late);
    f.pane.GetOutlines().push_back({});
    f.pane.Rebuild();
    EXPECT_EQ(f.pane.GetDrag().mode, 0);
    EXPECT_EQ(f.pane.GetDrag().draggedRow, nullptr);
    EXPECT_TRUE(f.pane.GetOutlines().empty());
}

} // namespace
