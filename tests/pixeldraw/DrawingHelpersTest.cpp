/*
 * These tests draw into small in-memory canvases and compare pixels, some with a saved copy, some
 * with values computed in place. The drag tracker tests rest on inversion undoing itself: a second
 * draw of the same frame must give back the first picture. The helper tests pass colours with red
 * in the low byte and read pixels with red in the high byte, so 0x0000FF goes in and 0xFF0000
 * comes out.
 */
#include "core/pixeldraw/KelDcHelper.h"
#include "core/pixeldraw/KelDragTracker.h"

#include <gtest/gtest.h>

namespace {

// Gives neighbouring pixels different values, so a frame restored one pixel off shows up. The mask
// matters on the larger canvas: at (63, 39) of 64 by 40 the factor is 336, and the product no
// longer fits in 24 bits.
KelPixelCanvas Patterned(int w, int h)
{
    KelPixelCanvas canvas(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            canvas.SetPixel(x, y, static_cast<std::uint32_t>(0x010203 * (x + 7 * y)) & 0xFFFFFF);
        }
    }
    return canvas;
}

// Walks the size of a, so b must be at least as large.
int CountChanged(const KelPixelCanvas& a, const KelPixelCanvas& b)
{
    int n = 0;
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            n += a.GetPixel(x, y) != b.GetPixel(x, y);
        }
    }
    return n;
}

} // namespace

TEST(DragTracker, FrameOfThicknessTwoInvertsTwoBandsAndDrawingAgainRestores)
{
    const KelPixelCanvas original = Patterned(32, 32);
    KelPixelCanvas canvas = original;
    KelDragTracker tracker;
    const KelRect r{10, 10, 20, 20};
    tracker.DrawRect(canvas, r, nullptr, 2);
    // Only pixels on the bands of (10,10)-(20,20) and (11,11)-(19,19) change, and only halftone ones.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool outer =
                ((y == 10 || y == 20) && x >= 10 && x < 20) || ((x == 10 || x == 20) && y >= 10 && y < 20);
            const bool inner =
                ((y == 11 || y == 19) && x >= 11 && x < 19) || ((x == 11 || x == 19) && y >= 11 && y < 19);
            // Pixels with an even x + y must stay as they were even on the bands. The odd ones on
            // the bands are checked by sample below: (13,10) on the outer band and (12,11) on the
            // inner one both add up to 23.
            if ((!outer && !inner) || ((x + y) & 1) == 0) {
                SCOPED_TRACE(testing::Message() << x << "," << y);
                ASSERT_EQ(canvas.GetPixel(x, y), original.GetPixel(x, y));
            }
        }
    }
    EXPECT_EQ(canvas.GetPixel(13, 10), original.GetPixel(13, 10) ^ 0xFFFFFF);
    EXPECT_EQ(canvas.GetPixel(12, 11), original.GetPixel(12, 11) ^ 0xFFFFFF);
    EXPECT_EQ(canvas.GetPixel(12, 10), original.GetPixel(12, 10));
    EXPECT_EQ(canvas.GetPixel(15, 15), original.GetPixel(15, 15));

    tracker.DrawRect(canvas, r, nullptr, 2);
    EXPECT_EQ(canvas, original);
}

TEST(DragTracker, MoveAllTwiceLeavesOnlyTheLastFrames)
{
    const KelPixelCanvas original = Patterned(64, 40);
    KelPixelCanvas canvas = original;
    KelDragTracker tracker;
    // Both trackers need the same offsets, or their frames could not be compared pixel by pixel.
    tracker.m_offsetX = 2;
    tracker.m_offsetY = 3;
    tracker.AddRect(5, 5, 15, 12);
    tracker.AddRect(20, 4, 30, 20);
    tracker.DrawAll(canvas);
    // Steps add up: the left edge goes 5, 10, 15 and the right edge 15, 20, 25, while the
    // rectangle as added stays unchanged.
    const int step[2] = {5, 0};
    tracker.MoveAll(canvas, &step[0]);
    tracker.MoveAll(canvas, &step[0]);
    EXPECT_EQ(tracker.GetEntries()[0]->current, (KelRect{15, 5, 25, 12}));
    EXPECT_EQ(tracker.GetEntries()[0]->added, (KelRect{5, 5, 15, 12}));

    KelPixelCanvas expected = original;
    KelDragTracker last;
    last.m_offsetX = 2;
    last.m_offsetY = 3;
    last.AddRect(15, 5, 25, 12);
    last.AddRect(30, 4, 40, 20);
    last.DrawAll(expected);
    EXPECT_EQ(canvas, expected);

    // Drawing once more takes the frames off again. It has to come before ClearRects, which drops
    // the rectangles needed to find them.
    tracker.DrawAll(canvas);
    EXPECT_EQ(canvas, original);
    tracker.ClearRects();
    EXPECT_TRUE(tracker.GetEntries().empty());
}

TEST(DcHelper, HalftoneBlackensEveryOtherPixel)
{
    KelPixelCanvas canvas(6, 4, 0xFFFFFF);
    KelDcHelper(canvas).FillHalftoneRect(1, 1, 5, 3);
    // The fill blackens pixels with an even x + y. (0,0) and (5,1) are even as well, so their
    // staying white shows that the rectangle's bounds hold and that its right edge is exclusive.
    EXPECT_EQ(canvas.GetPixel(1, 1), 0u);
    EXPECT_EQ(canvas.GetPixel(2, 1), 0xFFFFFFu);
    EXPECT_EQ(canvas.GetPixel(2, 2), 0u);
    EXPECT_EQ(canvas.GetPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(canvas.GetPixel(5, 1), 0xFFFFFFu);
}

TEST(DcHelper, GradientRunsFromTopColourAndDrawsNothingWhenEmpty)
{
    KelPixelCanvas canvas(4, 10, 0x123456);
    const KelPixelCanvas before = canvas;
    KelDcHelper helper(canvas);
    // The first rectangle has equal top and bottom, the second has them reversed; both count as
    // empty.
    helper.GradientRect({0, 5, 4, 5}, 0x0000FF, 0xFF0000, 1);
    helper.GradientRect({0, 6, 4, 2}, 0x0000FF, 0xFF0000, 1);
    EXPECT_EQ(canvas, before);

    helper.GradientRect({1, 0, 3, 10}, 0x0000FF, 0xFF0000, 1);
    EXPECT_EQ(canvas.GetPixel(1, 0), 0xFF0000u); // red in pixel layout
    EXPECT_EQ(canvas.GetPixel(0, 0), 0x123456u);
    EXPECT_EQ(canvas.GetPixel(3, 0), 0x123456u);
    // One above the largest channel value, so the first row passes the strict comparison too.
    // After that red must fall on every row.
    std::uint32_t previousRed = 0x100;
    for (int y = 0; y < 10; ++y) {
        const std::uint32_t red = canvas.GetPixel(2, y) >> 16;
        EXPECT_LT(red, previousRed);
        previousRed = red;
        EXPECT_EQ((canvas.GetPixel(2, y) >> 8) & 0xFF, 0u);
    }
}

TEST(DcHelper, CheckerBlendSamplesCellCentresAndAlternates)
{
    // Cell size 1: each pixel is its own sample.
    KelPixelCanvas canvas(4, 2, 0xFFFFFF);
    canvas.SetPixel(1, 0, 0x000000);
    KelDcHelper(canvas).FillCheckerBlend(0, 0, 4, 2, 0x0000FF, 48, 1);
    // Row 0 starts black (y / 2 is 0), then the given colour, alternating.
    EXPECT_EQ(canvas.GetPixel(0, 0), BlendColor(0x000000, 0xFFFFFF, 48));
    EXPECT_EQ(canvas.GetPixel(1, 0), BlendColor(0xFF0000, 0x000000, 48));
    EXPECT_EQ(canvas.GetPixel(2, 0), BlendColor(0x000000, 0xFFFFFF, 48));
    EXPECT_EQ(canvas.GetPixel(0, 1), BlendColor(0xFF0000, 0xFFFFFF, 48));

    // Cell size 4 samples the centre (2, 2) of each cell and fills it whole.
    KelPixelCanvas big(8, 4, 0xFFFFFF);
    big.SetPixel(2, 2, 0x000000);
    KelDcHelper(big).FillCheckerBlend(0, 0, 8, 4, 0x00FF00, 48, 4);
    EXPECT_EQ(big.GetPixel(0, 0), 0u);
    EXPECT_EQ(big.GetPixel(3, 3), 0u);
    EXPECT_EQ(big.GetPixel(4, 0), BlendColor(0x00FF00, 0xFFFFFF, 48));
    // All 8 * 4 pixels differ from plain white: the left cell is black because its sample was
    // black, the right one is a blend.
    EXPECT_EQ(CountChanged(big, KelPixelCanvas(8, 4, 0xFFFFFF)), 32);
}
