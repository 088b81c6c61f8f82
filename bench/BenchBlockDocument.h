#pragma once
// What the benchmarks of events brought into a block share: messages answered unseen, a document with
// the program's content and a graphics track holding one empty block, and the loop that times a step
// into a fresh block beside a plain baseline on another fresh document in every iteration (counter
// "ratio": step / baseline).

#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/accessor/KelDataAccessor.h"
#include "core/document/KelDocumentContent.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "resources/strings/KelMessages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

class BenchQuietMessages : public KelMessageSink {
public:
    int Show(const KelMessage& message) override { return KelDefaultAnswer(message.buttons); }
};

struct BenchBlockDocument {
    BenchBlockDocument()
    {
        KelDataAccessor(root).EnsureGraphicsTrack();
        track = dynamic_cast<KelGraphicsTrack*>(root.GetTrack(0));
        block = new KelGraphicsBlock(&root, track, 0, 3000);
        track->InsertEntrySorted(block, false);
    }
    KelDataRoot root;
    KelGraphicsTrack* track = nullptr;
    KelGraphicsBlock* block = nullptr;
};

// Reads `count` event records (type code, then record) into events of the block's factory, kept apart:
// the baseline of the steps that bring such records into a block.
inline void BenchReadEventRecords(BenchBlockDocument& doc, KelArchive& in, std::uint32_t count)
{
    std::vector<std::unique_ptr<KelEvent>> events;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<KelEvent> event = doc.block->CreateEvent(in.ReadU32());
        event->Read(in);
        events.push_back(std::move(event));
    }
    benchmark::DoNotOptimize(events.data());
}

// The program's content and silent messages for the life of a benchmark.
struct BenchBlockProgram {
    BenchBlockProgram()
    {
        KelRegisterDocumentContent(registry);
        registry.SetMessageSink(&quiet);
    }
    BenchQuietMessages quiet;
    KelModelRegistry registry;
    KelModelRegistryScope installed{registry};
};

// `step` and `baseline` each get a fresh document; the step must leave `expected` events in its block.
template <class Step, class Baseline>
void BenchIntoFreshBlocks(benchmark::State& state, Step step, Baseline baseline, int expected,
                          const char* failure)
{
    using Clock = std::chrono::steady_clock;
    double stepSeconds = 0;
    double baselineSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<BenchBlockDocument>();
        auto plain = std::make_unique<BenchBlockDocument>();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        step(*target);
        const auto t1 = Clock::now();
        baseline(*plain);
        const auto t2 = Clock::now();
        stepSeconds += std::chrono::duration<double>(t1 - t0).count();
        baselineSeconds += std::chrono::duration<double>(t2 - t1).count();
        if (target->block->GetEventCount() != expected) {
            state.SkipWithError(failure);
        }
        state.PauseTiming();
        target.reset();
        plain.reset();
        state.ResumeTiming();
    }
    state.counters["ratio"] = baselineSeconds > 0 ? stepSeconds / baselineSeconds : 0;
}

// The bytes `make` writes from a source document, then `step` (doc, bytes) timed beside `baseline`
// (doc, bytes) as BenchIntoFreshBlocks does, with the program's content installed.
template <class Make, class Step, class Baseline>
void BenchRecordsIntoBlock(benchmark::State& state, Make make, Step step, Baseline baseline, int expected,
                           const char* failure)
{
    BenchBlockProgram program;
    std::vector<std::uint8_t> bytes;
    {
        BenchBlockDocument source;
        bytes = make(source);
    }
    BenchIntoFreshBlocks(
        state, [&](BenchBlockDocument& doc) { step(doc, bytes); },
        [&](BenchBlockDocument& doc) { baseline(doc, bytes); }, expected, failure);
}
