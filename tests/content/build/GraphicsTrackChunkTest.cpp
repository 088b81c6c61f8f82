/*
 * Builds the graphics track chunk from a document's track and takes the bytes apart again to see
 * which parts were written. Build wraps the call and gathers result, error text and chunk, and
 * Chunks splits a body into its parts by identifier; nested containers are opened by calling
 * Chunks again on a part. The tests start from the document of MakeDocument and change one thing,
 * such as the events, the character code or the time base, before building. The edition is given
 * twice, to KelEditionScope and to the build settings, and the tests that set both use the same
 * value.
 */
#include "GraphicsDocumentSupport.h"

#include "content/builder/QuorGraphicsTrackChunk.h"
#include "core/KelEdition.h"
#include "resources/strings/KelStrings.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The chunks of a body by identifier (the fourth byte kept as it is).
std::map<std::string, Bytes> Chunks(const Bytes& body, std::size_t from = 0)
{
    // If an identifier occurs twice the later chunk replaces the earlier one, so the map shows
    // presence and content but not order or count.
    std::map<std::string, Bytes> out;
    std::size_t pos = from;
    // A chunk needs at least 8 bytes, four of identifier and four of size. Fewer left over end the
    // loop, and the check on pos below then reports them as a body that the chunks do not fill
    // exactly.
    while (pos + 8 <= body.size()) {
        const std::uint32_t size = QuorReadU32(&body[pos + 4]);
        EXPECT_LE(pos + 8 + size, body.size());
        out[std::string(body.begin() + static_cast<long>(pos), body.begin() + static_cast<long>(pos) + 4)] =
            Bytes(body.begin() + static_cast<long>(pos) + 8, body.begin() + static_cast<long>(pos + 8 + size));
        pos += 8 + size;
    }
    EXPECT_EQ(pos, body.size());
    return out;
}

struct Built {
    bool ok = false;
    std::string error;
    Bytes chunk;
};

// The settings are taken by value, so the error text written into this copy has to be passed back
// through the result.
Built Build(const KelGraphicsTrack& track, QuorGraphicsTrackBuild build)
{
    QuorChunkList slot;
    Built out;
    out.ok = BuildGraphicsTrackChunk(track, build, slot);
    out.error = build.error;
    // A refused build can leave the list empty; chunk then stays empty, which the edition test
    // checks.
    if (!slot.empty()) {
        out.chunk = slot.front();
    }
    return out;
}

// The array reference of size 4 accepts a literal of three letters and its terminator. Id("Gbm",
// 5) gives the letters followed by a byte of value 5, not the digit, which is how Chunks keeps its
// keys.
std::string Id(const char (&prefix)[4], std::uint8_t n)
{
    return std::string(prefix) + static_cast<char>(n);
}

TEST(GraphicsTrackChunk, DocumentTrackGivesHeaderSetupSequencesAndImages)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelDataRoot root;
    KelGraphicsTrack* track = MakeDocument(root);
    ASSERT_NE(track, nullptr);
    QuorGraphicsTrackBuild build;
    build.edition = kKelEditionGeneric;
    const Built built = Build(*track, build);
    ASSERT_TRUE(built.ok) << built.error;
    // 14 is the 8-byte chunk header plus the six fixed bytes of the track header, which have to
    // exist before body[5] is read.
    ASSERT_GE(built.chunk.size(), 14u);
    EXPECT_EQ(std::string(built.chunk.begin(), built.chunk.begin() + 3), "GTR");
    EXPECT_EQ(built.chunk[3], track->GetTrackNumber());
    const Bytes body(built.chunk.begin() + 8, built.chunk.end());
    // The sixth byte holds the length of the options that follow the fixed part, so the first
    // inner chunk starts after both.
    const std::size_t headerSize = 6 + body[5];
    const auto chunks = Chunks(body, headerSize);
    ASSERT_TRUE(chunks.count("Gtsu"));
    const auto setup = Chunks(chunks.at("Gtsu"));
    ASSERT_TRUE(setup.count("Gdpd"));
    // Parameter 70 is used by the event: the default record and its own.
    EXPECT_EQ(setup.at("Gdpd").size(), 60u);
    // Records are 30 bytes long, so the second begins at offset 30 with its length byte, and
    // offset 31 holds its parameter number.
    EXPECT_EQ(setup.at("Gdpd")[31], 70);
    ASSERT_TRUE(chunks.count("Gimd"));
    const auto images = Chunks(chunks.at("Gimd"));
    EXPECT_TRUE(images.count(Id("Gbm", 5)));
    EXPECT_FALSE(chunks.count("Gftd"));
    EXPECT_TRUE(chunks.count(Id("Gsq", 0))) << "the blue backdrop at 2000 ms";
    EXPECT_TRUE(build.sequenceFlag);
}

TEST(GraphicsTrackChunk, RegisteredBitmapNoEventShowsIsLeftOut)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelDataRoot root;
    KelGraphicsTrack* track = MakeDocument(root);
    ASSERT_NE(track, nullptr);
    track->ReserveObjectNumber(9);
    track->AddBitmap(MakeBitmap(9));
    auto* block = dynamic_cast<KelBlock*>(track->GetEntryAt(0));
    ASSERT_NE(block, nullptr);
    // With the event gone, neither the document's own bitmap nor number 9 is shown, so the image
    // container is expected to be missing altogether rather than empty.
    ASSERT_TRUE(block->DeleteEventAtIndex(0, false));
    QuorGraphicsTrackBuild build;
    build.edition = kKelEditionGeneric;
    const Built built = Build(*track, build);
    ASSERT_TRUE(built.ok) << built.error;
    const Bytes body(built.chunk.begin() + 8, built.chunk.end());
    const auto chunks = Chunks(body, 6 + body[5]);
    EXPECT_FALSE(chunks.count("Gimd"));
}

TEST(GraphicsTrackChunk, CodeTypesByEdition)
{
    struct Case {
        std::int32_t edition;
        std::int32_t code;
        bool builds;
    };
    // The same code can pass in one edition and fail in another: 0x23 builds for three editions
    // here and is refused for two, so neither value decides alone.
    const Case cases[] = {
        {kKelEditionPellinor, 0x23, true},  {kKelEditionGeneric, 0x23, true}, {kKelEditionChinese, 0x23, true},
        {kKelEditionArvo, 0x23, false},     {kKelEditionKorean, 0x23, false}, {kKelEditionGeneric, 0x21, false},
        {kKelEditionPellinor, 0x25, false}, {kKelEditionArvo, 0x80, true},    {kKelEditionKorean, 2, true},
    };
    for (const Case& c : cases) {
        KelEditionScope edition(c.edition);
        KelDataRoot root;
        KelGraphicsTrack* track = MakeDocument(root);
        ASSERT_NE(track, nullptr);
        KelGraphicsTrackInfo info = track->GetTrackInfo();
        info.characterCode = c.code;
        // The info was changed in a local copy, so it has to be set back on the track before the
        // build can see it.
        track->SetTrackInfo(info);
        QuorGraphicsTrackBuild build;
        build.edition = c.edition;
        const Built built = Build(*track, build);
        EXPECT_EQ(built.ok, c.builds) << c.edition << " " << c.code;
        if (!c.builds) {
            EXPECT_EQ(built.error, KelLoadString(25045));
            // A refusal must leave no partial chunk as well as giving the error text.
            EXPECT_TRUE(built.chunk.empty());
        }
    }
}

TEST(GraphicsTrackChunk, OverrideCodeTypeReachesTheHeader)
{
    KelEditionScope edition(kKelEditionPellinor);
    KelDataRoot root;
    KelGraphicsTrack* track = MakeDocument(root);
    ASSERT_NE(track, nullptr);
    KelGraphicsTrackInfo info = track->GetTrackInfo();
    info.characterCode = 0x80;
    track->SetTrackInfo(info);
    QuorGraphicsTrackBuild build;
    build.edition = kKelEditionPellinor;
    build.overrideCodeType = 35;
    const Built built = Build(*track, build);
    ASSERT_TRUE(built.ok) << built.error;
    // The 8 skips the chunk header and the 2 reaches the character code, the third byte of the
    // track header. 35 is 0x23, a code the table above accepts for this edition.
    EXPECT_EQ(built.chunk[8 + 2], 35);
    EXPECT_EQ(track->GetTrackInfo().characterCode, 0x80) << "the document keeps its own";
}

TEST(GraphicsTrackChunk, TimeBaseOutsideTheTableRefuses)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelDataRoot root;
    KelGraphicsTrack* track = MakeDocument(root);
    ASSERT_NE(track, nullptr);
    KelGraphicsTrackInfo info = track->GetTrackInfo();
    // 7 lies in the gap of the time base table, whose codes run from 0 to 3 and from 16 to 24.
    info.timebaseCode = 7;
    track->SetTrackInfo(info);
    const Built built = Build(*track, QuorGraphicsTrackBuild{});
    EXPECT_FALSE(built.ok);
    EXPECT_NE(built.error.find("time base"), std::string::npos);
}

} // namespace
