#include "app/views/KelBufferRotation.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

const wxSize kClient(23, 13);

struct RotationCase {
    const char* name;
    wxRect horizontal;
    wxRect vertical;
    std::vector<wxPoint> moves;
};

// A left band of 5 and a header of 3 that stay, or a whole view that moves sideways; moves past the band
// and back, by single pixels and by more than the band.
const RotationCase kCases[] = {
    {"both bands", {5, 0, 18, 13}, {0, 3, 23, 10}, {{-4, 0}, {0, 3}, {-7, -2}, {19, 0}, {0, -25}, {1, 1}}},
    {"whole width", {0, 0, 23, 13}, {0, 3, 23, 10}, {{-1, 0}, {-22, 0}, {30, 0}, {0, 9}, {0, -1}}},
};

TEST(BufferRotation, MovedContentStaysInItsBufferPixelAndPiecesTileTheClient)
{
    for (const RotationCase& c : kCases) {
        SCOPED_TRACE(c.name);
        KelBufferRotation rotation;
        rotation.SetBands(kClient, c.horizontal, c.vertical);
        ASSERT_TRUE(rotation.IsTurnable());
        for (const wxPoint& move : c.moves) {
            SCOPED_TRACE(testing::Message() << "move " << move.x << "," << move.y);
            std::vector<std::vector<wxPoint>> before(kClient.x, std::vector<wxPoint>(kClient.y));
            for (int x = 0; x < kClient.x; ++x) {
                for (int y = 0; y < kClient.y; ++y) {
                    before[x][y] = rotation.ToBuffer({x, y});
                }
            }
            rotation.Move(move.x, 0);
            rotation.Move(0, move.y);
            std::set<std::pair<int, int>> used;
            for (int x = 0; x < kClient.x; ++x) {
                for (int y = 0; y < kClient.y; ++y) {
                    const wxPoint at = rotation.ToBuffer({x, y});
                    ASSERT_TRUE(wxRect(wxPoint(0, 0), kClient).Contains(at));
                    EXPECT_TRUE(used.insert({at.x, at.y}).second) << "two client pixels in one buffer pixel";
                    // A pixel that moved within its band reads the buffer pixel it was drawn into.
                    const bool inX = c.horizontal.Contains(wxPoint(x, c.horizontal.y));
                    const bool inY = c.vertical.Contains(wxPoint(c.vertical.x, y));
                    const int fromX = inX ? x - move.x : x;
                    const int fromY = inY ? y - move.y : y;
                    const bool stayedInX = !inX || c.horizontal.Contains(wxPoint(fromX, c.horizontal.y));
                    const bool stayedInY = !inY || c.vertical.Contains(wxPoint(c.vertical.x, fromY));
                    if (stayedInX && stayedInY) {
                        EXPECT_EQ(at, before[fromX][fromY]) << "client pixel " << x << "," << y;
                    }
                }
            }
            // The pieces of any rectangle cover it once, each a plain translation of the mapping.
            for (const wxRect& area :
                 {wxRect(wxPoint(0, 0), kClient), wxRect(3, 1, 15, 9), wxRect(20, 11, 3, 2)}) {
                long covered = 0;
                for (const KelBufferRotation::Piece& piece : rotation.Pieces(area)) {
                    EXPECT_TRUE(area.Contains(piece.client));
                    covered += static_cast<long>(piece.client.width) * piece.client.height;
                    for (int x = piece.client.x; x <= piece.client.GetRight(); ++x) {
                        for (int y = piece.client.y; y <= piece.client.GetBottom(); ++y) {
                            const wxPoint offset(x - piece.client.x, y - piece.client.y);
                            ASSERT_EQ(rotation.ToBuffer({x, y}), piece.buffer + offset);
                        }
                    }
                }
                EXPECT_EQ(covered, static_cast<long>(area.width) * area.height);
            }
        }
    }
}

TEST(BufferRotation, NewBandsPutTheBufferBackAndSayWhetherItHadTurned)
{
    KelBufferRotation rotation;
    EXPECT_FALSE(rotation.SetBands(kClient, {5, 0, 18, 13}, {0, 3, 23, 10}));
    EXPECT_FALSE(rotation.SetBands(kClient, {5, 0, 18, 13}, {0, 3, 23, 10}));
    // Unturned, a rectangle across the bands is drawn and copied whole.
    EXPECT_EQ(rotation.Pieces(wxRect(wxPoint(0, 0), kClient)).size(), 1u);
    rotation.Move(-3, 0);
    EXPECT_TRUE(rotation.IsTurned());
    // A taller header reads the buffer's rows differently: what it holds no longer stands where it shows.
    EXPECT_TRUE(rotation.SetBands(kClient, {5, 0, 18, 13}, {0, 4, 23, 9}));
    EXPECT_FALSE(rotation.IsTurned());
    EXPECT_EQ(rotation.ToBuffer({9, 9}), wxPoint(9, 9));
    // A band that does not cross the whole client is never turned.
    rotation.SetBands(kClient, {5, 2, 18, 11}, {0, 4, 23, 9});
    EXPECT_FALSE(rotation.IsTurnable());
}

} // namespace
