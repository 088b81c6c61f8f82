/*
 * Checks the accessor that is laid over one event and turns its stored values into kind names,
 * icon cells, absolute times, colours, coordinate systems and character counts. An event stores
 * its start relative to its block, and its end and wipe relative to that start, so the absolute
 * setters convert between the two and may move the block. The tests change an event through a
 * KelEventAccessor and then read the event, its block or an accessor.
 */
#include "GfxTestObjects.h"

#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelControlEvent.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelTextEvent.h"

#include <gtest/gtest.h>

namespace {

TEST(EventAccessor, KindNamesAndIconCells)
{
    GfxDocumentFixture doc;
    // Icons are cells of 16 by 15 in one row, so 96 is the cell at index 6. The type without a
    // name falls back to cell 0.
    const struct {
        std::uint32_t typeCode;
        const char* name;
        int iconX;
    } cases[] = {{0x40002, "Text Event", 0},         {0x40010, "Rectangle Event", 96},
                 {0x40020, "Text Block Event", 16},  {0x40400, "Bitmap Text Event", 144},
                 {0x40001, "Control Event", 112},    {0x40100, "XV Event", 112},
                 {0x40800, "", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeCode);
        StandInEvent event(&doc.root, nullptr, c.typeCode);
        KelEventAccessor accessor(event);
        EXPECT_EQ(accessor.GetKindName(), c.name);
        EXPECT_EQ(accessor.GetIconRect(), (KelRect{c.iconX, 0, c.iconX + 16, 15}));
    }
}

TEST(EventAccessor, FitsTimesToTheTimeBase)
{
    GfxDocumentFixture doc;
    StandInEvent event(&doc.root, nullptr, 0x40010);
    // Times are cut down to whole units and capped: 1003 / 4 gives 250 units or 1000 ms, while
    // 100000 / 4 is 25000 units and stops at 16511. The move step has a lower cap of 255 units,
    // and a banner time of 0 becomes 100 ms.
    event.SetDisplayTime(1003, true, nullptr);
    event.SetLifetime(5003);
    event.SetBannerTime(0);
    event.SetWipeTime(100000);
    event.SetFadeTime(1, 70000);
    KelMoveRecord move;
    move.step = 5000;
    move.entries.push_back({0, 1, 2, 90000});
    event.SetMoveRecord(move);
    doc.root.SetPlaneMask(3); // plane 32 not editable
    KelEventAccessor(event).FitTimesToTimebase(2, nullptr); // 4 ms
    EXPECT_EQ(event.GetDisplayTime(), 1000u);
    EXPECT_EQ(event.GetLifetime(), 5000u);
    EXPECT_EQ(event.GetBannerTime(), 100u);
    EXPECT_EQ(event.GetWipeTime(), 4u * 16511);
    EXPECT_EQ(event.GetFadeTime(1), 4u * 16511);
    KelMoveRecord fitted;
    event.GetMoveRecord(fitted);
    EXPECT_EQ(fitted.step, 4u * 255);
    EXPECT_EQ(fitted.entries.at(0).time, 4u * 16511);
    EXPECT_FALSE(event.GetSecondFlag());
}

TEST(EventAccessor, AbsoluteStartBeforeTheBlockMovesTheBlock)
{
    GfxDocumentFixture doc;
    doc.block->SetStartTime(1000, true);
    StandInEvent* only = doc.AddEvent(200);
    // The event stood at 1200; 600 lies before the block's 1000, so the block goes to 600 and the
    // event to 0 within it.
    KelEventAccessor(*only).SetAbsoluteStartTime(600);
    EXPECT_EQ(doc.block->GetStartTime(), 600u);
    EXPECT_EQ(only->GetDisplayTime(), 0u);

    StandInEvent* other = doc.AddEvent(300);
    doc.track->m_startDelay = 500;
    // The start delay of 500 holds back the requested 100. The block moves from 600 to 500, and
    // the first event goes from 0 to 100 in it.
    KelEventAccessor(*other).SetAbsoluteStartTime(100);
    EXPECT_EQ(doc.block->GetStartTime(), 500u);
    EXPECT_EQ(other->GetDisplayTime(), 0u);
    // The first event kept its absolute time.
    EXPECT_EQ(KelEventAccessor(*only).GetAbsoluteStartTime(), 600u);
}

TEST(EventAccessor, MovingTheStartKeepsTheEndAndTheWipe)
{
    GfxDocumentFixture doc;
    StandInEvent* event = doc.AddEvent(1000, 2000);
    event->SetWipeDesignation(1);
    event->SetWipeTime(1500);
    KelEventAccessor accessor(*event);
    const std::uint32_t end = accessor.GetAbsoluteEndTime();
    const std::uint32_t wipe = accessor.GetAbsoluteWipeTime();
    // Start 1000, end 3000 and wipe 2500 become start 1400 with a lifetime of 1600 and a wipe time
    // of 1100.
    accessor.MoveStartKeepingEnd(1400);
    EXPECT_EQ(accessor.GetAbsoluteStartTime(), 1400u);
    EXPECT_EQ(accessor.GetAbsoluteEndTime(), end);
    EXPECT_EQ(accessor.GetAbsoluteWipeTime(), wipe);
    // An end before the start and a wipe after the end are refused, here by 1 ms in both cases.
    EXPECT_FALSE(accessor.SetAbsoluteEndTime(1399));
    EXPECT_TRUE(accessor.SetAbsoluteEndTime(1500));
    EXPECT_EQ(event->GetLifetime(), 100u);
    EXPECT_FALSE(accessor.SetAbsoluteWipeTime(1501));
    EXPECT_TRUE(accessor.SetAbsoluteWipeTime(1450));
    EXPECT_EQ(event->GetWipeTime(), 50u);
}

TEST(EventAccessor, WipeSequenceStepsStayInOrder)
{
    GfxDocumentFixture doc;
    StandInEvent* event = doc.AddEvent(0);
    event->SetWipeSequenceList({100, 200, 300});
    KelEventAccessor accessor(*event);
    EXPECT_EQ(accessor.GetWipeSequenceTotal(), 600u);
    EXPECT_EQ(accessor.GetWipeSequenceTimeAt(1), 300u);
    EXPECT_EQ(accessor.GetWipeSequenceTimeAt(7), 600u);
    // The steps stand at 100, 300 and 600. Putting step 1 at 50 pulls step 0 back to 50 and leaves
    // the last at 600, hence 50, 0, 550. Step 0 at 700 pushes the later ones along.
    accessor.SetWipeSequenceStepTime(1, 50);
    EXPECT_EQ(event->GetWipeSequenceList(), (KelDisplayObject::WipeSequenceList{50, 0, 550}));
    accessor.SetWipeSequenceStepTime(0, 700);
    EXPECT_EQ(event->GetWipeSequenceList(), (KelDisplayObject::WipeSequenceList{700, 0, 0}));

    event->SetWipeSequenceList({10, 20});
    // The first argument is the old count. A list of two steps does not match 3 and is not grown,
    // but it is still cut down to 1; growing from 1 to 3 adds steps of 0.
    accessor.ResizeWipeSequence(3, 5);
    EXPECT_EQ(event->GetWipeSequenceCount(), 2);
    accessor.ResizeWipeSequence(3, 1);
    EXPECT_EQ(event->GetWipeSequenceList(), (KelDisplayObject::WipeSequenceList{10}));
    accessor.ResizeWipeSequence(1, 3);
    EXPECT_EQ(event->GetWipeSequenceList(), (KelDisplayObject::WipeSequenceList{10, 0, 0}));
    accessor.AddToFirstWipeSequenceValue(-4);
    EXPECT_EQ(accessor.GetFirstWipeSequenceValue(), 6u);
}

TEST(EventAccessor, CopiesTheColoursTheTableNames)
{
    GfxDocumentFixture doc;
    StandInEvent text(&doc.root, nullptr, 0x40002);
    text.SetTextColor(KelColor(0x0000FF));
    text.SetBackdropColor(KelColor(0x00FF00));
    text.SetTransparent(true);
    text.SetTextColorAfterWipe(KelColor(0xFF0000));

    StandInEvent image(&doc.root, nullptr, 0x40008);
    // What is copied depends on the kinds: an image takes the transparency of a text but not its
    // backdrop, and a bitmap text takes the text colours but not the transparency.
    KelEventAccessor(image).CopyColorsFrom(text);
    EXPECT_TRUE(image.IsTransparent());
    EXPECT_NE(image.GetBackdropColor(), KelColor(0x00FF00));

    StandInEvent bitmapText(&doc.root, nullptr, 0x40400);
    KelEventAccessor(bitmapText).CopyColorsFrom(text);
    EXPECT_EQ(bitmapText.GetTextColor(), KelColor(0x0000FF));
    EXPECT_EQ(bitmapText.GetTextColorAfterWipe(), KelColor(0xFF0000));
    EXPECT_FALSE(bitmapText.IsTransparent());

    StandInEvent tile(&doc.root, nullptr, 0x40040);
    StandInEvent otherTile(&doc.root, nullptr, 0x40040);
    otherTile.SetTransparent(true);
    KelEventAccessor(tile).CopyColorsFrom(otherTile);
    EXPECT_FALSE(tile.IsTransparent());
}

TEST(EventAccessor, CoordinateSystemsReplaceOnlyTheirPair)
{
    GfxDocumentFixture doc;
    StandInEvent* event = doc.AddEvent(0);
    event->SetCoordinateFlags(0b1001);
    KelEventAccessor accessor(*event);
    // X is held in bits 2 and 3 and Y in bits 0 and 1: X of 1 turns 1001 into 0101, then Y of 2
    // gives 0110.
    accessor.SetXCoordinateSystem(1);
    EXPECT_EQ(event->GetCoordinateFlags(), 0b0101u);
    accessor.SetYCoordinateSystem(2);
    EXPECT_EQ(event->GetCoordinateFlags(), 0b0110u);
    EXPECT_EQ(accessor.GetXCoordinateSystem(), 1u);
    EXPECT_EQ(accessor.GetYCoordinateSystem(), 2u);
}

TEST(EventAccessor, TextKindsCountTheCharactersOfTheirText)
{
    GfxDocumentFixture doc;
    KelTextEvent text(&doc.root, nullptr);
    text.SetText("\tAB\nC"); // tab and line feed are no characters
    KelBitmapTextEvent bitmapText(&doc.root, nullptr);
    bitmapText.SetText("WXYZ");
    StandInEvent rectangle(&doc.root, nullptr, 0x40010);
    EXPECT_EQ(KelEventAccessor(text).GetTextCharCount(), 3);
    EXPECT_EQ(KelEventAccessor(bitmapText).GetTextCharCount(), 4);
    EXPECT_EQ(KelEventAccessor(rectangle).GetTextCharCount(), 0);
}

} // namespace
