// Importing an event CSV file of 20,000 rectangle lines into an empty block, against splitting the same
// lines with SplitCsvLine alone, timed side by side in every iteration. Counter:
//   ratio: import / split alone; it stays small only while reading a line's fields into an event and
//          inserting it costs about what splitting the line costs, however many events the block holds.

#include "BenchBlockDocument.h"

#include "core/KelCsv.h"
#include "graphics/KelEventCsvFile.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelRectangleEvent.h"

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kImportedEvents = 20000;

// The lines an export of one block's rectangles writes.
std::vector<std::string> MakeCsvLines()
{
    BenchBlockDocument doc;
    std::vector<KelEvent*> events;
    for (std::uint32_t i = 0; i < kImportedEvents; ++i) {
        auto event = std::make_unique<KelRectangleEvent>(&doc.root, doc.block);
        event->SetDisplayTime(i * 10, true, doc.block);
        events.push_back(event.get());
        doc.block->InsertEventSorted(event.release(), false, false);
    }
    bool userFont = false;
    const std::optional<KelEventCsvExport> csv =
        KelGraphicsEventOperator(*doc.track, nullptr).BuildEventCsv(events, userFont);
    return csv ? KelGraphicsEventOperator::ReadCsvLines(csv->text) : std::vector<std::string>{};
}

void EventCsvImport(benchmark::State& state)
{
    BenchBlockProgram program;
    const std::vector<std::string> lines = MakeCsvLines();
    if (lines.size() < kImportedEvents) {
        state.SkipWithError("the export wrote too few lines");
        return;
    }
    // Rectangles name no object file, so the side folder is never read.
    const std::string path = "/nonexistent/bench.csv";
    BenchIntoFreshBlocks(
        state,
        [&](BenchBlockDocument& doc) {
            KelGraphicsEventOperator(*doc.track, nullptr).ImportCsvLines(nullptr, lines, path, doc.block);
        },
        [&](BenchBlockDocument&) {
            std::vector<std::string> fields;
            std::size_t count = 0;
            for (const std::string& line : lines) {
                SplitCsvLine(line, fields);
                count += fields.size();
            }
            benchmark::DoNotOptimize(count);
        },
        static_cast<int>(kImportedEvents), "the import did not take every line");
}

BENCHMARK(EventCsvImport)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
