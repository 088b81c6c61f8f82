// Pasting event clipboard data of 20,000 rectangle events into an empty block, against reading the same
// records into events without inserting them, timed side by side in every iteration. Counter:
//   ratio: paste / read alone; it stays small only while each insertion and each next view position
//          costs the same however many events the block already holds.

#include "BenchBlockDocument.h"

#include "core/KelArchive.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelRectangleEvent.h"

#include <vector>

namespace {

constexpr std::uint32_t kPastedEvents = 20000;

// Copied from a block, so in display-time order.
std::vector<std::uint8_t> MakeEventData(BenchBlockDocument& doc)
{
    std::vector<std::unique_ptr<KelEvent>> events;
    std::vector<KelEvent*> list;
    for (std::uint32_t i = 0; i < kPastedEvents; ++i) {
        auto event = std::make_unique<KelRectangleEvent>(&doc.root, doc.block);
        event->SetDisplayTime(i * 10, true, doc.block);
        list.push_back(event.get());
        events.push_back(std::move(event));
    }
    return KelGraphicsEventOperator(*doc.track, nullptr).CopyEventsToGlobal(list);
}

void ReadRecordsAlone(BenchBlockDocument& doc, const std::vector<std::uint8_t>& bytes)
{
    KelArchive in(bytes);
    in.ReadU32();
    in.ReadU32();
    const std::uint32_t count = in.ReadU32();
    BenchReadEventRecords(doc, in, count);
}

void EventPaste(benchmark::State& state)
{
    BenchRecordsIntoBlock(
        state, MakeEventData,
        [](BenchBlockDocument& doc, const std::vector<std::uint8_t>& bytes) {
            KelGraphicsEventOperator(*doc.track, nullptr).PasteEvents(*doc.block, bytes, nullptr);
        },
        ReadRecordsAlone, static_cast<int>(kPastedEvents), "the paste did not take every event");
}

BENCHMARK(EventPaste)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
