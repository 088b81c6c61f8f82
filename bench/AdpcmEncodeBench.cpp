// ADPCM encoding of a minute of 44.1 kHz mono against a plain pass over the same samples that reads every
// sample and writes a byte per two, timed side by side in each iteration; the counter "ratio" is
// encoding / plain pass.

#include "sound/audiofile/KelAdpcmEncoder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

std::vector<std::int16_t> MinuteOfSound()
{
    std::vector<std::int16_t> s(44100 * 60);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        s[i] = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440 * t) +
                                         6000 * std::sin(2 * M_PI * 97 * t) +
                                         static_cast<double>((i * 7919) % 2001) - 1000);
    }
    return s;
}

void PlainPass(const std::vector<std::int16_t>& s, std::vector<std::uint8_t>& out)
{
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        out[i / 2] = static_cast<std::uint8_t>(((s[i] >> 12) & 0x0F) | ((s[i + 1] >> 8) & 0xF0));
    }
}

void AdpcmVersusPlainPass(benchmark::State& state)
{
    const std::vector<std::int16_t> samples = MinuteOfSound();
    std::vector<std::uint8_t> plain(KelAdpcmSize(samples.size(), 1));
    std::vector<std::uint8_t> encoded(plain.size());
    using Clock = std::chrono::steady_clock;
    Clock::duration adpcm{}, baseline{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        PlainPass(samples, plain);
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        KelAdpcmEncodeFrames(samples.data(), samples.size(), 1, encoded.data());
        benchmark::DoNotOptimize(encoded.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        baseline += t1 - t0;
        adpcm += t2 - t1;
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(adpcm).count() / std::chrono::duration<double>(baseline).count();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * samples.size()));
}

BENCHMARK(AdpcmVersusPlainPass)->Unit(benchmark::kMillisecond);

} // namespace
