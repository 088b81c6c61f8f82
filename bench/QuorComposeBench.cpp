// The message emulator library's frame composition: a whole display of 240 x 320 and of 800 x 480 with
// 16 objects on it (keyed bitmaps, fades, banners, texts, rectangles), timed side by side in every
// iteration with a plain copy of the frame's pixels. Counters: "ratio_copy" = composing one frame / the
// copy; "step_share" = composing one frame as a share of the 50 ms frame step (goal: at most 0.05).

#include "libs/quormmsemu/engine/QuorCompose.h"
#include "libs/quormmsemu/engine/QuorDisplayContext.h"
#include "tests/quormmsemu/engine/GraphicsHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using namespace quormms;
using namespace quorfixture;
using namespace quorgraphics;
using Clock = std::chrono::steady_clock;

// Builds content whose 16 objects all start together: a delay of 0 follows each event but the
// last, which gets 1000, so the sequence outlasts the times below 900 that Compose asks for.
// Object sizes follow the display: 240 x 320 gives rectangles of 120 x 106, 800 x 480 gives 400 x
// 160.
Bytes Display16(std::int16_t width, std::int16_t height)
{
    const Bytes tables = Chunk("Gimd", Chunk("Gbm", 1, BitmapBody(64, 64, Bytes(8 * 64, 0xA5))));
    Bytes events = Var(0);
    for (int i = 0; i < 16; ++i) {
        Bytes records;
        const std::uint32_t w = static_cast<std::uint32_t>(width / 2),
                            h = static_cast<std::uint32_t>(height / 3);
        switch (i % 4) {
        case 0:
            records = Join(
                {Rectangle(w, h, kRed), Record(0x87, Join({Bytes{0x35}, Var(100), Var(100), Var(100)}))});
            break;
        case 1:
            // The width given to the second record is capped at 200: a display 240 wide passes
            // 120, one 800 wide passes 200 instead of 400.
            records = Join({Rectangle(w, 16, kBlue),
                            Record(0x83, Join({Bytes{1, kGreen}, Var(std::min<std::uint32_t>(w, 200)), Var(0),
                                               ShortNum(0), Var(0), Var(50)}))});
            break;
        case 2:
            records = Record(1, {'A', 'B', 'C', 'D', 'E', 'F'});
            break;
        default:
            records = Record(2, {1});
            break;
        }
        // Each object sits 7 right of and 9 below the one before, the last at 105, 135, so the
        // large ones overlap and pixels are drawn more than once.
        events = Join({events, ObjectEvent(i % 2 == 0 ? 0x40 : 0x41, 1000, 0, i * 7, i * 9, records),
                       Var(i == 15 ? 1000 : 0)});
    }
    return GraphicsContent(kBack, kParams, tables, Sequence(0x10, events), width, height);
}

void Compose(benchmark::State& state)
{
    const auto width = static_cast<std::int16_t>(state.range(0));
    const auto height = static_cast<std::int16_t>(state.range(1));
    Options o;
    o.width = width;
    o.height = height;
    o.workBytes = 8 * 1024 * 1024;
    GraphicsHarness h(Display16(width, height), o);
    if (!h.Ok()) {
        state.SkipWithError("content did not open");
        return;
    }
    UseSolidGlyphs(h.G());
    h.Frame(0);
    QuorSurface& frame = *h.G().frames.frames[0];
    const std::size_t pixels = std::size_t(width) * height;
    std::vector<std::uint16_t> copy(pixels);
    double composeSeconds = 0, copySeconds = 0;
    std::int32_t t = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        // Wraps from 895 to 0, giving 180 different times, so the fades are met at many stages.
        t = (t + 5) % 900;
        QuorBeginFrameWalk(h.G(), t);
        // The walk is run to its end before composing, and its cost counts as part of the compose
        // time.
        while (QuorNextNode(h.G()) != nullptr) {
        }
        QuorComposeFrame(h.G(), frame, t);
        benchmark::DoNotOptimize(frame.pixels);
        const auto b = Clock::now();
        // Two bytes a pixel: 153,600 bytes for 240 x 320 and 768,000 for 800 x 480.
        std::memcpy(copy.data(), frame.pixels, pixels * 2);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const auto c = Clock::now();
        composeSeconds += std::chrono::duration<double>(b - a).count();
        copySeconds += std::chrono::duration<double>(c - b).count();
    }
    state.counters["ratio_copy"] = copySeconds > 0 ? composeSeconds / copySeconds : 0;
    // The average over the iterations, so 2.5 ms a frame gives 0.05.
    state.counters["step_share"] = composeSeconds / double(state.iterations()) / 0.050;
}

BENCHMARK(Compose)->Args({240, 320})->Args({800, 480});

} // namespace

BENCHMARK_MAIN();
