// The emulator screen: blocks drawn centred in their frame, only inside the canvas, in 5-5-5 colour,
// scaled into the target rectangle; the clear callback, the zoom and the rectangle.
#include "terminal/emulator/KelDibSurface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Draws into small surfaces through their static callbacks and checks both the pixels and what the
// owner is told. A fake owner keeps the last presented frame and counts the calls, while a helper
// reads the canvas back and returns the box that a colour covers. Tests hand the surface's drawing
// context to a callback, as the emulator would, then compare boxes, rectangles and counters with
// tables of worked cases. Most surfaces have a canvas of 20 x 10, which keeps the arithmetic easy
// to follow.
class PresentLog : public KelDibSurfaceOwner {
public:
    void PresentFrame(const KelDibSurface&, int w, int h, const KelDisplayConfig::Rect& destination) override
    {
        sourceWidth = w;
        sourceHeight = h;
        last = destination;
        ++frames;
    }
    void InvalidateAll() override { ++invalidations; }

    int frames = 0;
    int invalidations = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    KelDisplayConfig::Rect last;
};

// A full five-bit field in bits 10 to 14, which reads back from the canvas as 0xFF0000.
constexpr std::uint16_t kRed555 = 0x1F << 10;

std::vector<std::uint16_t> Block(int w, int h, std::uint16_t value)
{
    // The cast comes before the product, so the size is computed as size_t. A zero side gives an
    // empty vector, which the empty block case relies on.
    return std::vector<std::uint16_t>(std::size_t(w) * h, value);
}

// Where the canvas holds `color`: the inclusive box, or left = -1 when nowhere.
KelDisplayConfig::Rect BoxOf(const KelDibSurface& s, std::uint32_t color)
{
    KelDisplayConfig::Rect b{-1, -1, -1, -1};
    s.WithPixels([&](const std::uint32_t* p, int w, int h) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (p[std::size_t(y) * w + x] == color) {
                    // The first hit sets all four edges. Rows are scanned downwards, so top is
                    // final from then on, while left can still shrink on a later row.
                    if (b.left < 0) {
                        b = {x, y, x, y};
                    }
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.bottom = std::max(b.bottom, y);
                }
            }
        }
    });
    return b;
}

} // namespace

TEST(DibSurface, ColoursWidenEachFiveBitField)
{
    struct Case {
        std::uint16_t pixel;
        std::uint32_t color;
    };
    // The mixed pixel has the fields 1, 16 and 15, which widen to 0x08, 0x84 and 0x7B. This fits
    // repeating the high bits at the bottom: 16 gives 128 + 4 = 132. The last case shows that bit
    // 15 adds no colour.
    const Case cases[] = {{0x7FFF, 0xFFFFFF},  {0, 0},
                          {kRed555, 0xFF0000}, {0x1F << 5, 0x00FF00},
                          {0x1F, 0x0000FF},    {(1 << 10) | (16 << 5) | 15, 0x08847B},
                          {0x8000, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(KelDibSurface::ColorOf(c.pixel), c.color) << std::hex << c.pixel;
    }
}

TEST(DibSurface, BlocksAreCentredInTheFrameAndNeverWrapOrWriteOutside)
{
    struct Case {
        const char* what;
        int frameW, frameH, blockW, blockH;
        KelDisplayConfig::Rect box; // inclusive, left -1 for none
    };
    // A canvas of 20 x 10.
    const Case cases[] = {
        {"whole frame", 20, 10, 20, 10, {0, 0, 19, 9}},
        {"smaller block centred", 20, 10, 4, 2, {8, 4, 11, 5}},
        {"odd difference truncates", 20, 10, 5, 3, {7, 3, 11, 5}},
        {"wider than the canvas: clipped by column, not wrapped", 20, 10, 30, 2, {0, 4, 19, 5}},
        {"larger than its frame: nothing at negative places", 4, 4, 8, 8, {0, 0, 5, 5}},
        {"frame larger than the canvas", 40, 30, 40, 30, {0, 0, 19, 9}},
        {"empty block", 20, 10, 0, 0, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresentLog owner;
        KelDibSurface s(&owner, KelDisplayConfig{}, 20, 10, {0, 0, 20, 10}, 1);
        ASSERT_TRUE(s.IsValid());
        const std::vector<std::uint16_t> block = Block(c.blockW, c.blockH, kRed555);
        KelDibSurface::LcdDrawCallback(s.DrawingContext(), c.frameW, c.frameH, 0, 0, block.data(), c.blockW,
                                       c.blockH);
        const KelDisplayConfig::Rect box = BoxOf(s, 0xFF0000);
        EXPECT_EQ(box, c.box);
        if (box.left >= 0) {
            // The edges are inclusive, hence the + 1: the box 8, 4, 11, 5 holds 4 * 2 = 8 pixels.
            // Since the box encloses every red pixel, an equal count means that it has no holes.
            const int count = (box.right - box.left + 1) * (box.bottom - box.top + 1);
            int red = 0;
            s.WithPixels([&](const std::uint32_t* p, int w, int h) {
                red = static_cast<int>(std::count(p, p + w * h, 0xFF0000u));
            });
            EXPECT_EQ(red, count) << "a solid box, nothing elsewhere";
        }
    }
}

TEST(DibSurface, FramesAreScaledByTheRectangleAndCentredInIt)
{
    struct Case {
        KelDisplayConfig::Rect rect;
        int frameW, frameH;
        KelDisplayConfig::Rect destination;
    };
    // The scale is the rectangle's size divided by the canvas's, in whole numbers and for each
    // axis alone. A rectangle of 70 x 40 gives 3 and 4, so the frame becomes 60 x 40 and the 10
    // spare columns put its left edge at 5. A 10 x 6 frame keeps the canvas's scale of 3, becomes
    // 30 x 18 and starts at (15, 6).
    const Case cases[] = {
        {{0, 0, 20, 10}, 20, 10, {0, 0, 20, 10}},
        {{5, 7, 65, 37}, 20, 10, {5, 7, 65, 37}}, // three times the canvas: scale 3
        {{0, 0, 70, 40}, 20, 10, {5, 0, 65, 40}}, // scale 3 by 4, centred
        {{0, 0, 60, 30}, 10, 6, {15, 6, 45, 24}}, // a smaller frame at scale 3
    };
    for (const Case& c : cases) {
        PresentLog owner;
        KelDibSurface s(&owner, KelDisplayConfig{}, 20, 10, c.rect, 1);
        const std::vector<std::uint16_t> block = Block(c.frameW, c.frameH, 0);
        KelDibSurface::LcdDrawCallback(s.DrawingContext(), c.frameW, c.frameH, 0, 0, block.data(), c.frameW,
                                       c.frameH);
        // One draw call presents exactly one frame, and the source size told to the owner is the
        // frame's, even where the canvas is larger.
        EXPECT_EQ(owner.frames, 1);
        EXPECT_EQ(owner.sourceWidth, c.frameW);
        EXPECT_EQ(owner.sourceHeight, c.frameH);
        EXPECT_EQ(owner.last, c.destination);
    }
}

TEST(DibSurface, ClearCallbackPaintsGreenInsideOnlyAndClearPaintsWhite)
{
    PresentLog owner;
    KelDibSurface s(&owner, KelDisplayConfig{}, 20, 10, {0, 0, 20, 10}, 1);
    EXPECT_EQ(BoxOf(s, KelDibSurface::kWhite), (KelDisplayConfig::Rect{0, 0, 19, 9})) << "white at first";
    // The arguments are a width and a height from the top left corner, so 5 x 3 covers columns 0
    // to 4 and rows 0 to 2.
    KelDibSurface::LcdClearCallback(s.DrawingContext(), 5, 3);
    EXPECT_EQ(BoxOf(s, KelDibSurface::kClearColor), (KelDisplayConfig::Rect{0, 0, 4, 2}));
    KelDibSurface::LcdClearCallback(s.DrawingContext(), 50, 30);
    EXPECT_EQ(BoxOf(s, KelDibSurface::kClearColor), (KelDisplayConfig::Rect{0, 0, 19, 9}))
        << "skipped outside";
    EXPECT_EQ(owner.frames, 0) << "nothing is copied to the window";
    s.Clear();
    EXPECT_EQ(BoxOf(s, KelDibSurface::kWhite), (KelDisplayConfig::Rect{0, 0, 19, 9}));
    // Clear asks the owner to repaint once, whereas the two clear callbacks before it left the
    // frame count at zero.
    EXPECT_EQ(owner.invalidations, 1);

    std::uint16_t w = 0, h = 0;
    // The callback gives back the size it was asked for, not the 20 x 10 of this canvas.
    KelDibSurface::LcdSizeCallback(s.DrawingContext(), 120, 130, &w, &h);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 130);
}

TEST(DibSurface, ZoomRescalesTheRectangleAtItsLeftEdgeAndMoveKeepsTheSize)
{
    // The starting rectangle is 240 x 260, twice the canvas. Zoom 3 makes it 360 x 390 with the
    // corner kept, so the right edge is 10 + 360 = 370 and the bottom 20 + 390 = 410.
    KelDibSurface s(nullptr, KelDisplayConfig{}, 120, 130, {10, 20, 250, 280}, 2);
    s.SetZoom(3);
    EXPECT_EQ(s.GetRect(), (KelDisplayConfig::Rect{10, 20, 370, 410}));
    EXPECT_EQ(s.GetZoom(), 3);
    s.MoveTo(0, 5);
    EXPECT_EQ(s.GetRect(), (KelDisplayConfig::Rect{0, 5, 360, 395}));
    // SetRect returns the rectangle it replaces and takes the new one as it stands, without
    // fitting it to canvas or zoom.
    const KelDisplayConfig::Rect old = s.SetRect({1, 2, 3, 4});
    EXPECT_EQ(old, (KelDisplayConfig::Rect{0, 5, 360, 395}));
    EXPECT_EQ(s.GetRect(), (KelDisplayConfig::Rect{1, 2, 3, 4}));
}

TEST(DibSurface, ASizeThatCannotBeACanvasLeavesNone)
{
    for (const auto& [w, h] : {std::pair{0, 10}, {10, -1}, {100000, 10}}) {
        KelDibSurface s(nullptr, KelDisplayConfig{}, w, h, {}, 1);
        EXPECT_FALSE(s.IsValid()) << w << " x " << h;
        const std::vector<std::uint16_t> block = Block(4, 4, kRed555);
        // With no canvas and no owner, both callbacks have nothing to write to or report to. The
        // test passes here simply by coming back from them.
        KelDibSurface::LcdDrawCallback(s.DrawingContext(), 4, 4, 0, 0, block.data(), 4, 4);
        KelDibSurface::LcdClearCallback(s.DrawingContext(), 4, 4);
    }
}
