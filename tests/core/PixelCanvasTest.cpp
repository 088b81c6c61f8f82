/*
 * Draws on small canvases and reads the pixels back to show how the canvas bounds, the clip, the
 * origin and a blit's source rectangle limit or shift what is written.
 */
#include "core/KelPixelCanvas.h"

#include <gtest/gtest.h>

TEST(PixelCanvas, WritesAreClippedToCanvasAndClip)
{
    KelPixelCanvas canvas(4, 3, 0x111111);
    canvas.SetPixel(-1, 0, 1);
    canvas.SetPixel(4, 0, 1);
    canvas.SetPixel(0, 3, 1);
    EXPECT_EQ(canvas.GetPixel(-1, 0), 0u);
    canvas.FillRect({-5, -5, 50, 50}, 0x222222);
    EXPECT_EQ(canvas.GetPixel(3, 2), 0x222222u);

    // Right and bottom edges are exclusive: {1, 1, 3, 2} lets through only (1, 1) and (2, 1).
    canvas.SetClip({1, 1, 3, 2});
    canvas.FillRect({0, 0, 4, 3}, 0x333333);
    EXPECT_EQ(canvas.GetPixel(0, 0), 0x222222u);
    EXPECT_EQ(canvas.GetPixel(1, 1), 0x333333u);
    EXPECT_EQ(canvas.GetPixel(2, 1), 0x333333u);
    EXPECT_EQ(canvas.GetPixel(3, 1), 0x222222u);
    EXPECT_EQ(canvas.GetPixel(1, 2), 0x222222u);

    canvas.SetClip({10, 10, 20, 20});
    EXPECT_TRUE(canvas.GetClip().IsEmpty());
    canvas.FillRect({0, 0, 4, 3}, 0x444444);
    EXPECT_EQ(canvas.GetPixel(1, 1), 0x333333u);
}

TEST(PixelCanvas, OriginMovesLogicalCoordinates)
{
    KelPixelCanvas canvas(4, 4);
    // The origin is added to each coordinate: (11, 22) lands on (1, 2), and (0, 0) on (-10, -20),
    // off the canvas.
    canvas.SetOrigin(-10, -20);
    canvas.SetPixel(11, 22, 7);
    canvas.SetPixel(0, 0, 9);
    EXPECT_EQ(canvas.GetPixel(11, 22), 7u);
    canvas.SetOrigin(0, 0);
    EXPECT_EQ(canvas.GetPixel(1, 2), 7u);
    EXPECT_EQ(canvas.GetPixel(0, 0), 0u);
}

TEST(PixelCanvas, BlitCopiesAndClips)
{
    KelPixelCanvas source(3, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            source.SetPixel(x, y, static_cast<std::uint32_t>(y * 3 + x + 1));
        }
    }
    KelPixelCanvas target(4, 4);
    // Source (x, y) goes to (x + 2, y - 1), so the top source row is lost; target (3, 1) gets
    // source (1, 2), which holds 2 * 3 + 1 + 1 = 8.
    target.Blit(2, -1, source, {0, 0, 3, 3});
    EXPECT_EQ(target.GetPixel(2, 0), 4u);
    EXPECT_EQ(target.GetPixel(3, 1), 8u);
    EXPECT_EQ(target.GetPixel(1, 0), 0u);
    target.Blit(0, 0, source, {1, 1, 10, 10});
    EXPECT_EQ(target.GetPixel(0, 0), 5u);
    EXPECT_EQ(target.GetPixel(1, 1), 9u);
    EXPECT_EQ(target.GetPixel(2, 2), 0u);
}
