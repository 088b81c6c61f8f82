/*
 * Checks the functions that rework a whole graphics track: shifting it by a start delay, finding
 * its end, turning block colours into backdrop entries, recounting parameter use and passing an
 * open editor to another block. Each test builds its own fixture, which already holds one block at
 * time 0, adds blocks and backdrop entries through the two helpers, then calls the function on the
 * track. Blocks and backdrop entries sit in separate lists of the track, so the expectations read
 * them through different getters.
 */
#include "GfxTestObjects.h"

#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelGraphicsTrackContent.h"

#include <gtest/gtest.h>

namespace {

KelGraphicsBlock* AddBlock(GfxDocumentFixture& doc, std::uint32_t start, KelColorRef color = 0xFFFFFF)
{
    auto* block = new KelGraphicsBlock(&doc.root, doc.track, start, 3000);
    block->SetColorValue(KelColor(color));
    doc.track->InsertEntrySorted(block, false);
    return block;
}

KelBackdropColorEvent* AddBackdrop(GfxDocumentFixture& doc, std::uint32_t time)
{
    auto* entry = new KelBackdropColorEvent();
    // The time is set before the insert, because the sorted insert needs it to find the place.
    entry->MoveTo(time, true);
    doc.track->InsertItemSorted(entry, false);
    return entry;
}

TEST(GraphicsTrackContent, StartDelayMovesBlocksAndEntries)
{
    GfxDocumentFixture doc;
    AddBlock(doc, 1000);
    AddBackdrop(doc, 200);
    doc.track->m_startDelay = 500;
    // The arguments are the old and the new delay, so content moves by their difference: 0, 1000
    // and 200 become 500, 1500 and 700.
    KelShiftTrackContent(*doc.track, 0, 500);
    EXPECT_EQ(doc.track->GetEntryAt(0)->GetStartTime(), 500u);
    EXPECT_EQ(doc.track->GetEntryAt(1)->GetStartTime(), 1500u);
    EXPECT_EQ(doc.track->GetFirstItem()->GetTime(), 700u);
    // Equal delays move nothing, so a repeated call cannot shift the content twice.
    KelShiftTrackContent(*doc.track, 500, 500);
    EXPECT_EQ(doc.track->GetFirstItem()->GetTime(), 700u);
    // Back to no delay: the block that was raised to the delay goes back to 0.
    doc.track->m_startDelay = 0;
    KelShiftTrackContent(*doc.track, 500, 0);
    EXPECT_EQ(doc.track->GetEntryAt(0)->GetStartTime(), 0u);
    EXPECT_EQ(doc.track->GetFirstItem()->GetTime(), 200u);
}

TEST(GraphicsTrackContent, EndTimeCoversEventsAndEntries)
{
    GfxDocumentFixture doc;
    EXPECT_EQ(KelGetTrackEndTime(*doc.track), 0u);
    AddBackdrop(doc, 4000);
    EXPECT_EQ(KelGetTrackEndTime(*doc.track), 4000u);
    // Event times count from their block: 2000 + 1500 + 1000 = 4500, which now passes the entry at
    // 4000.
    doc.block->SetStartTime(2000, true);
    doc.AddEvent(1500, 1000);
    EXPECT_EQ(KelGetTrackEndTime(*doc.track), 4500u);
}

TEST(GraphicsTrackContent, OldBlockColoursBecomeBackdropEntries)
{
    GfxDocumentFixture doc;
    doc.block->SetColorValue(KelColor(0x0000FF)); // red, at 0
    AddBlock(doc, 3000, 0x0000FF);                // the same colour: no entry
    AddBlock(doc, 6000, 0xFFFFFF);                // back to white
    AddBlock(doc, 9000, 0xFFFFFF);
    AddBackdrop(doc, 100); // an entry of the file itself goes
    // An entry arises where a block's colour differs from the one before it, so four blocks give
    // two entries, at 0 and at 6000.
    ASSERT_TRUE(KelRebuildBackdropColors(*doc.track, KelColor(0xFFFFFF)));
    std::vector<std::pair<std::uint32_t, KelColorRef>> entries;
    for (const KelTrackItem* item : doc.track->GetItems()) {
        const auto* entry = dynamic_cast<const KelBackdropColorEvent*>(item);
        ASSERT_NE(entry, nullptr);
        entries.emplace_back(entry->GetTime(), entry->GetColor().GetValue());
    }
    EXPECT_EQ(entries, (std::vector<std::pair<std::uint32_t, KelColorRef>>{{0, 0x0000FF}, {6000, 0xFFFFFF}}));
}

TEST(GraphicsTrackContent, RecountsOnlyDisplayObjectsOfTheSets)
{
    GfxDocumentFixture doc;
    for (int i = 0; i < 3; ++i) {
        doc.AddEvent(0, 1000, 0x40002)->SetParameter(70);
    }
    doc.AddEvent(0, 1000, 0x40002)->SetParameter(200);
    doc.block->AddEventTail(doc.block->CreateEvent(0x40001).release(), false);
    // A stale count on an entry that no event uses; the recount has to clear it, not add to it.
    // Parameter 70 of the three events counts for entry 7.
    doc.track->m_params[40].useCount = 9;
    KelCountParameterUse(*doc.track, doc.track->m_params);
    EXPECT_EQ(doc.track->m_params[7].useCount, 3);
    EXPECT_EQ(doc.track->m_params[0].useCount, 0);
    EXPECT_EQ(doc.track->m_params[40].useCount, 0);
}

// An editor frame without a window that remembers the last block it was told to show; null means
// it was never called.
class Frame : public KelBlockEditorFrame {
public:
    bool HasWindow() const override { return true; }
    void DestroyWindow() override {}
    void ShowBlock(KelBlock& block, bool) override { shown = &block; }
    KelBlock* shown = nullptr;
};

TEST(GraphicsTrackContent, AnOpenEditorGoesToTheNeighbourBlock)
{
    // The frames outlive the blocks that point at them.
    Frame frame;
    Frame alone;
    GfxDocumentFixture doc;
    KelGraphicsBlock* second = AddBlock(doc, 5000);
    doc.block->AttachEditor(&frame, nullptr);
    KelHandOffBlockEditor(*doc.track, *doc.block);
    EXPECT_EQ(frame.shown, second);
    EXPECT_EQ(second->GetEditorFrame(), &frame);
    EXPECT_EQ(doc.block->GetEditorFrame(), nullptr);

    // The second block has no later neighbour, so the editor goes back to the earlier one. A lone
    // block, below, keeps its frame and the frame is not called.
    KelHandOffBlockEditor(*doc.track, *second);
    EXPECT_EQ(frame.shown, doc.block);

    GfxDocumentFixture single;
    single.block->AttachEditor(&alone, nullptr);
    KelHandOffBlockEditor(*single.track, *single.block);
    EXPECT_EQ(alone.shown, nullptr);
    EXPECT_EQ(single.block->GetEditorFrame(), &alone);
}

} // namespace
