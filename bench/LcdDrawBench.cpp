// The emulator screen's draw callback on a whole 240 x 320 frame of the library's 16-bit pixels, timed
// beside a plain copy of as many 32-bit pixels in the same iteration. Counter: "ratio" is draw time /
// copy time; the screen is meant to stay within 3.

#include "BenchVersus.h"

#include "terminal/emulator/KelDibSurface.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 320;

void LcdDraw(benchmark::State& state)
{
    KelDibSurface screen(nullptr, KelDisplayConfig{}, kWidth, kHeight, {0, 0, kWidth, kHeight}, 1);
    std::vector<std::uint16_t> frame(std::size_t(kWidth) * kHeight);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<std::uint16_t>((i * 2654435761u >> 7) & 0x7FFF);
    }
    std::vector<std::uint32_t> from(frame.size(), 0x123456), to(frame.size());
    BenchVersus(
        state, [&] { std::memcpy(to.data(), from.data(), to.size() * sizeof(std::uint32_t)); },
        [&] {
            KelDibSurface::LcdDrawCallback(screen.DrawingContext(), kWidth, kHeight, 0, 0, frame.data(),
                                           kWidth, kHeight);
            return screen.Pixel(kWidth - 1, kHeight - 1) == KelDibSurface::ColorOf(frame.back());
        },
        "the frame did not land");
}

} // namespace

BENCHMARK(LcdDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
