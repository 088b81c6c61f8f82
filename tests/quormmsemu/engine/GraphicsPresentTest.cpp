// Clipping, presentation through the presenter table, the pools running out, and composition that
// allocates nothing.
#include "tests/quormmsemu/engine/GraphicsHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

using namespace quormms;
using namespace quorfixture;
using namespace quorgraphics;

namespace {

// Gate for the counter below. It is raised only around the measured loop, so allocations made by
// set-up, by other tests and by gtest stay out of the count. Both are atomic because operator new
// can be called from any thread.
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};

} // namespace

// Counts allocations of this test program while a test asks for it.
void* operator new(std::size_t size)
{
    if (g_counting.load()) {
        g_allocations++;
    }
    // malloc may answer a request for 0 bytes with null, which would be taken for a failure here,
    // so one byte is asked for instead.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

// Memory comes from malloc above, so it has to go back through free. The sized form below is
// replaced too, since the compiler may call either.
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

TEST(QuorGraphicsClip, IntersectAndClipCopy)
{
    QuorRect16 out;
    EXPECT_EQ(QuorIntersect(out, {0, 0, 10, 10}, {10, 0, 5, 5}), 0) << "touching edges are empty";
    EXPECT_EQ(QuorIntersect(out, {0, 0, 10, 10}, {5, -5, 10, 10}), 1);
    EXPECT_EQ(out.x, 5);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.width, 5);
    EXPECT_EQ(out.height, 5);

    const struct {
        const char* name;
        // The window is cut to bounds of 10 x 10 and the copy to a clip of 20 x 20. What is cut
        // from the left or top also moves the destination: {-2, 0, 4, 4} at 5 loses two columns,
        // so the source starts at 0 with width 2 and lands at x = 7. At dx = -3 three columns go,
        // leaving width 7 from x = 3 at destination 0.
        QuorRect16 window;
        int dx, dy;
        int result;
        QuorRect16 source;
        int x, y;
    } cases[] = {
        {"inside", {2, 2, 4, 4}, 5, 5, 1, {2, 2, 4, 4}, 5, 5},
        {"window past the bounds", {-2, 0, 4, 4}, 5, 5, 1, {0, 0, 2, 4}, 7, 5},
        {"cut by the clip on the left", {0, 0, 10, 10}, -3, 0, 1, {3, 0, 7, 10}, 0, 0},
        {"cut by the clip on the right", {0, 0, 10, 10}, 15, 15, 1, {0, 0, 5, 5}, 15, 15},
        {"wholly outside", {0, 0, 10, 10}, 20, 0, 0, {}, 0, 0},
        {"window outside the bounds", {10, 0, 4, 4}, 0, 0, 0, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuorRect16 source{};
        std::int16_t x = 0, y = 0;
        ASSERT_EQ(QuorClipCopy(source, x, y, {0, 0, 10, 10}, &c.window, {0, 0, 20, 20}, c.dx, c.dy),
                  c.result);
        // Rows that expect 0 have nothing left to copy, so the outputs are not compared for them.
        if (c.result == 1) {
            EXPECT_EQ(source.x, c.source.x);
            EXPECT_EQ(source.y, c.source.y);
            EXPECT_EQ(source.width, c.source.width);
            EXPECT_EQ(source.height, c.source.height);
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        }
    }
}

namespace {

struct Calls {
    int draws = 0, clears = 0;
    std::int16_t source[4] = {}, destination[2] = {};
    std::int16_t clearSource[4] = {}, clearDestination[2] = {};
    void* host = nullptr;
    std::int32_t pictureWidth = 0, frameWidth = 0;
};

// The callbacks capture nothing and find their record through the user pointer. It refers to
// calls, which therefore has to outlive each use of the returned presenter.
QuorPresenter Recorder(Calls& calls)
{
    QuorPresenter p;
    p.user = &calls;
    p.draw = [](void* user, void* host, std::int32_t pw, std::int32_t, const std::int16_t* s,
                const std::int16_t* d, const std::uint16_t*, std::int32_t fw, std::int32_t) {
        auto* c = static_cast<Calls*>(user);
        c->draws++;
        std::copy(s, s + 4, c->source);
        std::copy(d, d + 2, c->destination);
        c->host = host;
        c->pictureWidth = pw;
        c->frameWidth = fw;
    };
    p.clear = [](void* user, void*, std::int32_t, std::int32_t, const std::int16_t* s,
                 const std::int16_t* d) {
        auto* c = static_cast<Calls*>(user);
        c->clears++;
        std::copy(s, s + 4, c->clearSource);
        std::copy(d, d + 2, c->clearDestination);
    };
    return p;
}

} // namespace

TEST(QuorGraphicsPresent, ViewClippedToPictureAndScreen)
{
    // Picture 40 x 30 on a screen of 30 x 20.
    const struct {
        const char* name;
        // The view is cut to the picture, placed at ox, oy and cut to the screen. For {-5, -5, 60,
        // 60} the picture starts 5 pixels into the view, so it lands at (5, 5) and the screen has
        // room for 30 - 5 = 25 by 20 - 5 = 15. An offset of -5, -2 drops five columns and two rows
        // of the 20 x 20 view, which leaves {5, 2, 15, 18} at (0, 0).
        QuorRect16 view;
        std::int16_t ox, oy;
        bool shown;
        std::int16_t source[4];
        std::int16_t destination[2];
    } cases[] = {
        {"the whole picture, cut by the screen", {0, 0, 40, 30}, 0, 0, true, {0, 0, 30, 20}, {0, 0}},
        {"a view larger than the picture", {-5, -5, 60, 60}, 0, 0, true, {0, 0, 25, 15}, {5, 5}},
        {"offset into the screen", {10, 10, 10, 10}, 25, 15, true, {10, 10, 5, 5}, {25, 15}},
        {"negative offset", {0, 0, 20, 20}, -5, -2, true, {5, 2, 15, 18}, {0, 0}},
        {"outside the picture", {40, 0, 5, 5}, 0, 0, false, {}, {}},
        {"placed off the screen", {0, 0, 10, 10}, 30, 0, false, {}, {}},
    };
    int host = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuorDisplaySettings d;
        d.pictureWidth = 40;
        d.pictureHeight = 30;
        d.screenWidth = 30;
        d.screenHeight = 20;
        d.hostContext = &host;
        ASSERT_EQ(QuorSetView(d, c.view, c.ox, c.oy), 0);
        Calls calls;
        std::vector<std::uint16_t> pixels(40 * 30);
        QuorSurface frame;
        frame.width = 40;
        frame.height = 30;
        frame.pixels = pixels.data();
        QuorPresent(Recorder(calls), d, frame);
        QuorClearScreen(Recorder(calls), d);
        // With nothing visible the presenter must not be called at all, not even with an empty
        // rectangle.
        EXPECT_EQ(calls.draws, c.shown ? 1 : 0);
        EXPECT_EQ(calls.clears, c.shown ? 1 : 0);
        if (c.shown) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(calls.source[i], c.source[i]) << i;
                EXPECT_EQ(calls.clearSource[i], c.source[i]) << i;
            }
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(calls.destination[i], c.destination[i]) << i;
                EXPECT_EQ(calls.clearDestination[i], c.destination[i]) << i;
            }
            EXPECT_EQ(calls.host, &host);
            EXPECT_EQ(calls.pictureWidth, 40);
            EXPECT_EQ(calls.frameWidth, 40);
        }
    }
    QuorDisplaySettings d;
    d.view = {1, 2, 3, 4};
    EXPECT_EQ(QuorSetView(d, {0, 0, -1, 5}, 0, 0), -1);
    EXPECT_EQ(QuorSetView(d, {0, 0, 5, -1}, 0, 0), -1);
    EXPECT_EQ(d.view.x, 1);
    EXPECT_EQ(d.view.width, 3) << "the old view stays";
}

TEST(QuorGraphicsPresent, TwoFramesAlternate)
{
    const Bytes file =
        GraphicsContent(kBack, kParams, {}, Seq(0x00, {Var(0), Event(0x20, {kBlue}), Var(100)}));
    Options o;
    o.doubleBuffer = true;
    GraphicsHarness h(file, o);
    ASSERT_TRUE(h.Ok());
    QuorSurface* first = h.G().frames.frames[0];
    QuorSurface* second = h.G().frames.frames[1];
    ASSERT_NE(second, nullptr);
    h.Frame(0);
    // Each frame switches to the other surface, so it takes two frames to draw both. The blue set
    // at tick 0 must then be in both, not just in the one drawn first.
    EXPECT_EQ(h.G().frames.drawing, 1);
    h.Frame(100);
    EXPECT_EQ(h.G().frames.drawing, 0);
    EXPECT_EQ(first->pixels[0], C(kBlue));
    EXPECT_EQ(second->pixels[0], C(kBlue));
}

TEST(QuorGraphicsExhaustion, SeventeenthObjectWaitsForAFreeNode)
{
    Bytes events = Var(0);
    // Sixteen red objects of one pixel fill the nodes. Their x positions are two apart, so they
    // never overlap and the red count equals the number of objects shown.
    for (int i = 0; i < 16; ++i) {
        // The first ends after 10 ticks, the others stay.
        events =
            Join({events, ObjectEvent(0x40, i == 0 ? 10 : 100, 0, i * 2, 0, Rectangle(1, 1, kRed)), Var(0)});
    }
    events = Join({events, ObjectEvent(0x40, 100, 0, 0, 10, Rectangle(3, 3, kGreen)), Var(100)});
    GraphicsHarness h(GraphicsContent(kBack, kParams, {}, Sequence(0x10, events)));
    ASSERT_TRUE(h.Ok());
    const CapturedFrame& f = h.Frame(0);
    EXPECT_EQ(CountColor(f, C(kRed)), 16);
    EXPECT_EQ(CountColor(f, C(kGreen)), 0);
    EXPECT_EQ(QuorNodeCount(h.G()), 16);
    // 100 ms is tick 10, where the first red object ends. Its node goes to the green one, whose 3
    // x 3 pixels count as 9 beside the 15 reds left.
    const CapturedFrame& later = h.Frame(100);
    h.SaveLast("quor_seventeenth_object");
    EXPECT_EQ(CountColor(later, C(kRed)), 15);
    EXPECT_EQ(CountColor(later, C(kGreen)), 9) << "shown once a node is free";
}

TEST(QuorGraphicsExhaustion, FullBackdropQueueRetries)
{
    Bytes events = Var(1);
    // Backdrop i + 1 is due at tick i + 1, so the colour number tells which event is on show. That
    // makes 17 events for a queue of 16.
    for (int i = 0; i < 17; ++i) {
        events = Join({events, Event(0x20, {static_cast<std::uint8_t>(i + 1)}), Var(i == 16 ? 50 : 1)});
    }
    GraphicsHarness h(GraphicsContent(kBack, kParams, {}, Sequence(0x00, events)));
    ASSERT_TRUE(h.Ok());
    h.Frame(0);
    EXPECT_EQ(h.G().context.ringCount, 16);
    // Each tick uses up a queued backdrop and makes room. Tick 17 shows its colour only if the
    // waiting event was tried again and not dropped.
    for (int tick = 1; tick <= 17; ++tick) {
        SCOPED_TRACE(tick);
        EXPECT_EQ(h.Frame(tick * 10).At(0, 0), C(static_cast<std::uint8_t>(tick)));
    }
}

TEST(QuorGraphicsExhaustion, ObjectReachedAfterItsEndNeverTakesANode)
{
    const Bytes file =
        GraphicsContent(kBack, kParams, {},
                        Seq(0x10, {Var(0), ObjectEvent(0x40, 5, 0, 0, 0, Rectangle(2, 2, kRed)), Var(20),
                                   ObjectEvent(0x40, 50, 0, 0, 0, Rectangle(2, 2, kGreen)), Var(100)}));
    Options o;
    // Without look-ahead an event is read only when a frame reaches it. The first frame is at 100
    // ms, tick 10, so the red object, which ran from tick 0 to 5, is met after its end. The green
    // one starts at tick 20, 200 ms, and covers 2 x 2 = 4 pixels.
    o.lookAheadMs = 0;
    GraphicsHarness h(file, o);
    ASSERT_TRUE(h.Ok());
    const CapturedFrame& f = h.Frame(100);
    EXPECT_EQ(CountColor(f, C(kRed)), 0);
    EXPECT_EQ(QuorNodeCount(h.G()), 0);
    EXPECT_EQ(CountColor(h.Frame(200), C(kGreen)), 4);
}

TEST(QuorGraphicsPresent, SteppingAndComposingAllocateNothing)
{
    const Bytes tables = Chunk("Gimd", Chunk("Gbm", 1, BitmapBody(8, 8, Bytes(8, 0xAA))));
    Bytes events = Var(0);
    // Sixteen objects fill the nodes, and four kinds of records take turns in them. The deltas are
    // 0 up to the last, so all objects start at tick 0 and stay for 100 ticks, longer than the
    // loop below runs.
    for (int i = 0; i < 16; ++i) {
        Bytes records;
        switch (i % 4) {
        case 0:
            records =
                Join({Rectangle(10, 10, kRed), Record(0x87, Join({Bytes{0x35}, Var(10), Var(10), Var(10)}))});
            break;
        case 1:
            records =
                Join({Rectangle(10, 4, kBlue),
                      Record(0x83, Join({Bytes{1, kGreen}, Var(20), Var(0), ShortNum(0), Var(0), Var(50)}))});
            break;
        case 2:
            records = Join({Record(1, {'A', 0xF3, 0x40, 'B'}),
                            Record(i == 2 ? 0x82 : 0x86, Join({Var(3), Var(5), Var(5), Var(5)}))});
            break;
        default:
            records = Record(2, {1});
            break;
        }
        events = Join({events, ObjectEvent(i % 2 == 0 ? 0x40 : 0x41, 100, 0, i * 3, i, records),
                       Var(i == 15 ? 100 : 0)});
    }
    Options o;
    o.width = 240;
    o.height = 320;
    o.workBytes = 1024 * 1024;
    GraphicsHarness h(GraphicsContent(kBack, kParams, tables, Sequence(0x10, events), 240, 320), o);
    ASSERT_TRUE(h.Ok());
    UseSolidGlyphs(h.G());
    FakePictograms fake;
    fake.frames = 2;
    h.G().pictograms = fake.Table();
    // Runs before counting begins, so the nodes are taken and the work of a first frame isn't
    // measured.
    h.Frame(0);
    ASSERT_EQ(QuorNodeCount(h.G()), 16);
    QuorSurface& frame = *h.G().frames.frames[0];
    g_allocations = 0;
    g_counting = true;
    for (int t = 0; t < 40; t += 5) {
        QuorBeginFrameWalk(h.G(), t);
        while (QuorNextNode(h.G()) != nullptr) {
        }
        QuorComposeFrame(h.G(), frame, t);
        QuorFramePairCompose(h.G(), t);
    }
    // Counting ends before the checks, since gtest may allocate in them.
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(QuorNodeCount(h.G()), 16);
}
