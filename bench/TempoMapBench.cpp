// The tempo map at 10 and 400 records (three tempo changes in four, the rest time signatures and marks,
// on measure starts and in time order, as a document stores them), each measure timed beside its plain
// baseline in the same iteration; the counter "ratio" is measure time / baseline time (Read also prints
// both times a read, read_us and sort_us, so that a run under load shows which side moved).
//   Read:      reading the stored map (the lists of its accessors are built on first use, not here),
//              against one std::sort of as many (time, value) records.
//   MsToBeats, BeatsToMs: 10,000 conversions spread over the map, against 10,000 std::upper_bound
//              searches over the sorted times of its merged list.

#include "core/KelArchive.h"
#include "sound/KelTempoMap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kConversions = 10000;

void BuildMap(KelTempoMap& map, int records)
{
    map.Reset();
    map.SetInitialTempo(120);
    map.SetInitialTimeSignature(4, 4);
    std::uint32_t time = 0;
    for (int i = 0; i < records; ++i) {
        time += 1500 + static_cast<std::uint32_t>(i % 5) * 700;
        if (i % 8 == 3) {
            map.AddTimeSignature(std::make_unique<KelTimeSignatureRecord>(time, 3 + i % 4, 2 + i % 2));
        } else if (i % 8 == 7) {
            map.AddOtherRecord(std::make_unique<KelTempoMark>(time));
        } else {
            map.AddTempo(std::make_unique<KelTempoRecord>(time, 350000.0 + (i % 9) * 40000.0));
        }
    }
}

std::vector<std::uint8_t> StoredMap(const KelTempoMap& map)
{
    KelArchive out;
    map.Write(out);
    return out.GetBytes();
}

int RecordCount(const KelTempoMap& map)
{
    return map.GetTempos().GetCount() + map.GetTimeSignatures().GetCount() + map.GetMarks().GetCount();
}

struct TimedRecord {
    std::uint32_t time;
    double value;
};

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void Read(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    KelTempoMap stored;
    BuildMap(stored, records);
    const std::vector<std::uint8_t> bytes = StoredMap(stored);
    std::vector<TimedRecord> shuffled;
    for (int i = 0; i < records; ++i) {
        shuffled.push_back({static_cast<std::uint32_t>(i) * 2000u, 500000.0 + i});
    }
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::vector<TimedRecord> sorted;
    // Reading snaps the time signatures again before the tempos are there, so it may move or merge some.
    KelTempoMap expected;
    KelArchive first(bytes);
    expected.Read(first);
    KelTempoMap map;
    Clock::duration readTime{}, sortTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        sorted = shuffled;
        std::sort(sorted.begin(), sorted.end(),
                  [](const TimedRecord& a, const TimedRecord& b) { return a.time < b.time; });
        benchmark::DoNotOptimize(sorted.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        KelArchive in(bytes);
        benchmark::DoNotOptimize(map.Read(in));
        const auto t2 = Clock::now();
        sortTime += t1 - t0;
        readTime += t2 - t1;
    }
    if (RecordCount(map) != RecordCount(expected)) {
        state.SkipWithError("the stored records did not come back");
    }
    state.counters["ratio"] = Seconds(readTime) / Seconds(sortTime);
    state.counters["read_us"] = Seconds(readTime) * 1e6 / static_cast<double>(state.iterations());
    state.counters["sort_us"] = Seconds(sortTime) * 1e6 / static_cast<double>(state.iterations());
    state.counters["records"] = RecordCount(stored);
    state.counters["records read"] = RecordCount(map);
}

// The merged list's times, the table the baseline searches.
std::vector<std::uint32_t> MergedTimes(const KelTempoMap& map)
{
    std::vector<std::uint32_t> times;
    KelPtrListIterator it(map.GetMergedList());
    for (void* item = nullptr; it.Next(item);) {
        times.push_back(static_cast<const KelTempoMapRecord*>(item)->GetTime());
    }
    return times;
}

template <class Convert> void ConversionsVersusSearch(benchmark::State& state, Convert convert)
{
    KelTempoMap map;
    BuildMap(map, static_cast<int>(state.range(0)));
    const std::vector<std::uint32_t> times = MergedTimes(map);
    const std::uint32_t end = times.back() + 4000;
    std::vector<std::uint32_t> queries;
    std::mt19937 rng(11);
    for (int i = 0; i < kConversions; ++i) {
        queries.push_back(rng() % end);
    }
    Clock::duration convertTime{}, searchTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::size_t found = 0;
        for (std::uint32_t q : queries) {
            found +=
                static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), q) - times.begin());
        }
        benchmark::DoNotOptimize(found);
        const auto t1 = Clock::now();
        double sum = 0.0;
        for (std::uint32_t q : queries) {
            sum += convert(map, q);
        }
        benchmark::DoNotOptimize(sum);
        const auto t2 = Clock::now();
        searchTime += t1 - t0;
        convertTime += t2 - t1;
    }
    state.counters["ratio"] = Seconds(convertTime) / Seconds(searchTime);
}

void MsToBeats(benchmark::State& state)
{
    ConversionsVersusSearch(state,
                            [](const KelTempoMap& map, std::uint32_t ms) { return map.MsToBeats(ms); });
}

void BeatsToMs(benchmark::State& state)
{
    // Beat positions over the same span: a beat is 250 to 700 ms here.
    ConversionsVersusSearch(state, [](const KelTempoMap& map, std::uint32_t ms) {
        return static_cast<double>(map.BeatsToMs(ms / 400.0));
    });
}

BENCHMARK(Read)->Arg(10)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(MsToBeats)->Arg(10)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BeatsToMs)->Arg(10)->Arg(400)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
