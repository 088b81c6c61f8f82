// The pictogram library's initialisation (all 41 glyph sheets expanded) against a plain fill of the same
// 5,377,312 bytes, timed side by side in each iteration; the counter "ratio" is init time / fill time.

#include "libs/glyfbank/GlyfBank.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kExpandedBytes = 5377312;

void InitialiseVersusFill(benchmark::State& state)
{
    std::vector<unsigned char> buffer(kExpandedBytes);
    using Clock = std::chrono::steady_clock;
    Clock::duration init{}, fill{};
    unsigned char value = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::memset(buffer.data(), ++value, buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        efm_dll_Initialize(EFM_SET_J);
        const auto t2 = Clock::now();
        if (efm_dll_getExpandResult() != EFM_EXPANDED)
            state.SkipWithError("the glyph sheets did not expand");
        efm_dll_Terminate();
        fill += t1 - t0;
        init += t2 - t1;
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(init).count() / std::chrono::duration<double>(fill).count();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kExpandedBytes));
}

BENCHMARK(InitialiseVersusFill)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
