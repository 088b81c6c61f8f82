// Effects over time, frame by frame as the host receives them: fades in every style, blinks, moves,
// wipes, wipe sequences, colour blinks, banners, attribute overrides, which effects a kind admits, and
// the frames of animated pictograms.
#include "libs/quormmsemu/engine/QuorEffects.h"

#include "tests/quormmsemu/engine/GraphicsHarness.h"

#include <gtest/gtest.h>

using namespace quormms;
using namespace quorfixture;
using namespace quorgraphics;

namespace {

// Red on white, after a wipe green on blue; coordinates from the area's start.
const std::vector<Param> kWipeParams = {{0x40, {32, 0x00, 16, kRed, 20, kWhite, 17, kGreen, 21, kBlue}}};

// Wraps the records in one object event at tick 0, at offset 0, 0, in a sequence exactly as long
// as the object. Durations are in ticks of 10 ms while Frame takes milliseconds, hence the factor
// 10 in the tests. A frame past the duration would fall into the next pass, so tests that look
// later than 100 ticks pass a longer one.
Bytes OneObject(const Bytes& records, std::uint32_t duration = 100, const Bytes& tables = {},
                const std::vector<Param>& params = kWipeParams)
{
    return GraphicsContent(kBack, params, tables,
                           Seq(0x10, {Var(0), ObjectEvent(0x40, duration, 0, 0, 0, records), Var(duration)}));
}

// The all-zero box stands for "nothing visible"; BoxOf and FadeBox both return it, so the two can
// be compared directly.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.x << ", " << b.y << ", " << b.width << " x " << b.height << ")";
}

// The bounding box of a colour, empty when absent.
Box BoxOf(const CapturedFrame& f, std::uint16_t value)
{
    // The bounds start inverted, so the first match sets all four and x1 stays -1 only when no
    // pixel matched. They are inclusive, hence the + 1 in the sizes: columns 2 to 5 are 4 wide.
    int x0 = f.width, y0 = f.height, x1 = -1, y1 = -1;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            if (f.At(x, y) == value) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    return x1 < 0 ? Box{} : Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The formula on its own: from + ((t * (to - from) * 10) / d + 5) / 10, the end point from t = d.
int Lerp(int from, int to, int t, int d)
{
    // Integer division truncates toward zero, so the rounding is not symmetrical: halfway from 0
    // to 10 gives (50 + 5) / 10 = 5, but halfway from 10 to 0 gives 10 + (-50 + 5) / 10 = 6.
    // Testing t >= d first also keeps a zero duration from dividing by zero.
    return t >= d ? to : from + ((t * (to - from) * 10) / d + 5) / 10;
}

// The visible part of a W x H object at t ticks into a fade from a style's shape to the whole (or back).
Box FadeBox(int style, int w, int h, int t, int d, bool in)
{
    const int w2 = w / 2, h2 = h / 2;
    // Each row holds three corners as x, y pairs: top left, bottom left, top right. The row index
    // is the style, and row 0 is the whole object. Style 1, for example, starts with the top right
    // corner at x = 0, so it has no width and grows rightwards.
    const int shapes[12][6] = {
        {0, 0, 0, h, w, 0}, {0, 0, 0, h, 0, 0}, {w, 0, w, h, w, 0},    {w2, 0, w2, h, w2, 0},
        {0, 0, 0, 0, w, 0}, {0, h, 0, h, w, h}, {0, h2, 0, h2, w, h2}, {0, 0, 0, 0, 0, 0},
        {0, h, 0, h, 0, h}, {w, 0, w, 0, w, 0}, {w, h, w, h, w, h},    {w2, h2, w2, h2, w2, h2},
    };
    // A fade out swaps the end points instead of running t backwards, because Lerp rounds
    // differently in each direction: style 1 on a width of 10 is 5 wide halfway in and 6 wide
    // halfway out.
    const int* from = in ? shapes[style] : shapes[0];
    const int* to = in ? shapes[0] : shapes[style];
    int p[6];
    for (int i = 0; i < 6; ++i) {
        p[i] = Lerp(from[i], to[i], t, d);
    }
    const Box b{p[0], p[1], p[4] - p[0], p[3] - p[1]};
    // A collapsed shape keeps its position, such as (10, 0, 0 x 8) for style 2 at t = 0. It is
    // turned into the empty box because BoxOf cannot report where an absent colour would have
    // been.
    return b.width > 0 && b.height > 0 ? b : Box{};
}

} // namespace

TEST(QuorGraphicsEffects, FadeInAndOutInEveryStyle)
{
    // A 10 x 8 rectangle: fade in over 10 ticks, shown 10, fade out over 10.
    for (int style = 1; style <= 11; ++style) {
        SCOPED_TRACE(style);
        const Bytes fade = Record(
            0x87, Join({Bytes{static_cast<std::uint8_t>(style << 4 | style)}, Var(10), Var(10), Var(10)}));
        GraphicsHarness h(OneObject(Join({Rectangle(10, 8, kRed), fade})));
        ASSERT_TRUE(h.Ok());
        // The fade in covers ticks 0 to 10 and the fade out ticks 20 to 30, which is why the
        // second loop passes t - 20.
        for (int t : {0, 1, 3, 5, 7, 9, 10}) {
            SCOPED_TRACE(t);
            EXPECT_EQ(BoxOf(h.Frame(t * 10), C(kRed)), FadeBox(style, 10, 8, t, 10, true));
        }
        EXPECT_EQ(BoxOf(h.Frame(100), C(kRed)), (Box{0, 0, 10, 8})) << "whole at the fade-in end";
        EXPECT_EQ(BoxOf(h.Frame(200), C(kRed)), (Box{0, 0, 10, 8}));
        for (int t : {21, 23, 25, 29, 30}) {
            SCOPED_TRACE(t);
            EXPECT_EQ(BoxOf(h.Frame(t * 10), C(kRed)), FadeBox(style, 10, 8, t - 20, 10, false));
        }
        EXPECT_EQ(BoxOf(h.Frame(400), C(kRed)), Box{}) << "the last shape stays";
    }
}

TEST(QuorGraphicsEffects, CentredFadeGrowsToTheWholeObject)
{
    // The high four bits of the style byte choose the fade in, here 11, and the low four the fade
    // out. The shown time of 50 and the fade-out time of 0 keep the end of the effect away from
    // the frames checked.
    const Bytes fade = Record(0x87, Join({Bytes{0xB0}, Var(10), Var(50), Var(0)}));
    GraphicsHarness h(OneObject(Join({Rectangle(11, 9, kRed), fade})));
    ASSERT_TRUE(h.Ok());
    EXPECT_EQ(BoxOf(h.Frame(0), C(kRed)), Box{});
    const Box half = BoxOf(h.Frame(50), C(kRed));
    h.SaveLast("quor_fade_centre_half");
    // Odd sizes bring out the rounding: the centre is (5, 4), and halfway the box is (3, 3, 5 x
    // 4).
    EXPECT_EQ(half, FadeBox(11, 11, 9, 5, 10, true));
    EXPECT_GT(half.width, 0);
    EXPECT_EQ(BoxOf(h.Frame(100), C(kRed)), (Box{0, 0, 11, 9}));
}

TEST(QuorGraphicsEffects, BlinkCounts)
{
    // The count is the number of switches between shown and hidden, and 0 means no limit. An odd
    // count therefore ends hidden and an even one shown. The later ticks are chosen where an
    // endless blink would differ: with count 3, tick 47 would be visible again if the blink had
    // not stopped at 30.
    const struct {
        std::uint32_t count;
        std::vector<std::pair<int, bool>> shown; // tick, visible
    } cases[] = {
        {1, {{0, true}, {9, true}, {10, false}, {19, false}, {20, false}, {35, false}, {90, false}}},
        {0, {{0, true}, {10, false}, {20, true}, {30, false}, {45, true}, {95, false}}},
        {2, {{0, true}, {10, false}, {20, true}, {30, true}, {60, true}}},
        // Frames that pass over the hidden phase still end the way the count says.
        {1, {{0, true}, {25, false}, {60, false}}},
        {3, {{5, true}, {47, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const Bytes blink = Record(0x85, Join({Var(10), Var(10), Var(c.count)}));
        GraphicsHarness h(OneObject(Join({Rectangle(4, 4, kRed), blink})));
        ASSERT_TRUE(h.Ok());
        for (const auto& [tick, visible] : c.shown) {
            SCOPED_TRACE(tick);
            EXPECT_EQ(CountColor(h.Frame(tick * 10), C(kRed)), visible ? 16 : 0);
        }
    }
}

TEST(QuorGraphicsEffects, MoveAlongItsLegsWithTheDataItHolds)
{
    // Five points announced, data for three.
    const Bytes points = Join({ShortNum(10), ShortNum(0), Var(10), ShortNum(10), ShortNum(10), Var(10),
                               ShortNum(0), ShortNum(10), Var(10)});
    const Bytes move = Record(0x84, Join({Var(0), Var(5), points}));
    GraphicsHarness h(OneObject(Join({Rectangle(4, 4, kRed), move})));
    ASSERT_TRUE(h.Ok());
    // Each point is a target x, y and the ticks to get there, starting from the object's own
    // place. The legs end at ticks 10, 20 and 30, and the object then rests at the last point for
    // which there is data. At tick 25 x is 6, not 5: 10 + (-50 + 5) / 10.
    const struct {
        int tick, x, y;
    } cases[] = {{0, 0, 0},   {5, 5, 0},   {10, 10, 0}, {13, 10, 3},
                 {15, 10, 5}, {25, 6, 10}, {30, 0, 10}, {60, 0, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        EXPECT_EQ(BoxOf(h.Frame(c.tick * 10), C(kRed)), (Box{c.x, c.y, 4, 4}));
    }
}

TEST(QuorGraphicsEffects, WipeSwitchesColourSetsAtItsTime)
{
    const Bytes tables = Chunk("Gimd", Chunk("Gbm", 1, BitmapBody(8, 2, {0xF0, 0xF0})));
    // The bitmap has 4 of 8 pixels set in each of its 2 rows, so every colour count below is 8.
    // The wipe is due at tick 20, so 190 ms is the last frame before it.
    GraphicsHarness h(OneObject(Join({Record(2, {1}), Record(0x81, Var(20))}), 100, tables));
    ASSERT_TRUE(h.Ok());
    const CapturedFrame& before = h.Frame(190);
    EXPECT_EQ(CountColor(before, C(kRed)), 8);
    EXPECT_EQ(CountColor(before, C(kWhite)), 8);
    const CapturedFrame& after = h.Frame(200);
    h.SaveLast("quor_wipe");
    EXPECT_EQ(CountColor(after, C(kGreen)), 8);
    EXPECT_EQ(CountColor(after, C(kBlue)), 8);
    EXPECT_EQ(CountColor(h.Frame(500), C(kGreen)), 8) << "the wiped colours stay";
}

TEST(QuorGraphicsEffects, WipeSequenceTurnsOneCharacterPerStep)
{
    const Bytes sequence = Record(0x82, Join({Var(3), Var(10), Var(10), Var(10)}));
    GraphicsHarness h(OneObject(Join({Record(1, {'A', 'B', 'C'}), sequence})));
    ASSERT_TRUE(h.Ok());
    // Solid glyphs fill their whole 6 x 12 cell with the text colour, so one character counts as
    // exactly 72 pixels. They have to be in place before the first frame is drawn.
    UseSolidGlyphs(h.G());
    // A character turns when its own step has run out, so the first is still red at tick 9 and
    // green at tick 10. Checking both colours shows that no character is lost or half turned.
    const struct {
        int tick, turned;
    } cases[] = {{0, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 2}, {29, 2}, {30, 3}, {80, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        const CapturedFrame& f = h.Frame(c.tick * 10);
        EXPECT_EQ(CountColor(f, C(kGreen)), c.turned * 6 * 12);
        EXPECT_EQ(CountColor(f, C(kRed)), (3 - c.turned) * 6 * 12);
    }
}

TEST(QuorGraphicsEffects, WipeSequenceReadsOnlyTheDurationsItHolds)
{
    // Four steps announced, two durations written.
    const Bytes sequence = Record(0x82, Join({Var(4), Var(10), Var(10)}));
    GraphicsHarness h(OneObject(Join({Record(1, {'A', 'B', 'C'}), sequence})));
    ASSERT_TRUE(h.Ok());
    UseSolidGlyphs(h.G());
    // At tick 20 both written steps have run out and two characters are green. The third must
    // still be red at tick 90, as its step has no duration to read.
    EXPECT_EQ(CountColor(h.Frame(200), C(kGreen)), 2 * 6 * 12);
    EXPECT_EQ(CountColor(h.Frame(900), C(kGreen)), 2 * 6 * 12);
}

TEST(QuorGraphicsEffects, ColourBlinkAlternates)
{
    const Bytes tables = Chunk("Gimd", Chunk("Gbm", 1, BitmapBody(8, 1, {0xFF})));
    GraphicsHarness h(
        OneObject(Join({Record(2, {1}), Record(0x86, Join({Var(10), Var(5), Var(0)}))}), 100, tables));
    ASSERT_TRUE(h.Ok());
    // The two colour sets hold for 10 and 5 ticks, a period of 15: green runs from 10 to 14 and
    // again from 25 to 29, so tick 31 is red.
    const struct {
        int tick;
        std::uint8_t color;
    } cases[] = {{0, kRed}, {9, kRed}, {10, kGreen}, {14, kGreen}, {15, kRed}, {25, kGreen}, {31, kRed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        EXPECT_EQ(CountColor(h.Frame(c.tick * 10), C(c.color)), 8);
    }
}

TEST(QuorGraphicsEffects, BannerWithDistanceZeroKeepsMoving)
{
    for (std::int32_t scale : {4096, 8192}) {
        SCOPED_TRACE(scale);
        const Bytes banner =
            Record(0x83, Join({Bytes{0, kBlue}, Var(20), Var(0), ShortNum(0), Var(0), Var(100)}));
        Options o;
        o.scale = scale;
        GraphicsHarness h(OneObject(Join({Rectangle(10, 4, kRed), banner}), 1000), o);
        ASSERT_TRUE(h.Ok());
        // At scale 4096 the offset grows by one pixel a tick, and at 8192 by two, so tick 50 gives
        // 50 and 100. Ticks 150 and 400 check that it goes on growing past the first 100.
        for (int tick : {0, 5, 50, 150, 400}) {
            SCOPED_TRACE(tick);
            h.Frame(tick * 10);
            const QuorDisplayNode* node = h.G().context.lists[0].head;
            ASSERT_NE(node, nullptr);
            ASSERT_NE(node->banner, nullptr);
            EXPECT_EQ(node->banner->bannerOffset, tick * scale / 4096) << "the scaled 100 per banner time";
        }
    }
}

TEST(QuorGraphicsEffects, BannerPiecesRepeatsAndGaps)
{
    // At tick 5 the offset is 5, so the window shows content columns 5 to 24 of a 10-wide object.
    // With copies starting at 0 and 14, that is 5 red columns, 4 of gap, 10 red and 1 of gap.
    const struct {
        const char* name;
        // 1 repeats the object after itself, 2 before it, and 4 moves the other way; 6 joins the
        // last two.
        std::uint8_t flags;
        // Distance from the start of one copy to the start of the next, not the gap between them;
        // 0 packs the copies edge to edge.
        std::uint32_t repeat;
        const char* row; // 20 columns at tick 5: r object, b banner backdrop
    } cases[] = {
        {"one copy", 0, 0, "rrrrrbbbbbbbbbbbbbbb"},
        {"repeated after", 1, 0, "rrrrrrrrrrrrrrrrrrrr"},
        {"repeated with gaps", 1, 14, "rrrrrbbbbrrrrrrrrrrb"},
        // Moving toward smaller offsets: at -5 the window starts in the copy before the first.
        {"moving back, nothing before", 4, 0, "bbbbbrrrrrrrrrrbbbbb"},
        {"moving back, repeated before", 6, 0, "rrrrrrrrrrrrrrrbbbbb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes banner = Record(
            0x83, Join({Bytes{c.flags, kBlue}, Var(20), Var(c.repeat), ShortNum(0), Var(0), Var(100)}));
        GraphicsHarness h(OneObject(Join({Rectangle(10, 4, kRed), banner}), 1000));
        ASSERT_TRUE(h.Ok());
        const CapturedFrame& f = h.Frame(50);
        std::string row;
        for (int x = 0; x < 20; ++x) {
            row += f.At(x, 1) == C(kRed) ? 'r' : f.At(x, 1) == C(kBlue) ? 'b' : '?';
        }
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(f.At(20, 1), C(kBack)) << "nothing past the window";
        if (c.flags == 1 && c.repeat == 14) {
            h.SaveLast("quor_banner_gaps");
        }
    }
}

TEST(QuorGraphicsEffects, AttributeOverrides)
{
    const Bytes tables = Chunk("Gimd", Chunk("Gbm", 1, BitmapBody(8, 1, {0xF0})));
    // Pairs of attribute and value that replace those of the parameter set for this object only.
    // The event's own coordinate byte is 0, so the 0x05 given here decides the placement: an 8 x 1
    // bitmap counted from the end of a 40 x 30 display starts at (32, 29).
    const Bytes overrides = Record(0x80, {16, kGreen, 20, kBlue, 32, 0x05});
    GraphicsHarness h(OneObject(Join({overrides, Record(2, {1})}), 100, tables));
    ASSERT_TRUE(h.Ok());
    const CapturedFrame& f = h.Frame(0);
    EXPECT_EQ(BoxOf(f, C(kGreen)), (Box{32, 29, 4, 1})) << "placed from the display's end by the override";
    EXPECT_EQ(BoxOf(f, C(kBlue)), (Box{36, 29, 4, 1}));
}

TEST(QuorGraphicsEffects, AdmissionByKind)
{
    const Bytes tables = Chunk("Gimd", Chunk("Gbm", 1, BitmapBody(8, 1, {0xFF})));
    {
        SCOPED_TRACE("a bitmap with a wipe sequence shows without it");
        GraphicsHarness h(
            OneObject(Join({Record(2, {1}), Record(0x82, Join({Var(1), Var(1)}))}), 100, tables));
        ASSERT_TRUE(h.Ok());
        // Tick 5 is well past the single step of 1 tick, so a sequence that had been accepted
        // would show by now.
        EXPECT_EQ(CountColor(h.Frame(50), C(kRed)), 8);
        EXPECT_EQ(h.G().context.lists[0].head->effects, nullptr);
    }
    {
        SCOPED_TRACE("wipe then colour blink on a text: only the later acts");
        // The frame at tick 5 tells the two effects apart: the wipe would already have turned the
        // letter green, while the blink keeps it red until tick 10.
        GraphicsHarness h(OneObject(
            Join({Record(1, {'A'}), Record(0x81, Var(5)), Record(0x86, Join({Var(10), Var(10), Var(0)}))})));
        ASSERT_TRUE(h.Ok());
        UseSolidGlyphs(h.G());
        EXPECT_EQ(CountColor(h.Frame(50), C(kRed)), 72) << "no wipe at 5";
        EXPECT_EQ(CountColor(h.Frame(100), C(kGreen)), 72);
        EXPECT_EQ(CountColor(h.Frame(200), C(kRed)), 72);
    }
    {
        SCOPED_TRACE("a second fade replaces the first");
        const Bytes first = Record(0x87, Join({Bytes{0x10}, Var(10), Var(50), Var(0)}));
        const Bytes second = Record(0x87, Join({Bytes{0x40}, Var(10), Var(50), Var(0)}));
        GraphicsHarness h(OneObject(Join({Rectangle(10, 8, kRed), first, second})));
        ASSERT_TRUE(h.Ok());
        // Halfway through, style 4 gives 10 x 4 from the top edge, where the first fade's style 1
        // would give 5 x 8.
        EXPECT_EQ(BoxOf(h.Frame(50), C(kRed)), FadeBox(4, 10, 8, 5, 10, true));
    }
    {
        SCOPED_TRACE("rectangles refuse wipes");
        GraphicsHarness h(OneObject(Join({Rectangle(4, 4, kRed), Record(0x81, Var(1))})));
        ASSERT_TRUE(h.Ok());
        EXPECT_EQ(CountColor(h.Frame(500), C(kRed)), 16);
    }
}

TEST(QuorGraphicsEffects, PictogramFramesStepEvery200Ms)
{
    for (int frames : {3, 1}) {
        SCOPED_TRACE(frames);
        GraphicsHarness h(OneObject(Join({Record(1, {0xF3, 0x40, 'A'})})));
        ASSERT_TRUE(h.Ok());
        FakePictograms fake;
        fake.frames = frames;
        h.G().pictograms = fake.Table();
        UseSolidGlyphs(h.G());
        const struct {
            int ms;
            std::uint16_t pixel;
        } cases[] = {{0, 0x100}, {190, 0x100}, {200, 0x101}, {390, 0x101}, {400, 0x102}, {600, 0x100}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.ms);
            const CapturedFrame& f = h.Frame(c.ms);
            EXPECT_EQ(CountColor(f, frames == 1 ? std::uint16_t{0x100} : c.pixel), 144);
            EXPECT_EQ(CountColor(f, C(kRed)), 72) << "the letter beside it";
        }
        const QuorDisplayNode* node = h.G().context.lists[0].head;
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->animation, nullptr);
        if (frames == 1) {
            // The next step is set to the object's end, so it never asks for a redraw of its own
            // before then.
            EXPECT_EQ(node->animation->nextStep, node->end) << "a single frame never steps";
        }
    }
}

TEST(QuorGraphicsEffects, VerticalBannerMovesAlongY)
{
    // A 3 x 10 rectangle in a window 12 high, moving down its content by one pixel a tick.
    const Bytes banner =
        Record(0x83, Join({Bytes{8, kBlue}, Var(12), Var(0), ShortNum(0), Var(0), Var(100)}));
    GraphicsHarness h(OneObject(Join({Rectangle(3, 10, kRed), banner}), 1000));
    ASSERT_TRUE(h.Ok());
    // Flag 8 turns the banner to run along y. At tick 4 the window shows content rows 4 to 15:
    // rows 4 to 9 are the rectangle's last 6, the next 6 are backdrop, and y = 12 lies outside the
    // window.
    const CapturedFrame& f = h.Frame(40);
    std::string column;
    for (int y = 0; y < 13; ++y) {
        column += f.At(1, y) == C(kRed) ? 'r' : f.At(1, y) == C(kBlue) ? 'b' : '.';
    }
    EXPECT_EQ(column, "rrrrrrbbbbbb.");
}

TEST(QuorGraphicsEffects, ColourBlinkEndsInTheSetItsCountLeaves)
{
    const Bytes tables = Chunk("Gimd", Chunk("Gbm", 1, BitmapBody(8, 1, {0xFF})));
    for (std::uint32_t count : {1u, 2u}) {
        SCOPED_TRACE(count);
        GraphicsHarness h(OneObject(
            Join({Record(2, {1}), Record(0x86, Join({Var(10), Var(10), Var(count)}))}), 100, tables));
        ASSERT_TRUE(h.Ok());
        // Draws the first state, then jumps to tick 70, past every switch at once. An endless
        // blink would be green there, so red for count 2 shows that the count was honoured.
        h.Frame(0);
        EXPECT_EQ(CountColor(h.Frame(700), C(count % 2 == 1 ? kGreen : kRed)), 8);
    }
}

TEST(QuorGraphicsEffects, WipeRedrawsATextBlockWhole)
{
    const Bytes block = Record(5, Join({ShortNum(24), Var(0), Bytes{kBack, 'A', 10, 9, 'B'}}));
    GraphicsHarness h(OneObject(Join({block, Record(0x81, Var(10))})));
    ASSERT_TRUE(h.Ok());
    UseSolidGlyphs(h.G());
    EXPECT_EQ(CountColor(h.Frame(0), C(kRed)), 2 * 72);
    const CapturedFrame& f = h.Frame(100);
    EXPECT_EQ(CountColor(f, C(kGreen)), 2 * 72);
    // B is 6 wide in a block 24 wide, so it starts at (24 - 6) / 2 = 9, one 12-pixel line down.
    EXPECT_EQ(f.At(9, 12), C(kGreen)) << "the centred second line";
    EXPECT_EQ(f.At(0, 12), C(kBack)) << "the block's own backdrop";
}
