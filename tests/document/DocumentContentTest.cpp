#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/document/KelDocumentContent.h"
#include "core/document/KelDocumentFile.h"
#include "graphics/KelEventFactory.h"
#include "resources/strings/KelMessages.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

// The program's start registers every maker; a document read without them could hold no block,
// backdrop colour, score event or bitmap/audio event.
TEST(DocumentContent, StartRegistersEveryMaker)
{
    KelModelRegistry registry;
    KelRegisterDocumentContent(registry);
    EXPECT_NE(registry.GetGraphicsBlockMaker(), nullptr);
    EXPECT_NE(registry.GetBackdropColorMaker(), nullptr);
    EXPECT_NE(registry.GetScoreEventMaker(), nullptr);
    for (std::uint32_t type : {0x40002u, 0x40004u, 0x40008u, 0x40010u, 0x40020u, 0x40040u, 0x40080u, 0x40400u, 0x20000u}) {
        SCOPED_TRACE(type);
        EXPECT_NE(KelFindEventMaker(type, registry), nullptr);
    }
    // Every record of the data root and the file that holds them.
    for (std::size_t slot = 0; slot < static_cast<std::size_t>(KelRootPartId::Count); ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_NE(registry.GetRootPartFactory(static_cast<KelRootPartId>(slot)), nullptr);
    }
    EXPECT_NE(registry.GetNativeFileFormat(), nullptr);
}

// A document holding the master and audio tracks the start registers saves and loads back byte-equal.
TEST(DocumentContent, MasterAndAudioTracksRoundTrip)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelMessageRecorder messages;
    KelDataRoot root;
    MakeNewDocument(root);
    for (std::uint32_t type : {kKelTrackTypeMaster, kKelTrackTypeAudio}) {
        KelTrack* track = root.CreateTrack(type, true);
        ASSERT_NE(track, nullptr);
        root.AddTrackTail(track, false);
    }
    KelArchive out;
    root.WriteFile(out, false);

    KelDataRoot copy;
    ASSERT_TRUE(KelLoadDocumentBytes(copy, out.GetBytes().data(), out.GetBytes().size()))
        << testing::PrintToString(messages.Ids());
    EXPECT_EQ(copy.GetTrackCount(), root.GetTrackCount());
    KelArchive again;
    copy.WriteFile(again, false);
    EXPECT_EQ(again.GetBytes(), out.GetBytes());
}
