#include "DocumentTestSupport.h"

#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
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

} // namespace
