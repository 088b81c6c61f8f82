#include "DocumentTestSupport.h"

#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelTaggedRecord.h"
#include "core/KelTrack.h"
#include "core/document/KelDocumentFile.h"
#include "resources/strings/KelMessages.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// A document whose graphics track's "TRCK" names another code used to load, and then saved a file that
// did not load again (or, for the AAC code, lost the track).
TEST(TrackTypeCode, GraphicsTrackRecordOfAnotherCodeIsRefused)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelDataRoot root;
    MakeNewDocument(root);
    KelArchive saved;
    root.WriteFile(saved, false);
    const std::vector<std::uint8_t> good = saved.GetBytes();
    const std::string tag = "TRCK";
    const auto found = std::search(good.begin(), good.end(), tag.begin(), tag.end());
    ASSERT_NE(found, good.end());
    // Past the tag, the item count and item 0's id and size.
    const std::size_t codeAt = static_cast<std::size_t>(found - good.begin()) + 16;
    ASSERT_EQ(U32At(good, codeAt), kKelTrackTypeGraphics);

    const struct {
        std::uint32_t code;
        bool loads;
    } cases[] = {
        {kKelTrackTypeGraphics, true}, {0, false},
        {kKelTrackTypeScore, false},   {kKelTrackTypeAac, false},
        {0x40001, false},              {kKelTrackTypeUnknown | 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<std::uint8_t> bytes = good;
        PutU32At(bytes, codeAt, c.code);
        KelMessageRecorder messages;
        KelDataRoot copy;
        ASSERT_EQ(KelLoadDocumentBytes(copy, bytes.data(), bytes.size()), c.loads);
        if (!c.loads) {
            EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25010}));
            continue;
        }
        KelArchive again;
        copy.WriteFile(again, false);
        EXPECT_EQ(again.GetBytes(), good);
    }
}

// A document of 92 bytes: a graphics track whose one block record names another code than its list
// entry. It used to end the load as the block joined its track, with no message at all.
std::vector<std::uint8_t> DocumentWithBlockCode(std::uint32_t code)
{
    KelArchive tracks;
    tracks.WriteU32(1);
    tracks.WriteU32(kKelTrackTypeGraphics);
    KelWriteRecordHeader(tracks, "TRCK", 1);
    KelWriteItemHeader(tracks, 3, 4 + 12 + 28 + 8);
    tracks.WriteU32(1);
    tracks.WriteU32(kKelTrackTypeGraphics); // the entry's kind, start and length
    tracks.WriteU32(0);
    tracks.WriteU32(1000);
    KelWriteRecordHeader(tracks, "BLCK", 2);
    KelWriteItemU32(tracks, 0, code);
    KelWriteItemHeader(tracks, 3, 0); // an empty name
    KelWriteRecordHeader(tracks, "GBLK", 0);
    KelArchive file;
    KelWriteRecordHeader(file, "VOSK", 1);
    KelWriteItemBytes(file, 4, tracks.GetBytes());
    return file.GetBytes();
}

TEST(TrackTypeCode, BlockRecordOfAnotherCodeEndsTheLoadWithTheFormatMessage)
{
    KelEditionScope edition(kKelEditionGeneric);
    for (const std::uint32_t code : {0u, kKelTrackTypeScore, 0x40001u, kKelTrackTypeUnknown}) {
        SCOPED_TRACE(code);
        const std::vector<std::uint8_t> bytes = DocumentWithBlockCode(code);
        ASSERT_EQ(bytes.size(), 92u);
        KelMessageRecorder messages;
        KelDataRoot root;
        EXPECT_FALSE(KelLoadDocumentBytes(root, bytes.data(), bytes.size()));
        EXPECT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25010}));
    }
}

} // namespace
