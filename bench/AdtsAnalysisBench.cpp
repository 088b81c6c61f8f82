// The audio information library's analysis of 10 MB of ADTS frames against a plain scan of the same bytes
// for the sync word, timed side by side in each iteration; the counter "ratio" is analysis / scan.

#include "sound/audioinfo/KelAudioInfoLib.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

// Builds whole frames until at least 10 MiB are reached. The size is tested before each frame, so
// the last may run past the mark, hence the extra kLength reserved.
std::vector<std::uint8_t> TenMegabytesOfAdts()
{
    constexpr std::size_t kLength = 417;
    std::vector<std::uint8_t> out;
    out.reserve(10 * 1024 * 1024 + kLength);
    for (std::size_t f = 0; out.size() < 10 * 1024 * 1024; ++f) {
        // The frame length, header included, is split over three bytes: 417 gives 0 in the fourth,
        // 52 in the fifth and 1 in the top bits of the sixth (52 * 8 + 1 = 417).
        const std::uint8_t header[7] = {0xFF,
                                        0xF1,
                                        static_cast<std::uint8_t>((1 << 6) | (4 << 2)),
                                        static_cast<std::uint8_t>((2 << 6) | ((kLength >> 11) & 3)),
                                        static_cast<std::uint8_t>((kLength >> 3) & 0xFF),
                                        static_cast<std::uint8_t>(((kLength & 7) << 5) | 0x1F),
                                        0xFC};
        out.insert(out.end(), header, header + 7);
        for (std::size_t i = 7; i < kLength; ++i) {
            // The mask keeps payload bytes below 0x80, so 0xFF occurs only at the start of a
            // header and CountSyncWords finds exactly one match per frame.
            out.push_back(static_cast<std::uint8_t>((i * 31 + f) & 0x7F));
        }
    }
    return out;
}

std::size_t CountSyncWords(const std::vector<std::uint8_t>& b)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        n += b[i] == 0xFF && (b[i + 1] & 0xF0) == 0xF0;
    }
    return n;
}

void AnalysisVersusSyncScan(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = TenMegabytesOfAdts();
    using Clock = std::chrono::steady_clock;
    Clock::duration analysis{}, scan{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(CountSyncWords(bytes));
        const auto t1 = Clock::now();
        // Setup, loading, the length query and deletion all fall inside the analysis time.
        AudioInfo_Initialize();
        const std::int32_t handle = AudioInfo_Create();
        const std::int32_t file = AudioInfo_Load(handle, kAudioInfoTypeAac, bytes.data(),
                                                 static_cast<std::uint32_t>(bytes.size()), 2);
        benchmark::DoNotOptimize(AudioInfo_Control(handle, file, kAudioInfoGetLength, nullptr));
        AudioInfo_Delete(handle);
        const auto t2 = Clock::now();
        // Checked after t2, so it adds nothing to either sum, and a failed iteration is left out
        // of both.
        if (file != kAudioInfoAnalysisHandle) {
            state.SkipWithError("the stream did not analyse");
            break;
        }
        scan += t1 - t0;
        analysis += t2 - t1;
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(analysis).count() / std::chrono::duration<double>(scan).count();
    // Bytes count once per iteration, though the benchmark's own time spans both passes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(AnalysisVersusSyncScan)->Unit(benchmark::kMillisecond);

} // namespace
