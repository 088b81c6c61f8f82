// Importing an event file of 20,000 rectangle events into an empty block, against reading the same
// records into events without inserting them, timed side by side in every iteration. Counter:
//   ratio: import / read alone; it stays small only while each insertion and each next view position
//          costs the same however many events the block already holds.

#include "BenchBlockDocument.h"

#include "core/KelArchive.h"
#include "graphics/KelGraphicsEventEditor.h"
#include "graphics/KelRectangleEvent.h"

#include <vector>

namespace {

constexpr std::uint32_t kEvents = 20000;

std::vector<std::uint8_t> MakeFile(BenchBlockDocument& doc)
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

void ReadAlone(BenchBlockDocument& doc, const std::vector<std::uint8_t>& bytes)
{
    KelArchive in(bytes);
    const std::uint32_t count = in.ReadU32();
    BenchReadEventRecords(doc, in, count);
}

void EventFileImport(benchmark::State& state)
{
    BenchRecordsIntoBlock(
        state, MakeFile,
        [](BenchBlockDocument& doc, const std::vector<std::uint8_t>& bytes) {
            KelGraphicsEventEditor(doc.block).ImportEvtData(nullptr, bytes);
        },
        ReadAlone, static_cast<int>(kEvents), "the import did not take every event");
}

BENCHMARK(EventFileImport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
