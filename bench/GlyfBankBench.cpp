// The pictogram library's initialisation against a plain fill of the 5,377,312 bytes of all 41 expanded
// glyph sheets, timed side by side in each iteration; the counter "ratio" is init time / fill time.
// Initialisation checks the sheets and reserves their arrays; a sheet is expanded when it is first
// drawn from. So the second benchmark draws one pictogram from every sheet of all three sets (an
// initialisation per set) against the same fill: its "ratio" is what expanding everything costs.

#include "libs/glyfbank/GlyfBank.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kExpandedBytes = 5377312;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

Clock::duration TimedFill(std::vector<unsigned char>& buffer, unsigned char value)
{
    const auto t0 = Clock::now();
    std::memset(buffer.data(), value, buffer.size());
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
    return Clock::now() - t0;
}

void InitialiseVersusFill(benchmark::State& state)
{
    std::vector<unsigned char> buffer(kExpandedBytes);
    Clock::duration init{}, fill{};
    unsigned char value = 0;
    for (auto _ : state) {
        fill += TimedFill(buffer, ++value);
        const auto t1 = Clock::now();
        efm_dll_Initialize(EFM_SET_J);
        init += Clock::now() - t1;
        if (efm_dll_getExpandResult() != EFM_EXPANDED)
            state.SkipWithError("the glyph sheets did not expand");
        efm_dll_Terminate();
    }
    state.counters["ratio"] = Seconds(init) / Seconds(fill);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kExpandedBytes));
}

// One pictogram from each sheet, so every sheet of the set is expanded; false when one is not drawn.
bool DrawFromEverySheet(std::uint32_t setCode, std::vector<std::uint16_t>& image)
{
    std::uint16_t key = 0;
    bool drawn = true;
    auto draw = [&](EfmGetImageFn getImage, std::int32_t encoding, std::int32_t page, std::uint32_t code,
                    int size) {
        const auto box = static_cast<std::uint16_t>(size);
        drawn = getImage(image.data(), &key, encoding, page, code, 0, box, box) >= 0 && drawn;
    };
    switch (setCode) {
    case EFM_SET_J:
        for (int size : {12, 16, 18, 20, 24}) {
            for (char page : {'G', 'E', 'F', 'O', 'P', 'Q'})
                draw(efm_dll_efmjGetImage, EFM_ENCODING_WEBCODE, page, 0x21, size);
        }
        break;
    case EFM_SET_K:
        for (int size : {12, 16, 18, 20, 24})
            draw(efm_dll_efmkGetImage, EFM_ENCODING_SJIS, 0, 0xF640, size);
        break;
    default:
        for (int size : {12, 14, 16, 18, 20, 24})
            draw(efm_dll_efmeGetImage, EFM_ENCODING_SJIS, 0, 0xF89F, size);
        break;
    }
    return drawn;
}

void ExpandEverySheetVersusFill(benchmark::State& state)
{
    std::vector<unsigned char> buffer(kExpandedBytes);
    std::vector<std::uint16_t> image(24 * 24);
    Clock::duration expand{}, fill{};
    unsigned char value = 0;
    for (auto _ : state) {
        fill += TimedFill(buffer, ++value);
        const auto t1 = Clock::now();
        bool drawn = true;
        for (std::uint32_t setCode : {EFM_SET_J, EFM_SET_K, EFM_SET_E}) {
            efm_dll_Initialize(setCode);
            drawn = DrawFromEverySheet(setCode, image) && drawn;
            efm_dll_Terminate();
        }
        expand += Clock::now() - t1;
        if (!drawn)
            state.SkipWithError("a pictogram was not drawn");
    }
    state.counters["ratio"] = Seconds(expand) / Seconds(fill);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kExpandedBytes));
}

BENCHMARK(InitialiseVersusFill)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpandEverySheetVersusFill)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
