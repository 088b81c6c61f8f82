// A built document played through the player and the real stand-in: what the screen holds at chosen
// times, reached by seeking with preparation.
#include "PlayerHarness.h"

using namespace playertest;

namespace {

struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1; // inclusive
};

Box BoxOf(const std::vector<std::pair<int, int>>& pixels)
{
    Box b;
    for (const auto& [x, y] : pixels) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
    }
    return b;
}

} // namespace

TEST_F(PlayerFixture, SeekingShowsTheBackdropTheTextAndTheImageOnlyInTheirLifetimes)
{
    const PlayedDocument doc = MakePlayedDocument(root);
    ASSERT_TRUE(Attach());
    // The text's cells from its place: two characters of at most the default font's cell each.
    const KelDisplayFontEntry& font = player->GetScreen()->GetFontTable().entries[0];
    const KelRect textRect{10, 10, 10 + 2 * font.width, 10 + font.height};
    const KelDisplayConfig::Size area = player->GetScreen()->GetSize();
    const int all = area.width * area.height;

    struct Case {
        std::int32_t at;
        bool text;
        bool image;
    };
    const Case cases[] = {{200, false, false},  {700, true, false},  {1200, true, true},
                          {1700, false, true},  {1900, false, true}, {2100, false, false},
                          {2500, false, false}, {2800, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        ASSERT_TRUE(player->SeekTo(c.at, true)) << ::testing::PrintToString(messages.Ids());
        EXPECT_EQ(player->GetStatus(), 3);
        // The frame at the position comes from the library's thread, the image once it is decoded.
        ASSERT_TRUE(Eventually([&] {
            const std::size_t image = PixelsOf(kImageColor).size();
            const bool textShown = !PixelsOf(kTextColor).empty();
            return textShown == c.text && image == (c.image ? std::size_t(kImageW * kImageH) : 0u) &&
                   PixelsOf(kBackdrop).size() > 0;
        })) << "text pixels "
            << PixelsOf(kTextColor).size() << ", image pixels " << PixelsOf(kImageColor).size();
        if (c.image) {
            const Box b = BoxOf(PixelsOf(kImageColor));
            EXPECT_EQ(b.left, kImageX);
            EXPECT_EQ(b.top, kImageY);
            EXPECT_EQ(b.right, kImageX + kImageW - 1);
            EXPECT_EQ(b.bottom, kImageY + kImageH - 1);
        }
        for (const auto& [x, y] : PixelsOf(kTextColor)) {
            EXPECT_TRUE(x >= textRect.left && x < textRect.right && y >= textRect.top && y < textRect.bottom)
                << x << ", " << y << " outside the text's rectangle";
        }
        EXPECT_EQ(!PixelsOf(kLastColor).empty(), c.at >= 2600);
        if (!c.text && !c.image && c.at < 2600) {
            EXPECT_EQ(PixelsOf(kBackdrop).size(), std::size_t(all)) << "the backdrop alone";
        }
    }
    EXPECT_GT(owner.Frames(), 0);
}
