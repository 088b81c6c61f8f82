#include "DocumentTestSupport.h"

#include "core/KelArchive.h"
#include "core/KelOwnerLink.h"
#include "core/KelUndoScope.h"
#include "core/document/KelDataAccessorHooks.h"
#include "core/document/KelDocumentFile.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/codec/KelBitmapFile.h"
#include "resources/strings/KelMessages.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::vector<std::uint8_t> Save(const KelDataRoot& root)
{
    KelArchive archive;
    root.WriteFile(archive, false);
    return archive.GetBytes();
}

bool Load(KelDataRoot& root, const std::vector<std::uint8_t>& bytes)
{
    return KelLoadDocumentBytes(root, bytes.data(), bytes.size());
}

KelGraphicsTrack* GraphicsTrackOf(KelDataRoot& root)
{
    return root.GetTrackCount() > 0 ? dynamic_cast<KelGraphicsTrack*>(root.GetTrack(0)) : nullptr;
}

std::unique_ptr<KelBitmapData> MakeBitmap(std::int32_t number)
{
    const KelBitmapFile::Header header{0, 16, 2};
    std::vector<std::uint8_t> raw(header.RawLength(), 0x5A);
    header.WriteTo(raw.data());
    auto bitmap = std::make_unique<KelBitmapData>(number);
    EXPECT_TRUE(bitmap->SetData(raw));
    bitmap->SetFileName("logo");
    return bitmap;
}

// A new document whose graphics track holds a bitmap, a block with a bitmap event of parameter 70 and a
// backdrop colour entry.
KelGraphicsTrack* MakeDocument(KelDataRoot& root)
{
    KelRegisterBitmapEvents();
    MakeNewDocument(root);
    KelGraphicsTrack* track = GraphicsTrackOf(root);
    EXPECT_NE(track, nullptr);
    track->ReserveObjectNumber(5);
    track->AddBitmap(MakeBitmap(5));
    auto* block = new KelGraphicsBlock(&root, track, 1000, 3000);
    auto* event = new KelBitmapEvent(&root, block);
    event->SetBitmapNumber(5, false);
    event->SetParameter(70);
    block->InsertEventSorted(event, false, false);
    track->InsertEntrySorted(block, false);
    auto* backdrop = new KelBackdropColorEvent();
    backdrop->MoveTo(2000, true);
    backdrop->SetColor(KelColor(0x0000FF));
    track->InsertItemSorted(backdrop, false);
    return track;
}

int UseCountOf(const KelGraphicsTrack& track, std::uint8_t number)
{
    KelParamType set;
    track.GetParamType(number, set);
    return set.useCount;
}

// Where the bitmap item's count sits: the first record after the "GTRK" track information whose id is 7
// is found by walking the items of "GTRK".
std::size_t BitmapItemOffset(const std::vector<std::uint8_t>& bytes)
{
    for (std::size_t at = 0; at + 8 <= bytes.size(); ++at) {
        if (std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + 4)) != "GTRK") {
            continue;
        }
        std::size_t item = at + 8;
        while (item + 8 <= bytes.size()) {
            if (U32At(bytes, item) == 7) {
                return item;
            }
            item += 8 + U32At(bytes, item + 4);
        }
    }
    return 0;
}

TEST(GraphicsTrackFile, BlockEventsBackdropAndBitmapComeBackEqual)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    KelGraphicsTrack* track = MakeDocument(root);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(UseCountOf(*track, 70), 1);
    const std::vector<std::uint8_t> bytes = Save(root);
    EXPECT_EQ(bytes.size(), root.GetFileSize(false));

    KelDataRoot copy;
    ASSERT_TRUE(Load(copy, bytes)) << testing::PrintToString(messages.Ids());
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
    EXPECT_TRUE(read->IsObjectNumberUsed(5));
    EXPECT_EQ(read->FindBitmap(6), nullptr);
    EXPECT_EQ(UseCountOf(*read, 70), 1);
    EXPECT_TRUE(messages.Ids().empty());
}

TEST(GraphicsTrackFile, BitmapOutsideTheNumbersIsDroppedAndABrokenOneEndsTheLoad)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    KelGraphicsTrack* track = MakeDocument(root);
    ASSERT_NE(track, nullptr);
    track->AddBitmap(MakeBitmap(300));
    track->AddBitmap(MakeBitmap(-1));
    const std::vector<std::uint8_t> bytes = Save(root);
    {
        KelDataRoot copy;
        ASSERT_TRUE(Load(copy, bytes));
        KelGraphicsTrack* read = GraphicsTrackOf(copy);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->GetBitmaps().size(), 1u);
        EXPECT_EQ(read->GetBitmaps()[0]->GetNumber(), 5);
    }
    // The first bitmap's data no longer in raw form: its record throws and the document does not load.
    std::vector<std::uint8_t> broken = bytes;
    const std::size_t item = BitmapItemOffset(broken);
    ASSERT_NE(item, 0u);
    std::size_t data = item + 12;
    ASSERT_EQ(std::string(broken.begin() + static_cast<std::ptrdiff_t>(data),
                          broken.begin() + static_cast<std::ptrdiff_t>(data + 4)),
              "BMPD");
    // Past the tag, the count and item 0 (the number): item 1's header, then its first byte.
    data += 8 + 12 + 8;
    ASSERT_EQ(U32At(broken, data - 8), 1u);
    broken[data] = 1;
    KelDataRoot copy;
    EXPECT_FALSE(Load(copy, broken));

    // A count no record could fill is refused before anything is made.
    std::vector<std::uint8_t> huge = bytes;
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
    environment.editionDir = dir.Path();
    const std::string path = dir / "grparam.tmp";
    {
        KelDataRoot root(&environment);
        root.ClearContents();
        root.GetAccessorHooks().EnsureGraphicsTrack(root);
        KelGraphicsTrack* track = GraphicsTrackOf(root);
        ASSERT_NE(track, nullptr);
        KelGraphicsTrackInfo info = track->GetTrackInfo();
        info.timebaseCode = 3;
        info.areaWidth = 200;
        track->SetTrackInfo(info);

        // Not while a document is being opened.
        const std::uint32_t old = track->SetCurrentContext(kKelContextOpening);
        root.RemoveTrack(track, false);
        root.SetCurrentContext(old);
        EXPECT_FALSE(std::filesystem::exists(path));

        root.GetAccessorHooks().EnsureGraphicsTrack(root);
        track = GraphicsTrackOf(root);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->GetTimebase(), 24);
        track->SetTrackInfo(info);
        root.RemoveTrack(track, false);
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    KelDataRoot root(&environment);
    KelGraphicsTrack made(&root);
    EXPECT_EQ(made.GetTimebase(), 3);
    EXPECT_EQ(made.GetTrackInfo().areaWidth, 200);

    // A short template keeps what was read before the cut.
    const std::vector<std::uint8_t> whole = KelArchive::LoadFile(path).GetBytes();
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
        KelUndoScope step(root, 0);
        ASSERT_TRUE(track->DeleteEntryAt(0, true));
    }
    EXPECT_EQ(track->GetEntryCount(), 0);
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
    EXPECT_TRUE(track->SetStartDelay(500));
    EXPECT_EQ(track->GetEntryAt(0)->GetStartTime(), 1500u);
    EXPECT_EQ(track->GetFirstItem()->GetTime(), 2500u);
    EXPECT_TRUE(track->SetStartDelay(500));
    EXPECT_EQ(track->GetFirstItem()->GetTime(), 2500u);
    EXPECT_GE(track->GetEndTime(), 2500u);
}

} // namespace
