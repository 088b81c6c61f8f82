// Frames of the graphics engine as the host receives them: colours, drawing order, clipping at the
// display's edges, placement in the three coordinate systems and display areas.
#include "tests/quormmsemu/engine/GraphicsHarness.h"

#include <gtest/gtest.h>

using namespace quormms;
using namespace quorfixture;
using namespace quorgraphics;

TEST(QuorGraphicsColors, WidensEightBitColours)
{
    // The input holds 3 bits of red, 3 of green and 2 of blue, the output 5 of each. Widening
    // repeats the leading bits instead of adding zeros, so full stays full. 0x92 has red 100,
    // green 100 and blue 10, which become 10010, 10010 and 10101, together 0x4A55.
    const struct {
        std::uint8_t in;
        std::uint16_t out;
    } cases[] = {{0x00, 0x0000}, {0xFF, 0x7FFF}, {0xE0, 0x7C00},
                 {0x92, 0x4A55}, {0x03, 0x001F}, {0x1C, 0x03E0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(QuorColorTo16(c.in), c.out);
    }
}

TEST(QuorGraphicsFrames, BackdropAtTimeZeroAndQueuedChangeAtItsFrame)
{
    const Bytes file = GraphicsContent(
        kBack, kParams, {}, Seq(0x00, {Var(0), Event(0x20, {kBlue}), Var(50), Event(0x20, {kRed}), Var(50)}));
    GraphicsHarness h(file);
    ASSERT_TRUE(h.Ok());
    // The event at tick 0 already holds in the first frame, so the initial backdrop is not seen.
    // The second event waits until tick 50, which makes 490 ms the last blue frame.
    EXPECT_EQ(CountColor(h.Frame(0), GraphicsHarness::C(kBlue)), 40 * 30);
    EXPECT_EQ(CountColor(h.Frame(490), GraphicsHarness::C(kBlue)), 40 * 30);
    EXPECT_EQ(CountColor(h.Frame(500), GraphicsHarness::C(kRed)), 40 * 30);
    h.SaveLast("quor_backdrop_change");
}

TEST(QuorGraphicsFrames, LaterSequenceAndLaterObjectOnTop)
{
    const Bytes file = GraphicsContent(
        kBack, kParams, {},
        Join({Seq(0x10, {Var(0), ObjectEvent(0x40, 100, 0, 0, 0, Rectangle(20, 20, kRed)), Var(100)}),
              Seq(0x20, {Var(0), ObjectEvent(0x40, 100, 0, 10, 10, Rectangle(20, 20, kBlue)), Var(0),
                         ObjectEvent(0x40, 100, 0, 15, 15, Rectangle(20, 10, kGreen)), Var(100)})}));
    GraphicsHarness h(file);
    ASSERT_TRUE(h.Ok());
    // The probes sit where the objects overlap: red covers 0 to 19 on both axes, blue 10 to 29,
    // green x 15 to 34 and y 15 to 24. All three meet at (17, 17), and at (17, 26) green has ended
    // while blue goes on.
    const CapturedFrame& f = h.Frame(0);
    h.SaveLast("quor_order");
    EXPECT_EQ(f.At(5, 5), GraphicsHarness::C(kRed));
    EXPECT_EQ(f.At(12, 12), GraphicsHarness::C(kBlue)) << "sequence 2 covers sequence 1";
    EXPECT_EQ(f.At(17, 17), GraphicsHarness::C(kGreen)) << "the later object covers the earlier";
    EXPECT_EQ(f.At(17, 26), GraphicsHarness::C(kBlue));
    EXPECT_EQ(f.At(35, 2), GraphicsHarness::C(kBack));
}

TEST(QuorGraphicsFrames, ClippedAtTheDisplayEdges)
{
    const Bytes file =
        GraphicsContent(kBack, kParams, {},
                        Seq(0x10, {Var(0), ObjectEvent(0x40, 100, 0, 30, 25, Rectangle(20, 20, kRed)), Var(0),
                                   ObjectEvent(0x40, 100, 0, -25, 0, Rectangle(20, 20, kBlue)), Var(100)}));
    GraphicsHarness h(file);
    ASSERT_TRUE(h.Ok());
    // Red starts at (30, 25) on a 40 x 30 display, which leaves 10 x 5 of its 20 x 20 inside. Blue
    // spans x from -25 to -6 and never reaches column 0.
    const CapturedFrame& f = h.Frame(0);
    EXPECT_EQ(CountColor(f, GraphicsHarness::C(kRed)), 10 * 5) << "the inside part only";
    EXPECT_EQ(CountColor(f, GraphicsHarness::C(kBlue)), 0) << "wholly outside draws nothing";
}

TEST(QuorGraphicsFrames, TransparentKeyLeavesTheBackdrop)
{
    const Bytes rows(2 * 4, 0xF0); // 8 x 4 pixels, the left half set
    const Bytes tables = Chunk("Gimd", Chunk("Gbm", 1, BitmapBody(8, 4, rows)));
    const Bytes file =
        GraphicsContent(kBack, kParams, tables,
                        Seq(0x10, {Var(0), ObjectEvent(0x41, 100, 0, 0, 0, Record(2, {1})), Var(100)}));
    GraphicsHarness h(file);
    ASSERT_TRUE(h.Ok());
    const CapturedFrame& f = h.Frame(0);
    EXPECT_EQ(f.At(1, 1), GraphicsHarness::C(kRed));
    EXPECT_EQ(f.At(6, 1), GraphicsHarness::C(kBack)) << "white is the key";
}

TEST(QuorGraphicsPlacement, CoordinateSystemsOnBothAxes)
{
    // A 10 x 6 rectangle on the 40 x 30 display; coordinate byte 0xF0 | h << 2 | v.
    const struct {
        // System 0 counts from the start, 1 from the end and 2 in 127ths of the free space. From
        // the end, an offset of 5, 2 gives 40 - 10 - 5 = 25 and 30 - 6 - 2 = 22. Proportional 64
        // across a free width of 30 gives 300 * 64 / 127 = 151, rounded as (151 + 5) / 10 = 15.
        std::uint8_t coordinate;
        std::int32_t x, y;
        int expectX, expectY;
    } cases[] = {
        {0xF0, 3, 4, 3, 4},       {0xF5, 0, 0, 30, 24},   {0xF5, 5, 2, 25, 22}, {0xFA, 0, 0, 0, 0},
        {0xFA, 127, 127, 30, 24}, {0xFA, 64, 64, 15, 12}, {0xF1, 2, 0, 2, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << int(c.coordinate) << std::dec << " " << c.x << "," << c.y);
        const Bytes file = GraphicsContent(
            kBack, kParams, {},
            Seq(0x10,
                {Var(0), ObjectEvent(0x40, 100, c.coordinate, c.x, c.y, Rectangle(10, 6, kRed)), Var(100)}));
        GraphicsHarness h(file);
        ASSERT_TRUE(h.Ok());
        const CapturedFrame& f = h.Frame(0);
        EXPECT_EQ(f.At(c.expectX, c.expectY), GraphicsHarness::C(kRed));
        EXPECT_EQ(f.At(c.expectX + 9, c.expectY + 5), GraphicsHarness::C(kRed));
        // Two opposite corners and the full 60 pixels together show that the rectangle is neither
        // shifted nor clipped.
        EXPECT_EQ(CountColor(f, GraphicsHarness::C(kRed)), 60);
    }
}

TEST(QuorGraphicsPlacement, ProportionalRoundingWithANegativeSpan)
{
    QuorGraphics g;
    // 4096 is a scale of one, so 8192 further down doubles the offset of 5 to 10.
    g.display.scale = 4096;
    // span -10: q = -100 * 64 / 127 = -50, (q - 5) / 10 = -5.
    EXPECT_EQ(QuorPlaceCoordinate(g, 2, 64, 50, 0, 40, 40), -5);
    EXPECT_EQ(QuorPlaceCoordinate(g, 2, 127, 50, 0, 40, 40), -10);
    // System 3 does not exist and places at 0, whatever the area start of 7 would add.
    EXPECT_EQ(QuorPlaceCoordinate(g, 3, 64, 10, 7, 40, 40), 0);
    g.display.scale = 8192;
    EXPECT_EQ(QuorPlaceCoordinate(g, 0, 5, 10, 7, 40, 40), 17) << "from the start, scaled";
    // Area start 7 + length 40 - object 10 - scaled offset 10 = 27.
    EXPECT_EQ(QuorPlaceCoordinate(g, 1, 5, 10, 7, 40, 40), 27) << "from the end, scaled";
    // Uses the last argument, the display's 80, and not the area's 40: 80 - 10 = 70.
    EXPECT_EQ(QuorPlaceCoordinate(g, 2, 127, 10, 7, 40, 80), 70) << "proportional ignores the area and scale";
}

TEST(QuorGraphicsPlacement, AreaEventsAndARefusedSystem)
{
    const Bytes area = Event(0x21, Join({Bytes{0xF0}, ShortNum(10), ShortNum(5), Var(20), Var(10)}));
    const Bytes refused = Event(0x21, Join({Bytes{0xFC}, ShortNum(0), ShortNum(0), Var(5), Var(5)}));
    const Bytes file =
        GraphicsContent(kBack, kParams, {},
                        Seq(0x10, {Var(0), area, Var(0), refused, Var(0),
                                   ObjectEvent(0x40, 100, 0, 0, 0, Rectangle(4, 4, kRed)), Var(0),
                                   ObjectEvent(0x40, 100, 0xF5, 0, 0, Rectangle(4, 4, kBlue)), Var(100)}));
    GraphicsHarness h(file);
    ASSERT_TRUE(h.Ok());
    // The area covers (10, 5) to (29, 14). A 4 x 4 object counted from its end starts at 10 + 20 -
    // 4 = 26 and 5 + 10 - 4 = 11, so (29, 14) is its last pixel.
    const CapturedFrame& f = h.Frame(0);
    EXPECT_EQ(f.At(10, 5), GraphicsHarness::C(kRed)) << "placed in the area, which the refused event kept";
    EXPECT_EQ(f.At(9, 5), GraphicsHarness::C(kBack));
    EXPECT_EQ(f.At(26, 11), GraphicsHarness::C(kBlue)) << "from the area's end";
    EXPECT_EQ(f.At(29, 14), GraphicsHarness::C(kBlue));
    EXPECT_EQ(f.At(30, 15), GraphicsHarness::C(kBack));

    // The frames show only the effect of a refusal, so the event is interpreted directly here to
    // see its code. 0xFC asks for system 3 horizontally, which is answered with -3.
    QuorSequenceEvent event;
    const Bytes data{0xFC, 0, 0, 5, 5};
    event.code = 0x21;
    event.data = data.data();
    event.length = static_cast<std::uint32_t>(data.size());
    std::int32_t next = 0;
    EXPECT_EQ(QuorInterpretEvent(h.G(), 1, 0, 0, event, nullptr, false, next), -3);
    // The leading coordinate byte may be left out; the four bytes then start straight with the
    // position and are accepted. event.data only points into the vector, which has to live until
    // the call returns.
    const Bytes noByte{0, 0, 5, 5};
    event.data = noByte.data();
    event.length = 4;
    EXPECT_EQ(QuorInterpretEvent(h.G(), 1, 0, 0, event, nullptr, false, next), 0);
}

TEST(QuorGraphicsFrames, PassBoundaryRestoresBackdropAndAreasAndCutsObjects)
{
    // One pass is 50 ticks (500 ms); the object would last 200 ticks.
    const Bytes area = Event(0x21, Join({Bytes{0xF0}, ShortNum(10), ShortNum(10), Var(20), Var(10)}));
    // Both sequences add up to the same 50 ticks. Blue comes at tick 10 and the area at tick 20,
    // so both have changed the state before the pass ends and have to be undone for the next one.
    const Bytes file =
        GraphicsContent(kBack, kParams, {},
                        Join({Seq(0x00, {Var(10), Event(0x20, {kBlue}), Var(40)}),
                              Seq(0x10, {Var(0), ObjectEvent(0x40, 200, 0, 0, 0, Rectangle(4, 4, kRed)),
                                         Var(20), area, Var(30)})}));
    Options o;
    o.lookAheadMs = 0; // one pass at a time
    GraphicsHarness h(file, o);
    ASSERT_TRUE(h.Ok());
    EXPECT_EQ(h.Frame(0).At(0, 0), C(kRed));
    EXPECT_EQ(h.Frame(100).At(20, 20), C(kBlue));
    EXPECT_EQ(h.Frame(490).At(0, 0), C(kRed));
    const CapturedFrame& next = h.Frame(500);
    EXPECT_EQ(next.At(20, 20), C(kBack)) << "the pass starts on the initial backdrop";
    EXPECT_EQ(next.At(0, 0), C(kRed)) << "the next pass's object, placed in the whole display again";
    // The red pixel at (0, 0) alone could come from the old object, which had 150 ticks left. A
    // count of 1 shows that it was cut and that only the new pass's object remains.
    EXPECT_EQ(QuorNodeCount(h.G()), 1) << "the first pass's object ended at the boundary";
    EXPECT_EQ(h.Frame(600).At(20, 20), C(kBlue));
}

TEST(QuorGraphicsFrames, EarliestNextChangeOfObjectsAndQueuedBackdrops)
{
    const Bytes file = GraphicsContent(
        kBack, kParams, {},
        Join({Seq(0x00, {Var(30), Event(0x20, {kBlue}), Var(70)}),
              Seq(0x10,
                  {Var(0), ObjectEvent(0x40, 80, 0, 0, 0, Join({Rectangle(2, 2, kRed), Record(0x88, {1})})),
                   Var(0),
                   ObjectEvent(0x40, 60, 0, 0, 0,
                               Join({Rectangle(2, 2, kRed), Record(0x85, Join({Var(20), Var(5), Var(0)}))})),
                   Var(100)})}));
    Options o;
    // 500 ms reaches 50 ticks ahead, so the backdrop change at tick 30 is already queued when the
    // walk at tick 0 looks for the next change.
    o.lookAheadMs = 500;
    GraphicsHarness h(file, o);
    ASSERT_TRUE(h.Ok());
    h.Frame(0);
    // nextChange is read only after the walk has returned null, so that every node has been
    // visited; the loop needs no body for that.
    QuorBeginFrameWalk(h.G(), 0);
    while (QuorNextNode(h.G()) != nullptr) {
    }
    EXPECT_EQ(h.G().context.nextChange, 20)
        << "the blink, before the queued backdrop at 30; an unknown effect never";
    // The blink shows the object for 20 ticks and hides it for 5. At 22 it is hidden but still in
    // the walk, and its return at 25 comes first.
    QuorBeginFrameWalk(h.G(), 22);
    while (QuorNextNode(h.G()) != nullptr) {
    }
    EXPECT_EQ(h.G().context.nextChange, 25) << "the hidden object's blink, before the backdrop change at 30";
    // By 61 the backdrop change has passed and the blinking object ended at 60, which leaves the
    // 80-tick object.
    QuorBeginFrameWalk(h.G(), 61);
    while (QuorNextNode(h.G()) != nullptr) {
    }
    EXPECT_EQ(h.G().context.nextChange, 80) << "the remaining object's end";
}

TEST(QuorGraphicsFrames, WhitePixelsOfAKeyedTextShowTheBackdrop)
{
    // A user-font glyph of one set row; the rest of its cell is white, the key.
    Bytes rows(24, 0);
    // A row of 12 pixels takes two bytes, so these two fill the whole top row and leave the other
    // 11 rows clear.
    rows[0] = 0xFF;
    rows[1] = 0xF0;
    const Bytes tables = Chunk("Gftd", Chunk2("Ge", 0, 12, UserFont({{0x879F, BitmapBody(12, 12, rows)}})));
    const Bytes file = GraphicsContent(
        kBack, kParams, tables,
        Seq(0x10, {Var(0), ObjectEvent(0x41, 100, 0, 0, 0, Record(1, {0x87, 0x9F})), Var(100)}));
    GraphicsHarness h(file);
    ASSERT_TRUE(h.Ok());
    const CapturedFrame& f = h.Frame(0);
    EXPECT_EQ(CountColor(f, C(kRed)), 12);
    EXPECT_EQ(CountColor(f, C(kWhite)), 0);
    // This point lies inside the glyph's 12 x 12 cell, so the backdrop there shows that clear
    // pixels are skipped and not painted white.
    EXPECT_EQ(f.At(5, 5), C(kBack));
}
