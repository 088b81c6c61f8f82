/*
 * Tests KelEventGroupAccessor, which wraps one block and answers questions about its events,
 * aligns them, converts their positions, locks planes and copies the block. The accessor reads the
 * block as it stands, so the tests set up events first and then ask. Where a RecordingEditSink
 * exists it plays the view: it can shift a row answer and it records the calls made to it. Tests
 * without one get the plain values.
 */
#include "BlockEditSinks.h"
#include "GfxTestObjects.h"

#include "graphics/KelDisplayRect.h"
#include "graphics/KelDocumentGeometry.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsBlock.h"

#include <gtest/gtest.h>

namespace {

// All events made here share time 0, so only their positions and rows can decide the answers.
StandInEvent* AddAt(GfxDocumentFixture& doc, std::int32_t timeEditPos, std::int32_t row)
{
    StandInEvent* event = doc.AddEvent(0);
    event->SetTimeEditPos(timeEditPos, false);
    event->SetTrackViewRow(row, false);
    return event;
}

TEST(EventGroupAccessor, EmptyBlockAnswersItsStartPositionsWithoutAskingTheView)
{
    RecordingEditSink sink;
    // A shift of 100 would show in the answer if the view were asked, yet the row stays 4.
    sink.viewRowShift = 100;
    GfxDocumentFixture doc;
    KelEventGroupAccessor group(*doc.block);
    EXPECT_EQ(group.GetNextTimeEditPos(), 36);
    EXPECT_EQ(group.GetMaxTrackViewRow(), 4);
    EXPECT_EQ(group.GetNextTrackViewRow(), 4);
    EXPECT_EQ(sink.rowQuestions, 0);
    EXPECT_EQ(group.FindNextEventOfClass(nullptr, kKelEventClassGraphics), nullptr);
    EXPECT_EQ(group.FindPrevEventOfClass(nullptr, kKelEventClassGraphics), nullptr);
    EXPECT_FALSE(group.HasEvent(0xFFFF, 0));
}

// The next position is the largest one, but at least 24, plus 24: {30, 60} gives 84 and {10, 10}
// gives 48. This differs from the 36 of an empty block. The next row is the largest row, at least
// 0, plus 25, so {7, 3} gives 32.
TEST(EventGroupAccessor, NextPositionsFollowTheLargestOfTheEvents)
{
    const struct {
        std::vector<std::int32_t> positions;
        std::vector<std::int32_t> rows;
        std::int32_t nextPos;
        std::int32_t maxRow;
    } cases[] = {
        {{10, 10}, {0, 0}, 48, 0},   // the lower bound 24 applies
        {{30, 60}, {7, 3}, 84, 7},
        {{-5}, {-1}, 48, 0},         // rows below 0 count as 0
    };
    for (const auto& c : cases) {
        GfxDocumentFixture doc;
        for (std::size_t i = 0; i < c.positions.size(); ++i) {
            AddAt(doc, c.positions[i], c.rows[i]);
        }
        KelEventGroupAccessor group(*doc.block);
        EXPECT_EQ(group.GetNextTimeEditPos(), c.nextPos);
        EXPECT_EQ(group.GetMaxTrackViewRow(), c.maxRow);
        EXPECT_EQ(group.GetNextTrackViewRow(), c.maxRow + 25);
    }
}

TEST(EventGroupAccessor, TheViewAdjustsTheNextRowWhenThereIsOne)
{
    RecordingEditSink sink;
    sink.viewRowShift = 9;
    GfxDocumentFixture doc;
    AddAt(doc, 0, 5);
    // The largest row 5 plus 25 gives 30, and the view adds its 9.
    EXPECT_EQ(KelEventGroupAccessor(*doc.block).GetNextTrackViewRow(), 39);
    EXPECT_EQ(sink.rowQuestions, 1);
}

TEST(EventGroupAccessor, CountsAndFindsByKindSelectionAndPlane)
{
    GfxDocumentFixture doc;
    StandInEvent* text = doc.AddEvent(0, 1000, 0x40002);
    StandInEvent* rect = doc.AddEvent(10, 1000, 0x40010);
    doc.AddEvent(20, 1000, 0x40010);
    text->SetDisplayPlane(16);
    rect->SetSelected(true);
    KelEventGroupAccessor group(*doc.block);
    EXPECT_EQ(group.CountEvents(0x10), 2);
    EXPECT_EQ(group.CountEvents(0x40012), 3); // the class half of the mask is ignored
    EXPECT_EQ(group.CountSelectedEvents(0x10), 1);
    EXPECT_TRUE(group.HasSelectedEvent(0x10));
    EXPECT_FALSE(group.HasSelectedEvent(0x2));
    // A plane mask of 0 means no filter by plane: the text is on plane 16 and is still found. In
    // the last check 5 is bits 0 and 2, which leaves plane 16 out.
    EXPECT_TRUE(group.HasEvent(0x2, 0));
    EXPECT_TRUE(group.HasEvent(0x2, 2));  // plane 16 by bit 1
    EXPECT_FALSE(group.HasEvent(0x2, 5)); // planes 0 and 32 only
}

TEST(EventGroupAccessor, FindsWrapRoundToTheEditableEvents)
{
    GfxDocumentFixture doc;
    StandInEvent* a = doc.AddEvent(0);
    StandInEvent* b = doc.AddEvent(10);
    StandInEvent* c = doc.AddEvent(20);
    // The middle event is not editable, so searches in both directions must step over it. Without
    // a starting event, a forward search begins at the first event and a backward one at the last.
    b->SetSecondFlag(false);
    KelEventGroupAccessor group(*doc.block);
    EXPECT_EQ(group.FindNextEventOfClass(a, kKelEventClassGraphics), c);
    EXPECT_EQ(group.FindNextEventOfClass(c, kKelEventClassGraphics), a);
    EXPECT_EQ(group.FindPrevEventOfClass(a, kKelEventClassGraphics), c);
    EXPECT_EQ(group.FindPrevEventOfClass(c, kKelEventClassGraphics), a);
    EXPECT_EQ(group.FindNextEventOfClass(nullptr, kKelEventClassGraphics), a);
    EXPECT_EQ(group.FindPrevEventOfClass(nullptr, kKelEventClassGraphics), c);
    EXPECT_EQ(group.FindNextEventOfClass(a, kKelEventClassScore), nullptr);
    // The only editable event finds itself.
    a->SetSecondFlag(false);
    EXPECT_EQ(group.FindNextEventOfClass(c, kKelEventClassGraphics), c);
    EXPECT_EQ(group.FindPrevEventOfClass(c, kKelEventClassGraphics), c);
}

class AccessorPlacement : public ::testing::Test {
protected:
    // The widest fixed event in the tests is 41, so an area above 40 keeps the free width from
    // going negative. A failed assertion here also stops the test body from running.
    void SetUp() override
    {
        KelDisplayRect geometry;
        KelGetDisplayGeometry(doc.root, geometry);
        areaWidth = geometry.GetRect().Width();
        ASSERT_GT(areaWidth, 40);
    }
    GfxDocumentFixture doc;
    int areaWidth = 0;
};

TEST_F(AccessorPlacement, AlignPutsTheEventAtTheSideOrCentreInOneStep)
{
    // In x, 0 is taken as it stands, while -1 and -2 are marks: -2 means the right edge, area
    // width minus event width. In an area of 640, a width of 40 would give 600 at the right, and a
    // width of 41 would give 299 when centred, since the half is cut off.
    const struct {
        int mode;
        int width; // 0: as wide as the area
        int x;     // -1: the centre of the free width
    } cases[] = {{kKelAlignModeLeft, 40, 0}, {kKelAlignModeRight, 0, 0}, {kKelAlignModeRight, 40, -2}, {kKelAlignModeCenter, 41, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        StandInEvent* event = doc.AddEvent(0);
        const int width = c.width ? c.width : areaWidth;
        event->m_rect = {0, 0, width, 20};
        event->SetCoordinateFlags(0);
        event->SetCoordinates(7, 9);
        KelEventGroupAccessor group(*doc.block);
        ASSERT_TRUE(group.Align(c.mode, *event));
        const KelPoint shown = group.ToDisplayPosition(*event, event->GetCoordinates().x, event->GetCoordinates().y,
                                                       kKelOwnCoordinateFlags);
        const int expected = c.x == -1 ? (areaWidth - width) / 2 : c.x == -2 ? areaWidth - width : c.x;
        EXPECT_EQ(shown.x, expected);
        EXPECT_EQ(event->GetCoordinates().y, 9);
        // The event pointer must not be used after this. The case's own event is found as the last
        // in the block, because each pass adds one at the same time 0.
        doc.root.Undo();
        // Undo puts the block's snapshot back: its events are new objects.
        const auto* restored = dynamic_cast<StandInEvent*>(doc.block->GetEventAt(doc.block->GetEventCount() - 1));
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->GetCoordinates().x, 7);
    }
}

TEST_F(AccessorPlacement, DisplayPositionsRoundTripForEachSystem)
{
    StandInEvent* event = doc.AddEvent(0);
    KelEventGroupAccessor group(*doc.block);
    // Layout positions are proportions and round; the other two systems are exact.
    for (std::int32_t flags : {0, 5, 4, 1}) {
        SCOPED_TRACE(flags);
        const KelPoint shown = group.ToDisplayPosition(*event, 20, 30, flags);
        EXPECT_EQ(group.FromDisplayPosition(*event, shown.x, shown.y, flags), (KelPoint{20, 30}));
    }
    // No coordinate system 3: always 0.
    EXPECT_EQ(group.ToDisplayPosition(*event, 20, 30, 15), (KelPoint{0, 0}));
}

TEST(EventGroupAccessor, WithoutAGraphicsTrackAlignRefusesAndPositionsAreZero)
{
    GfxDocumentFixture doc;
    StandInEvent* event = doc.AddEvent(0);
    // This block belongs to no track, which leaves the accessor without an area to measure
    // against. The event may come from another block, since it is the accessor's block that
    // decides.
    KelGraphicsBlock loose(&doc.root, nullptr, 0, 3000);
    KelEventGroupAccessor group(loose);
    EXPECT_FALSE(group.Align(kKelAlignModeLeft, *event));
    EXPECT_EQ(group.ToDisplayPosition(*event, 5, 5, 0), (KelPoint{0, 0}));
}

TEST(EventGroupAccessor, ClearingAPlaneBitLeavesItsEventsNonEditableAndUnselected)
{
    RecordingEditSink sink;
    GfxDocumentFixture doc;
    StandInEvent* on16 = doc.AddEvent(0);
    StandInEvent* alsoOn16 = doc.AddEvent(10);
    StandInEvent* on32 = doc.AddEvent(20);
    on16->SetDisplayPlane(16);
    alsoOn16->SetDisplayPlane(16);
    on32->SetDisplayPlane(32);
    on16->SetSelected(true);
    on32->SetSelected(true);
    // The mask becomes 5, which clears bit 1 and with it plane 16. Two events lose the editable
    // flag, but only one of them was selected, so the view calls are recorded once.
    KelEventGroupAccessor(*doc.block).ApplyEditablePlanes(0x7 & ~0x2u);
    EXPECT_FALSE(on16->GetSecondFlag());
    EXPECT_FALSE(alsoOn16->GetSecondFlag());
    EXPECT_FALSE(on16->IsSelected());
    EXPECT_TRUE(on32->GetSecondFlag());
    EXPECT_TRUE(on32->IsSelected());
    // Only the event that was selected moves the view.
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"select", "scroll", "invalidate"}));
}

TEST(EventGroupAccessor, RunCopiesEveryEventIntoANewBlock)
{
    GfxDocumentFixture doc;
    doc.AddEvent(0, 500);
    doc.AddEvent(100, 700, 0x40002);
    std::unique_ptr<KelTrackEntry> copy = KelEventGroupAccessor(*doc.block).Run();
    // The returned pointer owns the new block, and this cast only looks into it, so the copy must
    // outlive the checks. The events must be new objects, and the source keeps its own two.
    auto* block = dynamic_cast<KelGraphicsBlock*>(copy.get());
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->GetEventCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(block->GetEventAt(i), doc.block->GetEventAt(i));
        EXPECT_EQ(block->GetEventAt(i)->GetTypeCode(), doc.block->GetEventAt(i)->GetTypeCode());
        EXPECT_EQ(block->GetEventAt(i)->GetLifetime(), doc.block->GetEventAt(i)->GetLifetime());
    }
    EXPECT_EQ(doc.block->GetEventCount(), 2);
}

} // namespace
