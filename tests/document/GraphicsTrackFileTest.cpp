/*
 * Builds small graphics-track documents in memory, saves them to byte vectors and compares what
 * comes back after loading, undo, redo or deliberate damage. Comparing whole byte vectors also
 * covers fields that have no assertion of their own. Some tests patch saved bytes at offsets
 * counted from the record layout: an 8-byte header of tag and item count, then items made of id,
 * size and data. The edition scope and the message recorder are set up ahead of the document, so
 * messages shown during the work can be compared by number.
 */
#include "GraphicsDocumentSupport.h"

#include "core/KelOwnerLink.h"
#include "core/KelUndoScope.h"
#include "core/accessor/KelDataAccessor.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "resources/strings/KelMessages.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

TEST(GraphicsTrackFile, BlockEventsBackdropAndBitmapComeBackEqual)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    KelGraphicsTrack* track = MakeDocument(root);
    ASSERT_NE(track, nullptr);
    // Number 70 is a parameter set used by the event in the block. A use count stored in a file is
    // not taken on reading, so the 1 expected of the loaded track further down has to come from
    // loading that event.
    EXPECT_EQ(UseCountOf(*track, 70), 1);
    const std::vector<std::uint8_t> bytes = Save(root);
    // GetFileSize must agree with what is really written; a field added to the writer alone would
    // break this.
    EXPECT_EQ(bytes.size(), root.GetFileSize(false));

    KelDataRoot copy;
    ASSERT_TRUE(Load(copy, bytes)) << testing::PrintToString(messages.Ids());
    // Saving the loaded copy again must give the same bytes, which catches anything lost or
    // changed that the checks below do not name.
    EXPECT_EQ(Save(copy), bytes);
    KelGraphicsTrack* read = GraphicsTrackOf(copy);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetEntryCount(), 1);
    auto* block = dynamic_cast<KelGraphicsBlock*>(read->GetEntryAt(0));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetStartTime(), 1000u);
    ASSERT_EQ(block->GetEventCount(), 1);
    ASSERT_EQ(read->GetItemCount(), 1);
    EXPECT_EQ(read->GetFirstItem()->GetTime(), 2000u);
    const KelBitmapData* bitmap = read->FindBitmap(5);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetBytes(), track->FindBitmap(5)->GetBytes());
    EXPECT_EQ(bitmap->GetFileName(), "logo");
    // Loading a bitmap also reserves its object number. Without that, AllocObjectNumber could
    // later give 5 to a second object.
    EXPECT_TRUE(read->IsObjectNumberUsed(5));
    EXPECT_EQ(read->FindBitmap(6), nullptr);
    EXPECT_EQ(UseCountOf(*read, 70), 1);
    EXPECT_TRUE(messages.Ids().empty());
}

TEST(GraphicsTrackFile, ACorrectedBannerTimeIsShownLastByTheLoaderOrLeftToTheOpenCommand)
{
    // A stored time of 50 is corrected on loading and earns message 25049; 100 is accepted as it
    // stands and stays silent.
    const struct {
        std::uint32_t stored;
        bool warned;
    } cases[] = {{50, true}, {100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        KelEditionScope edition(kKelEditionGeneric);
        KelMessageRecorder messages;
        KelDataRoot root;
        ASSERT_NE(MakeDocument(root), nullptr);
        auto* block = dynamic_cast<KelGraphicsBlock*>(GraphicsTrackOf(root)->GetEntryAt(0));
        ASSERT_NE(block, nullptr);
        auto* event = dynamic_cast<KelDisplayObject*>(block->GetEventAt(0));
        ASSERT_NE(event, nullptr);
        KelBannerRecord banner;
        banner.time = c.stored;
        event->SetBannerRecord(banner);
        // The uncorrected time goes into the file, so the correction seen below is the work of the
        // loader and not of SetBannerRecord or the writer.
        const std::vector<std::uint8_t> bytes = Save(root);
        const std::vector<std::uint32_t> warning =
            c.warned ? std::vector<std::uint32_t>{25049} : std::vector<std::uint32_t>{};

        KelDataRoot copy;
        ASSERT_TRUE(Load(copy, bytes));
        EXPECT_EQ(messages.Ids(), warning);

        // The first load has shown its warning by now. Clearing the recorder makes the silence of
        // the second load visible.
        messages.Clear();
        KelLoadReport end;
        // With a report passed in, the loader shows nothing and only notes the correction there.
        // The caller then decides when to show it, through KelShowBannerCorrection, which answers
        // whether there was anything to show.
        ASSERT_TRUE(KelLoadDocumentBytes(copy, bytes.data(), bytes.size(), &end));
        EXPECT_TRUE(messages.Ids().empty());
        EXPECT_EQ(end.IsBannerCorrected(), c.warned);
        EXPECT_EQ(KelShowBannerCorrection(end), c.warned);
        EXPECT_EQ(messages.Ids(), warning);
    }
}

TEST(GraphicsTrackFile, BitmapOutsideTheNumbersIsDroppedAndABrokenOneEndsTheLoad)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    KelGraphicsTrack* track = MakeDocument(root);
    ASSERT_NE(track, nullptr);
    // Object numbers run from 0 to 255. AddBitmap takes 300 and -1 all the same and both reach the
    // file, so it is the loader that has to drop them and keep only number 5.
    track->AddBitmap(MakeBitmap(300));
    track->AddBitmap(MakeBitmap(-1));
    const std::vector<std::uint8_t> bytes = Save(root);
    {
        KelDataRoot copy;
        ASSERT_TRUE(Load(copy, bytes));
        KelGraphicsTrack* read = GraphicsTrackOf(copy);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->GetBitmapList().size(), 1u);
        EXPECT_EQ(read->GetBitmapList()[0]->GetNumber(), 5);
    }
    // The first bitmap's data no longer in raw form: its record throws and the document does not load.
    std::vector<std::uint8_t> broken = bytes;
    // Item 7 of the graphics track is its bitmap list. The helper answers 0 when the item is
    // absent, hence the check before the offset is used.
    const std::size_t item = GraphicsTrackItemOffset(broken, 7);
    ASSERT_NE(item, 0u);
    // Twelve bytes lead to the first bitmap record: 4 for the item's id, 4 for its size and 4 for
    // the number of bitmaps.
    std::size_t data = item + 12;
    ASSERT_EQ(std::string(broken.begin() + static_cast<std::ptrdiff_t>(data),
                          broken.begin() + static_cast<std::ptrdiff_t>(data + 4)),
              "BMPD");
    // Past the tag, the count and item 0 (the number): item 1's header, then its first byte.
    data += 8 + 12 + 8;
    // An item header starts with its id, so finding 1 here proves the sum above. If the layout
    // changes, the test stops here instead of damaging some other byte and failing to load for the
    // wrong reason.
    ASSERT_EQ(U32At(broken, data - 8), 1u);
    broken[data] = 1;
    KelDataRoot copy;
    EXPECT_FALSE(Load(copy, broken));

    // A count no record could fill is refused before anything is made.
    std::vector<std::uint8_t> huge = bytes;
    // The count sits right behind the item's 8-byte header. 0x10000000 is over 268 million
    // bitmaps, far more than the remaining bytes could hold.
    PutU32At(huge, item + 8, 0x10000000);
    KelDataRoot other;
    EXPECT_FALSE(Load(other, huge));
}

TEST(GraphicsTrackFile, TemplateIsWrittenOnRemovalAndReadByTheNextTrack)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelTempDir dir;
    MemoryEnvironment environment;
    // The template is written to and read from the edition directory, so a temporary one keeps the
    // test away from real files and sure to start without a template.
    environment.editionDir = dir.Path();
    const std::string path = dir / "grparam.tmp";
    {
        KelDataRoot root(&environment);
        root.ClearContents();
        KelDataAccessor(root).EnsureGraphicsTrack();
        KelGraphicsTrack* track = GraphicsTrackOf(root);
        ASSERT_NE(track, nullptr);
        KelGraphicsTrackInfo info = track->GetTrackInfo();
        // Both values differ from those of a new track, 24 and 120, so a track that shows them
        // must have read the template.
        info.timebaseCode = 3;
        info.areaWidth = 200;
        track->SetTrackInfo(info);

        // Not while a document is being opened.
        const std::uint32_t old = track->SetCurrentContext(kKelContextOpening);
        // The track pointer is not used again after the removal, so the old context is put back
        // through the root.
        root.RemoveTrack(track, false);
        root.SetCurrentContext(old);
        EXPECT_FALSE(std::filesystem::exists(path));

        KelDataAccessor(root).EnsureGraphicsTrack();
        track = GraphicsTrackOf(root);
        ASSERT_NE(track, nullptr);
        // The removal above wrote no file, so this track starts with the usual 24 although the
        // removed one had 3.
        EXPECT_EQ(track->GetTimebase(), 24);
        track->SetTrackInfo(info);
        root.RemoveTrack(track, false);
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    KelDataRoot root(&environment);
    // Constructing a track is enough to read the template; no document is loaded or cleared here.
    KelGraphicsTrack made(&root);
    EXPECT_EQ(made.GetTimebase(), 3);
    EXPECT_EQ(made.GetTrackInfo().areaWidth, 200);

    // A short template keeps what was read before the cut.
    const std::vector<std::uint8_t> whole = KelArchive::LoadFile(path).GetBytes();
    // The first 60 bytes reach past the timebase but not to the area width. The timebase therefore
    // stays 3, while the width falls back to 120 instead of 200.
    KelTempDir::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(whole.data()), 60));
    KelGraphicsTrack cut(&root);
    EXPECT_EQ(cut.GetTimebase(), 3);
    EXPECT_EQ(cut.GetTrackInfo().areaWidth, 120);
}

TEST(GraphicsTrackFile, DeletingABlockComesBackWithUndoAndGoesAgainWithRedo)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    KelGraphicsTrack* track = MakeDocument(root);
    ASSERT_NE(track, nullptr);
    const std::vector<std::uint8_t> before = Save(root);
    {
        // The inner block ends the undo step before Undo is called; the deletion has to be a
        // finished step to be taken back.
        KelUndoScope step(root, 0);
        ASSERT_TRUE(track->DeleteEntryAt(0, true));
    }
    EXPECT_EQ(track->GetEntryCount(), 0);
    // Deleting the block gives back the parameter use of its event. Undo has to take that use
    // again and redo release it once more, or the count would drift from the events present.
    EXPECT_EQ(UseCountOf(*track, 70), 0);
    const std::vector<std::uint8_t> after = Save(root);

    root.Undo();
    EXPECT_EQ(Save(root), before);
    EXPECT_EQ(UseCountOf(*track, 70), 1);
    root.Redo();
    EXPECT_EQ(Save(root), after);
    EXPECT_EQ(UseCountOf(*track, 70), 0);
    EXPECT_TRUE(messages.Ids().empty());
}

TEST(GraphicsTrackFile, StartDelayMovesTheBlockAndTheEntry)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    KelGraphicsTrack* track = MakeDocument(root);
    ASSERT_NE(track, nullptr);
    // The delay is added to the times: the block goes from 1000 to 1500 and the backdrop entry
    // from 2000 to 2500.
    EXPECT_TRUE(track->SetStartDelay(500));
    EXPECT_EQ(track->GetEntryAt(0)->GetStartTime(), 1500u);
    EXPECT_EQ(track->GetFirstItem()->GetTime(), 2500u);
    // Setting the same delay again succeeds but moves nothing. What counts is the difference from
    // the present delay; adding 500 each time would put the entry at 3000.
    EXPECT_TRUE(track->SetStartDelay(500));
    EXPECT_EQ(track->GetFirstItem()->GetTime(), 2500u);
    EXPECT_GE(track->GetEndTime(), 2500u);
}

// A track's record as files of versions 1 and 2 hold it: "TRCK" without its item list (item 4).
std::vector<std::uint8_t> WithoutItemList(const std::vector<std::uint8_t>& track)
{
    // The first 8 bytes are the tag and the item count. The count is copied as it is and put right
    // after the loop.
    std::vector<std::uint8_t> out(track.begin(), track.begin() + 8);
    const std::uint32_t count = U32At(track, 4);
    std::size_t at = 8;
    for (std::uint32_t i = 0; i < count; ++i) {
        // An item takes 8 bytes of header plus the size given in its second word, so items can be
        // stepped over without knowing what they hold.
        const std::size_t next = at + 8 + U32At(track, at + 4);
        if (U32At(track, at) != 4) {
            out.insert(out.end(), track.begin() + static_cast<std::ptrdiff_t>(at),
                       track.begin() + static_cast<std::ptrdiff_t>(next));
        }
        at = next;
    }
    // One item fewer is left, and a reader going by the old count would take the bytes behind the
    // record for an item. The given track must hold item 4 exactly once for this to be right.
    PutU32At(out, 4, count - 1);
    // The graphics part of the track follows the base record and is kept unchanged.
    out.insert(out.end(), track.begin() + static_cast<std::ptrdiff_t>(at), track.end());
    return out;
}

TEST(GraphicsTrackFile, OldFileBlockColourBecomesABackdropEntry)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    KelGraphicsTrack* track = MakeDocument(root);
    ASSERT_NE(track, nullptr);
    // With the document's own backdrop entry gone, the single entry found after reading can only
    // stem from the block's colour.
    track->DeleteAllItems();
    KelArchive written;
    track->Write(written);
    std::vector<std::uint8_t> bytes = WithoutItemList(written.GetBytes());
    // The block still carried its own colour: red.
    static const char kTag[] = "GBLK";
    // The end pointer kTag + 4 leaves out the terminating zero, which the file does not have
    // behind the tag.
    const auto block = std::search(bytes.begin(), bytes.end(), kTag, kTag + 4);
    ASSERT_NE(block, bytes.end());
    // Sixteen bytes from the tag lie the contents of the block's first item: 4 for the tag, 4 for
    // the count and 8 for the item header.
    const std::size_t colour = static_cast<std::size_t>(block - bytes.begin()) + 16;
    ASSERT_EQ(U32At(bytes, colour), 0xFFFFFFu);
    PutU32At(bytes, colour, 0x0000FF);

    // Version 2 makes the reader turn the block colour into an entry at the block's start, 1000.
    root.SetFileVersion(2);
    KelGraphicsTrack read(&root);
    KelArchive archive(bytes);
    ASSERT_TRUE(read.Read(archive)) << testing::PrintToString(messages.Ids());
    ASSERT_EQ(read.GetItemCount(), 1);
    const auto* entry = dynamic_cast<const KelBackdropColorEvent*>(read.GetFirstItem());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetTime(), 1000u);
    EXPECT_EQ(entry->GetColor(), KelColor(0x0000FF));
}

// Event clipboard data holding one event.
std::vector<std::uint8_t> EventData(const KelEvent& event)
{
    KelArchive archive;
    archive.WriteU32(0);
    archive.WriteU32(0);
    archive.WriteU32(1);
    archive.WriteU32(event.GetTypeCode());
    event.Write(archive);
    return archive.GetBytes();
}

TEST(GraphicsTrackFile, EveryOperatorCommandComesBackWithUndoAndGoesAgainWithRedo)
{
    using Command = std::function<void(KelGraphicsTrack&, KelDataRoot&)>;
    // For operator calls that leave the undo step to their caller. Creating a block, moving a
    // colour and dropping events are called without it, and each can still be undone by a single
    // Undo.
    const auto inStep = [](KelDataRoot& root, const std::function<void()>& change) {
        KelUndoScope step(root, 25028);
        change();
    };
    const struct {
        const char* name;
        Command command;
    } commands[] = {
        {"create block",
         [](KelGraphicsTrack& track, KelDataRoot&) {
             EXPECT_NE(KelGraphicsEventOperator(track, nullptr).CreateBlockAt(5050), nullptr);
         }},
        {"insert backdrop colour",
         [&](KelGraphicsTrack& track, KelDataRoot& root) {
             inStep(root, [&] {
                 auto entry = std::make_unique<KelBackdropColorEvent>(KelColor(0x00FF00));
                 entry->MoveTo(2500, true);
                 EXPECT_TRUE(KelGraphicsEventOperator(track, nullptr).InsertTrackItem(entry.get(), true));
                 // The track owns the entry once it is inserted, so the unique_ptr has to let go
                 // or the entry would be deleted twice.
                 entry.release();
             });
         }},
        {"delete backdrop colour",
         [&](KelGraphicsTrack& track, KelDataRoot& root) {
             inStep(root, [&] {
                 KelGraphicsEventOperator op(track, nullptr);
                 op.DeleteBackdropColor(op.FindBackdropColorAt(2000));
             });
         }},
        {"remove every backdrop colour",
         [&](KelGraphicsTrack& track, KelDataRoot& root) {
             inStep(root, [&] { KelGraphicsEventOperator(track, nullptr).RemoveAllBackdropColors(); });
         }},
        {"move backdrop colour",
         [](KelGraphicsTrack& track, KelDataRoot&) {
             KelGraphicsEventOperator op(track, nullptr);
             op.MoveBackdropColor(*op.FindBackdropColorAt(2000), 4500);
         }},
        {"drop an event",
         [](KelGraphicsTrack& track, KelDataRoot& root) {
             auto* first = dynamic_cast<KelBlock*>(track.GetEntryAt(0));
             ASSERT_NE(first, nullptr);
             const std::vector<std::uint8_t> data = EventData(*first->GetEventAt(0));
             // The document made by MakeDocument has one block. Index 1 is the block that the loop
             // below adds at 6000, so these commands depend on that setup.
             auto* second = dynamic_cast<KelBlock*>(track.GetEntryAt(1));
             std::vector<KelEvent*> inserted;
             KelGraphicsEventOperator(track, nullptr).DropEvents({400}, second, nullptr, data, &inserted);
             EXPECT_EQ(inserted.size(), 1u);
             (void)root;
         }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        KelEditionScope edition(kKelEditionGeneric);
        KelMessageRecorder messages;
        KelDataRoot root;
        KelGraphicsTrack* track = MakeDocument(root);
        ASSERT_NE(track, nullptr);
        // A second block and a second colour entry give the commands more to work on: removing
        // every colour takes out two entries, and the move from 2000 to 4500 stays ahead of the
        // one at 7000.
        track->InsertEntrySorted(new KelGraphicsBlock(&root, track, 6000, 3000), false);
        auto* late = new KelBackdropColorEvent(KelColor(0xFF0000));
        late->MoveTo(7000, true);
        track->InsertItemSorted(late, false);

        // The block counter only counts up (names stay unique), so it is left out of the comparison.
        const auto saved = [&root] { return WithoutRecord(Save(root), 5); };
        const std::vector<std::uint8_t> before = saved();
        {
            // The starting document has to survive saving and loading by itself, so a difference
            // found later is due to the command and not to the format.
            KelDataRoot loaded;
            ASSERT_TRUE(Load(loaded, Save(root)));
            EXPECT_EQ(WithoutRecord(Save(loaded), 5), before);
        }
        c.command(*track, root);
        const std::vector<std::uint8_t> after = saved();
        // Without a real change, the comparisons after Undo and Redo would pass for a command that
        // did nothing.
        EXPECT_NE(after, before);
        root.Undo();
        EXPECT_EQ(saved(), before);
        root.Redo();
        EXPECT_EQ(saved(), after);
        EXPECT_TRUE(messages.Ids().empty()) << testing::PrintToString(messages.Ids());
    }
}

} // namespace
