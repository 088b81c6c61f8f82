/*
 * Draws event bars, block bars, selection frames and move paths onto small in-memory canvases and
 * compares single pixels with the expected colours. Texts are checked apart from the pixels: the
 * time view records the strings and their rectangles, and the tests read them back. Times become x
 * positions at 10 ms a pixel, so an event of 3000 ms spans x 0 to 299. The frame and the move path
 * flip pixels, so drawing them a second time has to give back the blank canvas.
 */
#include "GfxTestObjects.h"

#include "graphics/KelCanvasStrokes.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWipeMarker = 0x00FF00;
constexpr std::uint32_t kSequenceMarker = 0xFF00FF;

struct BarFixture {
    BarFixture() : canvas(420, 120, kWhite)
    {
        event = doc.AddEvent(0, 3000);
        event->m_description = "Rect";
    }
    GfxDocumentFixture doc;
    StandInEvent* event;
    GfxTimeView view;
    KelPixelCanvas canvas;
};

TEST(EventTimeBar, TwelveShadedLinesInAFrameWithTheDescription)
{
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        BarFixture f;
        f.event->SetSelected(selected);
        // The qualified name calls the base class's bar directly, past an override in a derived
        // class. The marker tests below use the plain call.
        f.event->KelGraphicsEventBase::DrawTimeBar(f.view, f.canvas, true);
        const int y = kKelDefaultTimeEditPos;
        EXPECT_EQ(f.canvas.GetPixel(0, y), kBlack);
        EXPECT_EQ(f.canvas.GetPixel(299, y + 5), kBlack);
        EXPECT_EQ(f.canvas.GetPixel(300, y + 5), kWhite);
        EXPECT_EQ(f.canvas.GetPixel(150, y + 12), kWhite);
        // The two fading channels go from 162 in row 1 to 36 in row 10, on average 14 less a row
        // over nine steps. Selection keeps red at 255 instead of blue.
        EXPECT_EQ(f.canvas.GetPixel(150, y + 1), selected ? KelRgb(255, 162, 162) : KelRgb(162, 162, 255));
        EXPECT_EQ(f.canvas.GetPixel(150, y + 10), selected ? KelRgb(255, 36, 36) : KelRgb(36, 36, 255));
        ASSERT_EQ(f.view.m_texts.size(), 1u);
        EXPECT_EQ(f.view.m_texts[0], "Rect");
        EXPECT_EQ(f.view.m_textRects[0], (KelRect{0, y, 300, y + 12}));
    }
}

TEST(EventTimeBar, BarsFarBeyondTheClipAreLeftOut)
{
    BarFixture f;
    f.view.m_scroll = -30001;
    f.event->DrawTimeBar(f.view, f.canvas, true);
    EXPECT_TRUE(f.view.m_texts.empty());
}

TEST(DisplayObjectTimeBar, MarksTheWipeAndEachWipeSequenceStepWithinTheLifetime)
{
    BarFixture f;
    f.event->SetWipeRecord({1, 1000, KelColor(0), KelColor(0), KelColor(0)});
    // The steps are durations that add up to 500, 1500 and 3500 ms, so the markers fall at x 50
    // and 150, while 350 lies past the bar's end at 300.
    f.event->SetWipeSequenceRecord({1, {500, 1000, 2000}});
    f.event->DrawTimeBar(f.view, f.canvas, true);
    const int y = kKelDefaultTimeEditPos + 6;
    for (int x = 96; x < 103; ++x) {
        EXPECT_EQ(f.canvas.GetPixel(x, y), kWipeMarker) << x;
    }
    EXPECT_NE(f.canvas.GetPixel(103, y), kWipeMarker);
    for (int x : {48, 50, 148, 150}) {
        EXPECT_EQ(f.canvas.GetPixel(x, y), kSequenceMarker) << x;
    }
    // The sum 3500 passes the lifetime and ends the markers.
    EXPECT_NE(f.canvas.GetPixel(349, y), kSequenceMarker);
    EXPECT_NE(f.canvas.GetPixel(51, y), kSequenceMarker);
    EXPECT_EQ(f.event->GetTimeBarRect(f.view), (KelRect{-3, kKelDefaultTimeEditPos, 303, kKelDefaultTimeEditPos + 12}));
}

TEST(DisplayObjectTimeBar, AWipeLongerThanTheLifetimeHasNoMarker)
{
    BarFixture f;
    // The wipe is 1 ms too long. At 10 ms a pixel 3001 still lands on x 300, so the limit is a
    // matter of times and not of pixels.
    f.event->SetWipeRecord({1, 3001, KelColor(0), KelColor(0), KelColor(0)});
    f.event->DrawTimeBar(f.view, f.canvas, true);
    EXPECT_NE(f.canvas.GetPixel(300, kKelDefaultTimeEditPos + 6), kWipeMarker);
}

TEST(DisplayObjectTimeBar, AHiddenEventIsHalftoned)
{
    BarFixture shown;
    BarFixture hidden;
    shown.event->DrawTimeBar(shown.view, shown.canvas, true);
    hidden.event->DrawTimeBar(hidden.view, hidden.canvas, false);
    // The probes need y to be even, for then 100 + y is even and 101 + y is odd. Moving the
    // default position by an odd amount would swap the two pixels.
    const int y = kKelDefaultTimeEditPos + 3;
    // The halftone blackens every pixel with x + y even.
    EXPECT_EQ(hidden.canvas.GetPixel(100, y), kBlack);
    EXPECT_EQ(hidden.canvas.GetPixel(101, y), shown.canvas.GetPixel(101, y));
    EXPECT_NE(shown.canvas.GetPixel(100, y), kBlack);
}

TEST(DisplayObjectSelectionFrame, DrawingTwiceRemovesIt)
{
    for (bool resizable : {false, true}) {
        SCOPED_TRACE(resizable);
        GfxRoot root;
        StandInEvent event(&root, nullptr, 0x40010);
        event.MakeResizable(resizable);
        KelPixelCanvas canvas(80, 80, kWhite);
        const KelPixelCanvas blank = canvas;
        event.DrawSelectionFrame(canvas, 10, 10, 50, 40);
        EXPECT_EQ(canvas.GetPixel(10, 10), kBlack);
        // Right and bottom are exclusive: a frame to 50, 40 ends at 49, 39. The corner handles are
        // probed 2 pixels further in, at 12, 12 and 47, 37.
        EXPECT_EQ(canvas.GetPixel(49, 39), kBlack);
        EXPECT_EQ(canvas.GetPixel(50, 40), kWhite);
        EXPECT_EQ(canvas.GetPixel(12, 12), resizable ? kBlack : kWhite);
        EXPECT_EQ(canvas.GetPixel(47, 37), resizable ? kBlack : kWhite);
        EXPECT_EQ(canvas.GetPixel(30, 25), kWhite);
        event.DrawSelectionFrame(canvas, 10, 10, 50, 40);
        EXPECT_TRUE(canvas == blank);
    }
}

TEST(DisplayObjectMovePath, ArrowsLabelsAndSquares)
{
    GfxRoot root;
    StandInEvent event(&root, nullptr, 0x40010);
    event.SetCoordinates(10, 10);
    // The path runs from 10, 10 to 50, 10, then to 50, 60 and 10, 60, with 1000 ms a leg; the
    // labels number the legs from 1.
    event.SetMoveRecord({0, {{0, 50, 10, 1000}, {0, 50, 60, 1000}, {0, 10, 60, 1000}}});
    KelPixelCanvas canvas(120, 120, kWhite);
    const KelPixelCanvas blank = canvas;
    GfxTimeView text;
    event.DrawMovePath(canvas, text, 1, event.m_displaySize, event.m_area);
    EXPECT_EQ(text.m_texts, (std::vector<std::string>{"1:1000 ms.", "2:1000 ms.", "3:1000 ms."}));
    EXPECT_EQ(text.m_textRects[0], (KelRect{10, 10, 50, 10}));
    EXPECT_EQ(canvas.GetPixel(30, 10), kBlack);  // the first arrow's line
    // The wing runs from the tip at 50, 10 by -6, 8 towards 44, 18; halfway along it lies 47, 14.
    EXPECT_EQ(canvas.GetPixel(44, 18), kWhite);  // its wing ends one pixel short
    EXPECT_EQ(canvas.GetPixel(47, 14), kBlack);  // on its lower wing
    EXPECT_EQ(canvas.GetPixel(53, 13), kBlack);  // inside the first square
    EXPECT_EQ(canvas.GetPixel(56, 16), kWhite);  // its outline keeps the page
    EXPECT_EQ(canvas.GetPixel(13, 63), kBlack);  // inside the last square
    event.DrawMovePath(canvas, text, 1, event.m_displaySize, event.m_area);
    EXPECT_TRUE(canvas == blank);

    event.ShowMovePath(false);
    text.m_texts.clear();
    event.DrawMovePath(canvas, text, 1, event.m_displaySize, event.m_area);
    EXPECT_TRUE(text.m_texts.empty());
    EXPECT_TRUE(canvas == blank);
}

TEST(DisplayObjectMovePath, ArrowWingsFollowTheDirection)
{
    const struct {
        int dx, dy;
        KelPoint wingA, wingB;
    } cases[] = {
        {0, 20, {6, -8}, {-6, -8}}, {20, 0, {-6, 8}, {-6, -8}}, {0, -20, {8, 6}, {-8, 6}},
        {-20, 0, {8, -6}, {6, 8}},  {20, 20, {-2, -8}, {-8, -2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        KelPixelCanvas canvas(100, 100, kWhite);
        KelDisplayObject::DrawMoveArrow(canvas, 50, 50, 50 + c.dx, 50 + c.dy);
        const KelPoint head{50 + c.dx, 50 + c.dy};
        // One step along each wing from the head is drawn.
        for (const KelPoint& wing : {c.wingA, c.wingB}) {
            // The signs of the offset pick the pixel: for 6, -8 at the head 50, 70 it is 51, 69.
            const int x = head.x + (wing.x > 0) - (wing.x < 0);
            const int y = head.y + (wing.y > 0) - (wing.y < 0);
            EXPECT_EQ(canvas.GetPixel(x, y), kBlack) << wing.x << "," << wing.y;
        }
    }
}

TEST(BlockBar, TenShadedLinesWithTheNameWhenItStartsInView)
{
    GfxDocumentFixture doc;
    doc.block->SetName("Block1");
    GfxTimeView view;
    KelPixelCanvas canvas(420, 120, kWhite);
    // At start 0 the bar touches the left edge and the name is left out; moved to 1000 ms it
    // starts at x 100 and the name appears.
    doc.block->DrawBar(canvas, view, 1);
    EXPECT_EQ(canvas.GetPixel(0, 37), kBlack);
    EXPECT_EQ(canvas.GetPixel(150, 38), KelRgb(159, 159, 255));
    EXPECT_EQ(canvas.GetPixel(150, 46), kBlack);
    EXPECT_EQ(canvas.GetPixel(150, 47), kWhite);
    EXPECT_TRUE(view.m_texts.empty());

    doc.block->SetStartTime(1000, true);
    doc.block->SetSelected(true);
    canvas.Reset(420, 120, kWhite);
    doc.block->DrawBar(canvas, view, 1);
    EXPECT_EQ(canvas.GetPixel(150, 38), KelRgb(255, 159, 159));
    EXPECT_EQ(view.m_texts, std::vector<std::string>{"Block1"});
    EXPECT_EQ(view.m_textRects[0], (KelRect{100, 37, 400, 47}));
    // Bars of neighbouring rows are 30 pixels apart, with tops at 37 for row 1 and 67 for row 2.
    EXPECT_EQ(doc.block->GetBarRect(view, 2), (KelRect{100, 67, 400, 77}));
    EXPECT_EQ(doc.block->GetTrackViewBarRect(view), (KelRect{100, 7, 400, 17}));

    view.m_scroll = 500;
    canvas.Reset(420, 120, kWhite);
    doc.block->DrawBar(canvas, view, 0);
    EXPECT_TRUE(canvas == KelPixelCanvas(420, 120, kWhite));
}

TEST(BlockTimeEdit, HeightFollowsTheLowestBar)
{
    GfxDocumentFixture doc;
    EXPECT_EQ(doc.block->GetTimeEditHeight(), 36);
    // The lowest bar at 80 plus 24 pixels gives 104. Without events the height is 36.
    doc.AddEvent(0)->SetTimeEditPos(80, false);
    EXPECT_EQ(doc.block->GetTimeEditHeight(), 104);
}

} // namespace
