// Importing an event file of 20,000 rectangle events into an empty block, against reading the same
// records into events without inserting them, timed side by side in every iteration. Counter:
//   ratio: import / read alone; it stays small only while each insertion and each next view position
//          costs the same however many events the block already holds.

#include "core/accessor/KelDataAccessor.h"
#include "core/KelArchive.h"
#include "core/KelDataAccessorHooks.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/document/KelDocumentContent.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEventEditor.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelRectangleEvent.h"
#include "resources/strings/KelMessages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kEvents = 20000;

class QuietMessages : public KelMessageSink {
public:
    int Show(const KelMessage& message) override { return KelDefaultAnswer(message.buttons); }
};

struct Document {
    Document()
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

std::vector<std::uint8_t> MakeFile(Document& doc)
{
    KelArchive out;
    out.WriteU32(kEvents);
    for (std::uint32_t i = 0; i < kEvents; ++i) {
        KelRectangleEvent event(&doc.root, doc.block);
        // Times out of order, as in a file written from several blocks.
        event.SetDisplayTime((i * 7919) % 20000, true, doc.block);
        out.WriteU32(event.GetTypeCode());
        event.Write(out);
    }
    out.WriteU32(0);
    out.WriteU32(0);
    return out.GetBytes();
}

void ReadAlone(Document& doc, const std::vector<std::uint8_t>& bytes)
{
    KelArchive in(bytes);
    const std::uint32_t count = in.ReadU32();
    std::vector<std::unique_ptr<KelEvent>> events;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<KelEvent> event = doc.block->CreateEvent(in.ReadU32());
        event->Read(in);
        events.push_back(std::move(event));
    }
    benchmark::DoNotOptimize(events.data());
}

void EventFileImport(benchmark::State& state)
{
    QuietMessages quiet;
    KelModelRegistry registry;
    KelRegisterDocumentContent(registry);
    registry.SetMessageSink(&quiet);
    KelModelRegistryScope installed(registry);
    std::vector<std::uint8_t> bytes;
    {
        Document source;
        bytes = MakeFile(source);
    }
    double importSeconds = 0;
    double readSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<Document>();
        auto plain = std::make_unique<Document>();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        KelGraphicsEventEditor(target->block).ImportEvtData(nullptr, bytes);
        const auto t1 = Clock::now();
        ReadAlone(*plain, bytes);
        const auto t2 = Clock::now();
        importSeconds += std::chrono::duration<double>(t1 - t0).count();
        readSeconds += std::chrono::duration<double>(t2 - t1).count();
        if (target->block->GetEventCount() != static_cast<int>(kEvents)) {
            state.SkipWithError("the import did not take every event");
        }
        state.PauseTiming();
        target.reset();
        plain.reset();
        state.ResumeTiming();
    }
    state.counters["ratio"] = readSeconds > 0 ? importSeconds / readSeconds : 0;
}

BENCHMARK(EventFileImport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
