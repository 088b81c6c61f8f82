#include "app/views/KelBufferRing.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

const wxSize kClient(23, 13);

struct RingCase {
    const char* name;
    wxRect horizontal;
    wxRect vertical;
    std::size_t regions;
    std::vector<wxPoint> moves;
};

// A left band of 5 and a header of 3 that stay, or a whole view that moves sideways below a header;
// moves past the band and back, by single pixels and by more than the band.
const RingCase kCases[] = {
    {"both bands", {5, 0, 18, 13}, {0, 3, 23, 10}, 4, {{-4, 0}, {0, 3}, {-7, -2}, {19, 0}, {0, -25}, {1, 1}}},
    {"whole width",
     {0, 0, 23, 13},
     {0, 3, 23, 10},
     2,
     {{-1, 0}, {-22, 0}, {30, 0}, {0, 9}, {0, -1}, {-5, 4}}},
    {"whole client", {0, 0, 23, 13}, {0, 0, 23, 13}, 1, {{-1, 0}, {0, -1}, {-40, 0}, {7, -12}, {0, 13}}},
};

struct Mapped {
    int region;
    std::int64_t offset;
    bool operator==(const Mapped&) const = default;
};

Mapped MapOf(const KelBufferRing& ring, const wxPoint& at)
{
    return {ring.RegionAt(at), ring.ToOffset(at)};
}

// Whether a client pixel moves along the axis: it lies in the band on that axis.
bool InBand(const wxRect& band, int value, bool horizontal)
{
    return horizontal ? value >= band.x && value <= band.GetRight()
                      : value >= band.y && value <= band.GetBottom();
}

TEST(BufferRing, MovedContentKeepsItsMemoryAndPiecesAndRunsTileTheClient)
{
    for (const RingCase& c : kCases) {
        SCOPED_TRACE(c.name);
        KelBufferRing ring;
        EXPECT_TRUE(ring.SetBands(kClient, c.horizontal, c.vertical));
        ASSERT_TRUE(ring.IsTurnable());
        EXPECT_EQ(ring.GetRegions().size(), c.regions);
        for (const wxPoint& move : c.moves) {
            SCOPED_TRACE(testing::Message() << "move " << move.x << "," << move.y);
            std::vector<std::vector<Mapped>> before(kClient.x, std::vector<Mapped>(kClient.y));
            for (int x = 0; x < kClient.x; ++x) {
                for (int y = 0; y < kClient.y; ++y) {
                    before[x][y] = MapOf(ring, {x, y});
                }
            }
            ring.Move(move.x, 0);
            ring.Move(0, move.y);
            std::set<std::pair<int, std::int64_t>> used;
            for (int x = 0; x < kClient.x; ++x) {
                for (int y = 0; y < kClient.y; ++y) {
                    const Mapped at = MapOf(ring, {x, y});
                    ASSERT_GE(at.region, 0);
                    const wxRect& area = ring.GetRegions()[static_cast<std::size_t>(at.region)].client;
                    ASSERT_TRUE(at.offset >= 0 && at.offset < 1LL * area.width * area.height);
                    EXPECT_TRUE(used.insert({at.region, at.offset}).second)
                        << "two client pixels in one place";
                    // A pixel that moved within its band reads the memory it was drawn into.
                    const bool inX = InBand(c.horizontal, x, true);
                    const bool inY = InBand(c.vertical, y, false);
                    const int fromX = inX ? x - move.x : x;
                    const int fromY = inY ? y - move.y : y;
                    if ((!inX || InBand(c.horizontal, fromX, true)) &&
                        (!inY || InBand(c.vertical, fromY, false))) {
                        EXPECT_EQ(at, before[fromX][fromY]) << "client pixel " << x << "," << y;
                    }
                }
            }
            for (const wxRect& rect : {wxRect(wxPoint(0, 0), kClient), wxRect(3, 1, 15, 9),
                                       wxRect(20, 11, 3, 2), wxRect(21, 0, 2, 13)}) {
                // The pieces cover the rectangle once, each a plain translation into its region's bitmap.
                long covered = 0;
                for (const KelBufferRing::Piece& piece : ring.Pieces(rect)) {
                    EXPECT_TRUE(rect.Contains(piece.client));
                    covered += static_cast<long>(piece.client.width) * piece.client.height;
                    for (int x = piece.client.x; x <= piece.client.GetRight(); ++x) {
                        for (int y = piece.client.y; y <= piece.client.GetBottom(); ++y) {
                            ASSERT_EQ(ring.RegionAt({x, y}), piece.region);
                            const wxPoint offset(x - piece.client.x, y - piece.client.y);
                            ASSERT_EQ(ring.ToBuffer({x, y}), piece.buffer + offset);
                        }
                    }
                }
                EXPECT_EQ(covered, static_cast<long>(rect.width) * rect.height);
                // The runs likewise, each row of a run one region width on in memory.
                covered = 0;
                for (const KelBufferRing::Run& run : ring.Runs(rect)) {
                    EXPECT_TRUE(rect.Contains(run.client));
                    covered += static_cast<long>(run.client.width) * run.client.height;
                    const std::int64_t width =
                        ring.GetRegions()[static_cast<std::size_t>(run.region)].client.width;
                    for (int x = run.client.x; x <= run.client.GetRight(); ++x) {
                        for (int y = run.client.y; y <= run.client.GetBottom(); ++y) {
                            const std::int64_t expected =
                                run.offset + (y - run.client.y) * width + (x - run.client.x);
                            ASSERT_EQ(MapOf(ring, {x, y}), (Mapped{run.region, expected}));
                        }
                    }
                }
                EXPECT_EQ(covered, static_cast<long>(rect.width) * rect.height);
            }
        }
    }
}

TEST(BufferRing, WholeRegionsAreFewRunsAndStripsFewPieces)
{
    KelBufferRing ring;
    ring.SetBands(kClient, {0, 0, 23, 13}, {0, 3, 23, 10});
    const wxRect all(wxPoint(0, 0), kClient);
    // Unturned, each region is one run and one piece.
    EXPECT_EQ(ring.Runs(all).size(), 2u);
    EXPECT_EQ(ring.Pieces(all).size(), 2u);
    // Turned both ways, the lower region comes out in at most four runs, two of them halves of the row
    // across the end of its memory.
    ring.Move(-7, 0);
    ring.Move(0, -4);
    EXPECT_TRUE(ring.IsTurned());
    EXPECT_LE(ring.Runs(wxRect(0, 3, 23, 10)).size(), 4u);
    EXPECT_LE(ring.Pieces(wxRect(0, 3, 23, 10)).size(), 4u);
}

TEST(BufferRing, NewBandsLayTheRegionsOutAgain)
{
    KelBufferRing ring;
    EXPECT_TRUE(ring.SetBands(kClient, {5, 0, 18, 13}, {0, 3, 23, 10}));
    EXPECT_FALSE(ring.SetBands(kClient, {5, 0, 18, 13}, {0, 3, 23, 10}));
    ring.Move(-3, 0);
    EXPECT_TRUE(ring.IsTurned());
    // A taller header: new regions, nothing turned.
    EXPECT_TRUE(ring.SetBands(kClient, {5, 0, 18, 13}, {0, 4, 23, 9}));
    EXPECT_FALSE(ring.IsTurned());
    EXPECT_EQ(ring.ToBuffer({9, 9}), wxPoint(4, 5));
    // A band that does not cross the whole client is never turned: one region that stays.
    ring.SetBands(kClient, {5, 2, 18, 11}, {0, 4, 23, 9});
    EXPECT_FALSE(ring.IsTurnable());
    ASSERT_EQ(ring.GetRegions().size(), 1u);
    ring.Move(-3, -2);
    EXPECT_FALSE(ring.IsTurned());
}

} // namespace
