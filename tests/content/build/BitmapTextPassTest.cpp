/*
 * Checks that building a content leaves the document as it was, although bitmap text is rendered
 * into bitmaps of the track on the way. The fixture puts one bitmap text event into a document and
 * takes a snapshot of the track and the event. Each test then takes a different way out, through
 * success, a refused code type, a lack of free numbers or an exception, and compares a second
 * snapshot with the first.
 */
#include "GraphicsDocumentSupport.h"

#include "content/builder/QuorBitmapTextPass.h"
#include "content/generate/QuorBuildEntry.h"
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelByteBuffer.h"
#include "graphics/KelBitmapTextEvent.h"
#include "resources/strings/KelStrings.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

namespace {

// What a build must leave as it found: the registered bitmaps by number and each event's render values.
struct TrackState {
    std::vector<std::int32_t> bitmaps;
    std::vector<bool> numbers;
    std::int32_t rendered = 0;
    std::int32_t offset = 0;
    std::size_t widths = 0;
    KelPoint position;
    bool operator==(const TrackState&) const = default;
};

TrackState StateOf(const KelGraphicsTrack& track, const KelBitmapTextEvent& event)
{
    TrackState s;
    for (const auto& bitmap : track.GetBitmapList()) {
        s.bitmaps.push_back(bitmap->GetNumber());
    }
    // Covers object numbers 0 to 255, the same range that the test without a free number fills up.
    for (int i = 0; i < 256; ++i) {
        s.numbers.push_back(track.IsObjectNumberUsed(i));
    }
    s.rendered = event.GetRenderedBitmap();
    s.offset = event.GetRenderOffset();
    s.widths = event.GetCharWidths().size();
    s.position = event.GetRenderPosition();
    return s;
}

class BitmapTextPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        track = MakeDocument(root);
        ASSERT_NE(track, nullptr);
        auto* block = dynamic_cast<KelBlock*>(track->GetEntryAt(0));
        ASSERT_NE(block, nullptr);
        event = new KelBitmapTextEvent(&root, block);
        event->SetText("AB");
        event->SetParameter(70);
        block->InsertEventSorted(event, false, false);
        options.root = &root;
        // Taken last, once the event is in its block, so that it describes exactly what the build
        // will meet.
        before = StateOf(*track, *event);
    }

    // Declared before the root, so the edition is in force while the document is constructed and
    // until after it is destroyed.
    KelEditionScope edition{kKelEditionGeneric};
    KelDataRoot root;
    KelGraphicsTrack* track = nullptr;
    KelBitmapTextEvent* event = nullptr;
    QuorBuildOptions options;
    TrackState before;
};

TEST_F(BitmapTextPass, PassedBuildLeavesTracksAsTheyWere)
{
    std::vector<std::uint8_t> file;
    EXPECT_TRUE(BuildQuorForCheck(file, options)) << options.errorText;
    EXPECT_EQ(StateOf(*track, *event), before);
}

TEST_F(BitmapTextPass, RefusedBuildLeavesTracksAsTheyWere)
{
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    info.codeType = 0x21;
    KelSetContentsInfo(root, info);
    std::vector<std::uint8_t> file;
    EXPECT_FALSE(BuildQuorForCheck(file, options));
    EXPECT_EQ(StateOf(*track, *event), before);
}

TEST_F(BitmapTextPass, NoFreeNumberRefusesWith20116)
{
    for (int i = 0; i < 256; ++i) {
        track->ReserveObjectNumber(i);
    }
    // The reservations above changed the used numbers, so the snapshot from SetUp no longer fits
    // and is taken again.
    before = StateOf(*track, *event);
    std::vector<std::uint8_t> file;
    EXPECT_FALSE(BuildQuorForCheck(file, options));
    EXPECT_EQ(options.errorText, KelFormatString(20116, 256));
    EXPECT_EQ(StateOf(*track, *event), before);
}

TEST_F(BitmapTextPass, ThrownOutOfMemoryStillUndoes)
{
    try {
        // The pass lives inside the try block, so the throw destroys it before the handler runs.
        // Nothing else here undoes the rendering, and the checks before the throw prove that there
        // was something to undo.
        QuorBitmapTextPass pass(root);
        std::string error;
        ASSERT_TRUE(pass.Run(error));
        EXPECT_GE(event->GetRenderedBitmap(), 0) << "the text renders here";
        EXPECT_NE(track->FindBitmap(event->GetRenderedBitmap()), nullptr);
        throw kKelByteBufferNoMemory;
    } catch (int code) {
        EXPECT_EQ(code, kKelByteBufferNoMemory);
    }
    EXPECT_EQ(StateOf(*track, *event), before);
}

TEST(BitmapTextRounding, HalvesGoAwayFromZero)
{
    // The halves tell the rule from its neighbours: rounding to even would turn 2.5 into 2, and
    // adding 0.5 and taking the floor would turn -1.5 into -1.
    const std::pair<double, int> table[] = {{0.5, 1}, {-0.5, -1}, {1.49, 1}, {-1.5, -2}, {2.5, 3}, {0.0, 0}};
    for (const auto& [value, expected] : table) {
        EXPECT_EQ(QuorRoundHalfAway(value), expected) << value;
    }
}

} // namespace
