/*
 * Checks a graphics block together with its track: limits on its start, parameter-use counts, the
 * saved record, the area and assignment from another block. Each test builds its own
 * GfxDocumentFixture, so no state passes between tests. They write the track's public fields
 * directly, act on the block, and read the result from the block, the track's counts or the saved
 * bytes.
 */
#include "GfxTestObjects.h"

#include "graphics/KelDisplayRect.h"
#include "resources/strings/KelMessages.h"

#include "tests/support/KelReadShowingReport.h"

#include <gtest/gtest.h>

namespace {

TEST(GraphicsBlock, NeverStartsBeforeTheStartDelay)
{
    GfxDocumentFixture doc;
    doc.track->m_startDelay = 500;
    // The constructor raises 100 to the delay of 500, and SetStartTime does the same with 200. A
    // block without a track has no delay to respect and keeps 100.
    KelGraphicsBlock early(&doc.root, doc.track, 100, 3000);
    EXPECT_EQ(early.GetStartTime(), 500u);
    early.SetStartTime(200, true);
    EXPECT_EQ(early.GetStartTime(), 500u);
    KelGraphicsBlock free(&doc.root, nullptr, 100, 3000);
    EXPECT_EQ(free.GetStartTime(), 100u);
}

TEST(GraphicsBlock, SnapsItsStartToTheTimeBase)
{
    // Codes 24 and 3 bring 1234 to 1200 and 1230; codes 0 and 99 leave the start alone.
    const struct {
        int code;
        std::uint32_t snapped;
    } cases[] = {{24, 1200}, {3, 1230}, {0, 1234}, {99, 1234}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        GfxDocumentFixture doc;
        doc.track->m_timebase = c.code;
        doc.block->SetStartTime(1234, true);
        doc.block->SnapStartToTimebase();
        EXPECT_EQ(doc.block->GetStartTime(), c.snapped);
    }
}

// A parameter number maps to a set by subtracting 63, so 64 is set 1 and 70 is set 7. The block
// counts uses in the track when events enter or leave it.
TEST(GraphicsBlock, KeepsTheTracksParameterUsesInStep)
{
    GfxDocumentFixture doc;
    StandInEvent* rectangle = doc.AddEvent(0, 1000, 0x40010);
    // Changing the number of an event already in the block does not move its count, which is why
    // set 1 still holds 1 and is reset by hand.
    rectangle->SetParameter(70);
    // The insertion counted number 64 (set 1); the counts start again from the new number.
    EXPECT_EQ(doc.track->m_params[1].useCount, 1);
    doc.track->m_params[1].useCount = 0;
    // Set 7 is at 0 here, and the release must not take it below zero. RemoveEvent hands the event
    // back, so it can be inserted again.
    KelEvent* removed = doc.block->RemoveEvent(rectangle);
    EXPECT_EQ(doc.track->m_params[7].useCount, 0);
    doc.block->InsertEventSorted(removed, false, true);
    EXPECT_EQ(doc.track->m_params[7].useCount, 1);
    // The last argument decides whether the insertion counts: false leaves set 1 at 0, while
    // AddEventTail below counts without being asked.
    doc.block->InsertEventSorted(new StandInEvent(&doc.root, doc.block, 0x40002), false, false);
    EXPECT_EQ(doc.track->m_params[1].useCount, 0);
    doc.block->AddEventTail(new StandInEvent(&doc.root, doc.block, 0x40002), false);
    EXPECT_EQ(doc.track->m_params[1].useCount, 1);
    // Moving an event inside the block leaves the counts as they were.
    rectangle->SetDisplayTime(2000, false, nullptr);
    EXPECT_EQ(doc.track->m_params[7].useCount, 1);
    EXPECT_TRUE(doc.block->DeleteEvent(rectangle, false));
    EXPECT_EQ(doc.track->m_params[7].useCount, 0);

    // Without a track there is nowhere to count, so set 7 of the fixture's track stays at 0.
    KelGraphicsBlock loose(&doc.root, nullptr, 0, 3000);
    auto* other = new StandInEvent(&doc.root, &loose, 0x40010);
    other->SetParameter(70);
    loose.AddEventTail(other, false);
    EXPECT_EQ(doc.track->m_params[7].useCount, 0);
}

TEST(GraphicsBlock, RecordAlwaysStoresWhiteAndReadsTheOldColour)
{
    GfxDocumentFixture doc;
    doc.block->SetColorValue(KelColor(0x0000FF));
    doc.block->SetArea({1, 2, 30, 40});
    const std::vector<std::uint8_t> bytes = WriteObject(*doc.block);
    ASSERT_EQ(bytes.size(), doc.block->GetArchiveSize());
    // The block has no events, and its own 56-byte chunk closes the record, so offsets are taken
    // from the end.
    const std::size_t gblk = bytes.size() - 56;
    EXPECT_EQ(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(gblk),
                          bytes.begin() + static_cast<std::ptrdiff_t>(gblk) + 4),
              "GBLK");
    EXPECT_EQ(ReadU32At(bytes, gblk + 4), 3u);
    EXPECT_EQ(ReadU32At(bytes, gblk + 16), 0xFFFFFFu);

    std::vector<std::uint8_t> red = bytes;
    // The colour is stored low byte first, so FF 00 00 reads back as 0x0000FF. The fourth byte is
    // already zero.
    red[gblk + 16] = 0xFF;
    red[gblk + 17] = 0;
    red[gblk + 18] = 0;
    GfxDocumentFixture other;
    KelArchive archive(red);
    other.block->Read(archive);
    EXPECT_EQ(other.block->GetColor(), KelColor(0x0000FF));
    EXPECT_EQ(other.block->GetArea(), (KelBlockArea{1, 2, 30, 40}));
    EXPECT_EQ(archive.GetBytesLeft(), 0u);

    // One wrong tag letter must make the read throw and report message 25010 once.
    std::vector<std::uint8_t> wrong = bytes;
    wrong[gblk] = 'X';
    KelMessageRecorder messages;
    KelArchive bad(wrong);
    EXPECT_THROW(KelReadShowingReport(bad, [&] { other.block->Read(bad); }), KelUserException);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
}

TEST(GraphicsBlock, AreaFollowsTheDrawingRectangle)
{
    GfxDocumentFixture doc;
    EXPECT_EQ(KelGraphicsBlock(nullptr, nullptr, 0, 3000).GetArea(), (KelBlockArea{0, 0, 96, 104}));
    KelDisplayRect geometry;
    geometry.x = 5;
    geometry.width = 120;
    geometry.height = 130;
    // Only width and height are taken over: x is 5, yet the area still starts at 0.
    doc.block->ResetArea(geometry);
    EXPECT_EQ(doc.block->GetArea(), (KelBlockArea{0, 0, 120, 130}));
}

TEST(GraphicsBlock, AssignFromLeavesCopiesOfTheOtherBlocksEvents)
{
    GfxDocumentFixture doc;
    // Five events against three in the other block, so a leftover from the old list would show.
    for (std::uint32_t t : {0u, 10u, 20u, 30u, 40u}) {
        doc.AddEvent(t);
    }
    KelGraphicsBlock other(&doc.root, nullptr, 700, 3000);
    // Added at the tail out of order; the copies must come out sorted.
    for (std::uint32_t t : {300u, 100u, 200u}) {
        auto* event = new StandInEvent(&doc.root, &other, 0x40010);
        event->SetDisplayTime(t, true, nullptr);
        other.AddEventTail(event, false);
    }
    doc.block->AssignFrom(other);
    EXPECT_EQ(doc.block->GetStartTime(), 700u);
    EXPECT_EQ(doc.DisplayTimes(), (std::vector<std::uint32_t>{100, 200, 300}));
    // Time 100 is at index 0 in the copy but index 1 in the source, so these are the matching
    // events and must be different objects.
    EXPECT_NE(doc.block->GetEventAt(0), other.GetEventAt(1));
}

} // namespace
