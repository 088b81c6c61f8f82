#pragma once
// A step timed beside its plain baseline in every iteration, so that the figure is a ratio of the same
// run on the same machine: "ratio" is step time / baseline time.

#include <benchmark/benchmark.h>

#include <chrono>

struct BenchTimes {
    double stepSeconds = 0;
    double baselineSeconds = 0;
};

// step answers false on a failure, which ends the run with `failure` as its error.
template <class Baseline, class Step>
BenchTimes BenchVersus(benchmark::State& state, Baseline baseline, Step step, const char* failure)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration stepTime{}, baseTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        baseline();
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        const bool ok = step();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        if (!ok) {
            state.SkipWithError(failure);
            break;
        }
        baseTime += t1 - t0;
        stepTime += t2 - t1;
    }
    const BenchTimes times{std::chrono::duration<double>(stepTime).count(),
                           std::chrono::duration<double>(baseTime).count()};
    state.counters["ratio"] = times.stepSeconds / times.baselineSeconds;
    return times;
}
