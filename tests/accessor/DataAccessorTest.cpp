/*
 * Checks KelDataAccessor on small documents built in memory: the contents type worked out from the
 * tracks, finding and deleting tracks, dropping events whose bitmap is not registered, the counts
 * and limit of referred images, and the display geometry. A test usually starts from
 * MakeNewDocument, which leaves one graphics track, or from ClearContents, which leaves none. It
 * then adds tracks or blocks with the shared helpers, calls the accessor and reads the document
 * back. ProgramStandIn is created where the answer depends on the program around the document.
 */
#include "AccessorTestSupport.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelTrack.h"
#include "core/accessor/KelDataAccessor.h"
#include "resources/strings/KelMessages.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

namespace {

// Reads the whole info first and changes one field, so that writing it back leaves the rest of the
// contents info as the document had it.
std::int32_t ContentsTypeAfterUpdate(KelDataRoot& root, std::int32_t before)
{
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    info.contentsType = before;
    KelSetContentsInfo(root, info);
    KelDataAccessor(root).UpdateContentsType();
    return KelContentsInfoOf(root).contentsType;
}

TEST(DataAccessor, UpdateContentsTypeFollowsTheTracksAndTheEdition)
{
    // Score7 and Score6 are named after the track number, Setup1 and Format0 after the format
    // type. The switch below pairs them: number 7 with format 3, 6 with 2, 3 with 1 and 2 with 0.
    enum class Tracks { None, AudioOnly, Score7, Score6, Score6Xv, Setup1, Format0 };
    struct Case {
        const char* name;
        std::int32_t edition;
        Tracks tracks;
        std::int32_t before;
        std::int32_t after;
    };
    // The rows treat the type as two hex digits. With score 7, 0x2A keeps its low digit A and the
    // high 2 becomes 4, giving 0x4A, while the low 1 of 0x31 becomes 9, giving 0x49. With score 6
    // and an XV event, the low 9 of 0x49 first falls to 4 and the event then raises it to 5,
    // giving 0x45.
    const Case cases[] = {
        {"no play track, edition 33", 33, Tracks::None, 0x52, 0x42},
        {"no play track keeps 0x52", 16, Tracks::None, 0x52, 0x52},
        {"no play track from a 2x type", 16, Tracks::None, 0x25, 0x52},
        {"no play track from another type", 16, Tracks::None, 0x49, 0x42},
        {"audio only, edition 33", 33, Tracks::AudioOnly, 0x51, 0x41},
        {"audio only from 0x25", 16, Tracks::AudioOnly, 0x25, 0x51},
        {"audio only from 0x33", 16, Tracks::AudioOnly, 0x33, 0x41},
        {"audio only keeps 0x51", 16, Tracks::AudioOnly, 0x51, 0x51},
        {"score 7 keeps its low nibble 10", 16, Tracks::Score7, 0x2A, 0x4A},
        {"score 7 takes the low nibble 9", 16, Tracks::Score7, 0x31, 0x49},
        {"score 7 keeps a high nibble 5", 16, Tracks::Score7, 0x5A, 0x5A},
        {"score 7 in edition 33 takes 4", 33, Tracks::Score7, 0x5A, 0x4A},
        {"score 6 with an XV event", 16, Tracks::Score6Xv, 0x44, 0x45},
        {"score 6 with an XV event, 6 becomes 7", 16, Tracks::Score6Xv, 0x46, 0x47},
        {"score 6 without one", 16, Tracks::Score6, 0x45, 0x44},
        {"score 6 without one, 7 becomes 6", 16, Tracks::Score6, 0x47, 0x46},
        {"score 6 in edition 48 looks for none", 48, Tracks::Score6Xv, 0x45, 0x44},
        {"score 6 above 8 becomes 4, then 5", 16, Tracks::Score6Xv, 0x49, 0x45},
        {"setup value above 3 becomes 2", 16, Tracks::Setup1, 0x45, 0x42},
        {"format type 0 takes the audio rule", 16, Tracks::Format0, 0x25, 0x51},
    };
    StandInTracks tracks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the document is made, so that both its creation and the update run under the
        // edition of the row.
        KelEditionScope edition(c.edition);
        KelDataRoot root;
        MakeNewDocument(root);
        switch (c.tracks) {
        case Tracks::None:
            break;
        case Tracks::AudioOnly:
            AddAudioTrack(root);
            break;
        case Tracks::Score7:
            AddScoreTrack(root, 7, 3);
            break;
        case Tracks::Score6:
            AddScoreTrack(root, 6, 2);
            break;
        case Tracks::Score6Xv:
            AddScoreTrack(root, 6, 2, true);
            break;
        case Tracks::Setup1:
            AddScoreTrack(root, 3, 1);
            break;
        case Tracks::Format0:
            AddScoreTrack(root, 2, 0);
            break;
        }
        EXPECT_EQ(ContentsTypeAfterUpdate(root, c.before), c.after);
    }
}

TEST(DataAccessor, FindTrackSkipsCodesOfTheUnknownTrack)
{
    KelDataRoot root;
    MakeNewDocument(root);
    auto* unknown = new KelUnknownTrack(&root);
    // The code holds the bits of the graphics type with the upper sixteen all set, and the track
    // goes in at the head. A search that compared loosely would meet it before the real graphics
    // track.
    unknown->SetTypeCode(0xFFFF0000 | kKelTrackTypeGraphics);
    root.AddTrackHead(unknown, false);
    EXPECT_EQ(KelDataAccessor(root).FindTrack(kKelTrackTypeGraphics), GraphicsTrackOf(root));
}

TEST(DataAccessor, EnsureGraphicsTrackMakesOneTrackMarkedAsTheProgramsOwn)
{
    KelDataRoot root;
    root.ClearContents();
    KelDataAccessor accessor(root);
    accessor.EnsureGraphicsTrack();
    // The second call has to find the track the first one made; otherwise the count below would be
    // 2.
    accessor.EnsureGraphicsTrack();
    ASSERT_EQ(root.GetTrackCount(), 1);
    EXPECT_EQ(root.GetTrack(0)->GetTypeCode(), kKelTrackTypeGraphics);
    EXPECT_TRUE(root.GetTrack(0)->IsProgramMade());
}

TEST(DataAccessor, DeleteSelectedTracksIsOneUndoStep)
{
    ProgramStandIn program;
    StandInTracks tracks;
    KelDataRoot root;
    MakeNewDocument(root);
    KelTrack* score = AddScoreTrack(root, 6, 2);
    KelTrack* audio = AddAudioTrack(root);
    score->SetSelected(true);
    audio->SetSelected(true);
    // The third track is the graphics track of the new document. It is not selected, so it is the
    // one that stays.
    ASSERT_EQ(root.GetTrackCount(), 3);

    EXPECT_TRUE(KelDataAccessor(root).DeleteSelectedTracks());
    EXPECT_EQ(root.GetTrackCount(), 1);
    EXPECT_EQ(program.playerInvalidations, 1);
    // Both deletions share one group, so the single Undo below brings back both tracks, in their
    // old order and with number 6 marked as used.
    EXPECT_EQ(root.GetGroupCount(kKelUndoStack), 1u);

    root.Undo();
    ASSERT_EQ(root.GetTrackCount(), 3);
    EXPECT_EQ(root.GetTrack(1)->GetTypeCode(), 0x10000u);
    EXPECT_EQ(root.GetTrack(2)->GetTypeCode(), kKelTrackTypeAudio);
    EXPECT_TRUE(root.IsTrackNumberUsed(0x10000, 6));
    root.Redo();
    EXPECT_EQ(root.GetTrackCount(), 1);

    // Nothing selected: nothing removed, no step kept, the player left alone.
    EXPECT_FALSE(KelDataAccessor(root).DeleteSelectedTracks());
    EXPECT_EQ(program.playerInvalidations, 1);
}

TEST(DataAccessor, RemoveEventsWithMissingObjectsDeletesTheirBlocksWhenEmptied)
{
    KelDataRoot root;
    MakeNewDocument(root);
    KelGraphicsTrack* track = GraphicsTrackOf(root);
    // Bitmap 7 is not registered, so this block loses its only event and has to go as well. The
    // block at 5000 loses 9 but keeps the registered 3, and so stays.
    AddBitmapBlock(root, 0, {7}, false);
    KelGraphicsBlock* mixed = AddBitmapBlock(root, 5000, {3});
    // Added by hand because AddBitmapBlock registers either all of its numbers or none, and this
    // block needs one of each.
    auto* missing = new KelBitmapEvent(&root, mixed);
    missing->SetBitmapNumber(9, false);
    mixed->InsertEventSorted(missing, false, false);
    ASSERT_EQ(track->GetEntryCount(), 2);

    KelDataAccessor(root).RemoveEventsWithMissingObjects();
    ASSERT_EQ(track->GetEntryCount(), 1);
    EXPECT_EQ(track->GetEntryAt(0), mixed);
    ASSERT_EQ(mixed->GetEventCount(), 1);
    EXPECT_EQ(dynamic_cast<KelBitmapEvent*>(mixed->GetEvents().front())->GetBitmapNumber(), 3);
}

TEST(DataAccessor, ReferredObjectsCountOnlyRegisteredNumbersInUse)
{
    KelDataRoot root;
    MakeNewDocument(root);
    // Bitmap 2 is used by two events but counts once, so 1 and 2 make two referred bitmaps. Number
    // 4 is registered without an event: it raises only the registered count, to 3.
    AddBitmapBlock(root, 0, {1, 2, 2});
    GraphicsTrackOf(root)->ReserveObjectNumber(4);
    GraphicsTrackOf(root)->AddBitmap(MakeBitmap(4));
    const KelDataAccessor accessor(root);
    EXPECT_EQ(accessor.CountReferredBitmaps(), 2);
    EXPECT_EQ(accessor.CountReferredImages(), 0);
    EXPECT_EQ(accessor.CountRegisteredImages(), 3);
    EXPECT_TRUE(accessor.IsBitmapReferred(2));
    EXPECT_FALSE(accessor.IsBitmapReferred(4));
}

// Referred bitmaps 0 to count - 1, in blocks of ten.
void ReferBitmaps(KelDataRoot& root, int count)
{
    // A count of 51 gives five full blocks and a sixth holding only number 50. Blocks start 4000
    // apart, more than the 3000 AddBitmapBlock passes for each, so they do not overlap.
    for (int first = 0; first < count; first += 10) {
        std::vector<int> numbers;
        for (int n = first; n < std::min(count, first + 10); ++n) {
            numbers.push_back(n);
        }
        AddBitmapBlock(root, static_cast<std::uint32_t>(first) * 400, numbers);
    }
}

TEST(DataAccessor, CheckReferredImageLimitShowsEachMessageOnceUntilItsFlagClears)
{
    struct Case {
        const char* name;
        int referred;
        int scoreNumber; // 0: none
        bool answer;
        std::vector<std::uint32_t> messages;
        std::uint8_t tq7Flag;
        std::uint8_t limitFlag;
    };
    // The rows lie on both sides of 50. Above it, score track 7 is accepted silently, score track
    // 6 is refused with 20114, and a document without a score track is accepted but warned with
    // 20012. Each message sets its own flag.
    const Case cases[] = {
        {"51 with score track 7", 51, 7, true, {}, 0, 0},
        {"51 with score track 6", 51, 6, false, {20114}, 0, 1},
        {"60 without a score track", 60, 0, true, {20012}, 1, 0},
        {"50 without a score track", 50, 0, true, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramStandIn program;
        StandInTracks tracks;
        KelMessageRecorder messages;
        KelDataRoot root;
        MakeNewDocument(root);
        ReferBitmaps(root, c.referred);
        if (c.scoreNumber != 0) {
            AddScoreTrack(root, c.scoreNumber, c.scoreNumber == 7 ? 3 : 2);
        }
        KelDataAccessor accessor(root);
        EXPECT_EQ(accessor.CheckReferredImageLimit(false), c.answer);
        // The second call must repeat the answer without adding a message, because the flag set by
        // the first is still on.
        EXPECT_EQ(accessor.CheckReferredImageLimit(false), c.answer);
        EXPECT_EQ(messages.Ids(), c.messages);
        EXPECT_EQ(root.GetTq7Flag(), c.tq7Flag);
        EXPECT_EQ(root.GetLimitFlag(), c.limitFlag);
        // Each accepted call refreshes the info bar, even when its message is held back, so two
        // calls give 2. A refused call leaves it alone.
        EXPECT_EQ(program.playInfoUpdates, c.answer ? 2 : 0);
    }
}

TEST(DataAccessor, CheckReferredImageLimitWithoutTheProgramSetsTheFlagsQuietly)
{
    KelMessageRecorder messages;
    // No ProgramStandIn is made here. The same 60 bitmaps that show 20012 in the test above set
    // the flag and are accepted, but no message appears.
    KelDataRoot root;
    MakeNewDocument(root);
    ReferBitmaps(root, 60);
    EXPECT_TRUE(KelDataAccessor(root).CheckReferredImageLimit(false));
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_EQ(root.GetTq7Flag(), 1);
}

TEST(DataAccessor, CheckReferredImageLimitWithoutAMainWindowAnswersFalse)
{
    ProgramStandIn program;
    // A program without a main window differs from no program at all: the answer is false even
    // though this document refers to no images.
    program.mainWindow = nullptr;
    KelDataRoot root;
    MakeNewDocument(root);
    EXPECT_FALSE(KelDataAccessor(root).CheckReferredImageLimit(true));
}

TEST(DataAccessor, GetDisplayGeometryWithoutAGraphicsTrackTakesTheTerminal)
{
    KelDataRoot root;
    root.ClearContents();
    KelDisplayConfigOf(root).SetDisplaySize({240, 320});
    // The area is given by its edges, so the expected sizes are differences: 230 - 10 = 220 wide
    // and 300 - 20 = 280 high.
    KelDisplayConfigOf(root).SetDisplayArea({10, 20, 230, 300});
    KelDisplayGeometry geometry;
    // Filled with distinct values beforehand, to show that the call leaves the origin untouched
    // when there is no graphics track.
    geometry.origin = {5, 1, 2, 3, 4, 1};
    KelDataAccessor(root).GetDisplayGeometry(geometry);
    EXPECT_EQ(geometry.displayWidth, 240);
    EXPECT_EQ(geometry.displayHeight, 320);
    EXPECT_EQ(geometry.drawingLeft, 10);
    EXPECT_EQ(geometry.drawingTop, 20);
    EXPECT_EQ(geometry.drawingWidth, 220);
    EXPECT_EQ(geometry.drawingHeight, 280);
    EXPECT_EQ(geometry.areaWidth, 220);
    EXPECT_EQ(geometry.areaHeight, 280);
    EXPECT_EQ(geometry.origin, (KelRectSubObject{5, 1, 2, 3, 4, 1}));
}

TEST(DataAccessor, GetMaxImageSizeWithoutImagesIsFalseAndZero)
{
    KelDataRoot root;
    MakeNewDocument(root);
    // Starting from 7 proves that the zeros are written by the call, even though it returns false.
    std::int32_t width = 7;
    std::int32_t height = 7;
    EXPECT_FALSE(KelDataAccessor(root).GetMaxImageSize(width, height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

} // namespace
