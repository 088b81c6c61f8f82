// Saving and loading documents of three sizes built here (blocks of rectangle and image events, tempo
// changes, registered PNG images), each against writing the same bytes through the same atomic write
// (temporary file, fsync, rename) and reading them back with one read, timed side by side in every
// iteration. Counters:
//   ratio:          (save + load) / (plain write + plain read)
//   save_ratio, load_ratio: each half against its plain half
//   memory_us_per_event: writing the document into memory and reading it from there, per event; flat
//                   across the sizes when save and load grow linearly (the file figures carry an fsync,
//                   whose time varies more than a small document's whole parse)
//   hints_per_load: view hints a loaded document's host heard (the refreshes at the end of a load)

#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "core/KelDocumentHost.h"
#include "core/KelModelRegistry.h"
#include "core/KelTaggedRecord.h"
#include "core/accessor/KelDataAccessor.h"
#include "core/document/KelDocumentContent.h"
#include "core/document/KelDocumentFile.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageData.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelRectangleEvent.h"
#include "platform/KelFileIo.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelSoundParts.h"
#include "sound/KelTempoMap.h"
#include "terminal/config/KelDisplayConfig.h"
#include "terminal/config/KelDisplayConfigPart.h"

#include "BenchImages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct DocumentSize {
    int blocks;
    int eventsPerBlock;
    int tempoChanges;
    int images;
};

constexpr DocumentSize kSizes[] = {
    {10, 10, 10, 5},     // small: 100 events
    {100, 10, 100, 20},  // large: 1,000 events
    {1000, 10, 400, 50}, // huge: 10,000 events
};

class QuietSink : public KelMessageSink {
public:
    int Show(const KelMessage& message) override { return KelDefaultAnswer(message.buttons); }
};

// What a document's views would hear; counted, not drawn.
class CountingHost : public KelDocumentHost {
public:
    void UpdateAllViews(const KelViewHint&) override { ++hints; }
    void SetModifiedFlag(bool) override {}
    long hints = 0;
};

void FillDocument(KelDataRoot& root, const DocumentSize& size)
{
    KelDataAccessor(root).EnsureGraphicsTrack();
    // A read of the display configuration normalises it; start from that form, so that what a load
    // gives back can be compared byte for byte.
    KelArchive config;
    KelDisplayConfigOf(root).Write(config);
    KelArchive again(config.GetBytes());
    KelDisplayConfigOf(root).Read(again, true);
    auto* track = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
    for (int number = 0; number < size.images; ++number) {
        track->ReserveObjectNumber(number);
        track->AddImage(MakeBenchImage(number));
    }
    KelTempoMap& tempo = KelTempoMapOf(root);
    for (int i = 0; i < size.tempoChanges; ++i) {
        tempo.AddTempo(std::make_unique<KelTempoRecord>(static_cast<std::uint32_t>(2000 + i * 1500),
                                                        400000.0 + (i % 7) * 30000.0));
    }
    for (int b = 0; b < size.blocks; ++b) {
        auto* block = new KelGraphicsBlock(&root, track, static_cast<std::uint32_t>(b) * 4000, 3000);
        for (int e = 0; e < size.eventsPerBlock; ++e) {
            KelDisplayObject* event = nullptr;
            if (e % 5 == 4 && size.images > 0) {
                auto* image = new KelImageEvent(&root, block);
                image->SetImageNumber((b + e) % size.images, false);
                event = image;
            } else {
                auto* rectangle = new KelRectangleEvent(&root, block);
                rectangle->SetColor(KelColor(static_cast<std::uint32_t>(b * 977 + e * 31) & 0xFFFFFF));
                event = rectangle;
            }
            event->SetDisplayTime(static_cast<std::uint32_t>(e) * 250, false, nullptr);
            event->SetLifetime(1000);
            event->SetCoordinates(e * 8, e * 4);
            // The track counts the parameter uses of the block as it takes the block in.
            block->InsertEventSorted(event, false, false);
        }
        track->InsertEntrySorted(block, false);
    }
}

int CountEvents(const KelDataRoot& root)
{
    int events = 0;
    for (const KelTrack* track : root.GetTracks()) {
        for (const KelTrackEntry* entry : track->GetEntries()) {
            if (const auto* block = dynamic_cast<const KelBlock*>(entry)) {
                events += block->GetEventCount();
            }
        }
    }
    return events;
}

std::vector<std::uint8_t> Saved(const KelDataRoot& root)
{
    KelArchive archive;
    root.WriteFile(archive, false);
    return archive.GetBytes();
}

// One read of the whole file into a buffer of its size, as a plain program would.
bool PlainRead(const std::string& path, std::vector<std::uint8_t>& into)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const ssize_t n = ::read(fd, into.data(), into.size());
    ::close(fd);
    return n == static_cast<ssize_t>(into.size());
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void SaveLoadVersusPlainIo(benchmark::State& state)
{
    const DocumentSize& size = kSizes[state.range(0)];
    QuietSink sink;
    KelMessageSink* previous = KelInstallMessageSink(&sink);
    KelModelRegistry registry;
    KelRegisterDocumentContent(registry);
    KelModelRegistryScope installed(registry);
    KelDocumentEnvironment environment;
    KelDataRoot root(&environment);
    FillDocument(root, size);
    const int events = CountEvents(root);
    const std::string folder = std::filesystem::temp_directory_path() / "vosk-bench-kel";
    std::filesystem::create_directories(folder);
    const std::string documentPath = folder + "/document.kel";
    const std::string plainPath = folder + "/plain.bin";

    const std::vector<std::uint8_t> bytes = Saved(root);
    {
        // The figures mean something only when the load gives back what was saved.
        KelDataRoot loaded(&environment);
        if (!KelSaveDocumentFile(root, documentPath, false) || !KelLoadDocumentFile(loaded, documentPath) ||
            CountEvents(loaded) != events || Saved(loaded) != bytes) {
            state.SkipWithError("the document did not come back as it was saved");
            KelInstallMessageSink(previous);
            return;
        }
    }
    const std::string_view plainBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<std::uint8_t> readBack(bytes.size());

    Clock::duration plainWrite{}, plainRead{}, save{}, load{}, memory{};
    long hints = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!KelFileIo::WriteFileAtomically(plainPath, plainBytes)) {
            state.SkipWithError("the plain write failed");
            break;
        }
        const auto t1 = Clock::now();
        if (!PlainRead(plainPath, readBack)) {
            state.SkipWithError("the plain read failed");
            break;
        }
        benchmark::DoNotOptimize(readBack.data());
        const auto t2 = Clock::now();
        if (!KelSaveDocumentFile(root, documentPath, false)) {
            state.SkipWithError("the document did not save");
            break;
        }
        const auto t3 = Clock::now();
        CountingHost host;
        {
            KelDataRoot loaded(&environment);
            loaded.SetDocument(&host);
            if (!KelLoadDocumentFile(loaded, documentPath)) {
                state.SkipWithError("the document did not load");
                break;
            }
            benchmark::DoNotOptimize(loaded.GetTrackCount());
            const auto t4 = Clock::now();
            load += t4 - t3;
            loaded.SetDocument(nullptr);
        }
        hints += host.hints;
        const auto t5 = Clock::now();
        {
            KelArchive archive;
            archive.Reserve(root.GetFileSize(false));
            root.WriteFile(archive, false);
            KelDataRoot loaded(&environment);
            const std::vector<std::uint8_t>& written = archive.GetBytes();
            if (!KelLoadDocumentBytes(loaded, written.data(), written.size())) {
                state.SkipWithError("the document did not load from memory");
                break;
            }
            memory += Clock::now() - t5;
        }
        plainWrite += t1 - t0;
        plainRead += t2 - t1;
        save += t3 - t2;
    }
    const double plain = Seconds(plainWrite) + Seconds(plainRead);
    const double document = Seconds(save) + Seconds(load);
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ratio"] = document / plain;
    state.counters["save_ratio"] = Seconds(save) / Seconds(plainWrite);
    state.counters["load_ratio"] = Seconds(load) / Seconds(plainRead);
    state.counters["memory_us_per_event"] = Seconds(memory) / iterations / events * 1e6;
    state.counters["events"] = events;
    state.counters["hints_per_load"] = static_cast<double>(hints) / iterations;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    std::filesystem::remove_all(folder);
    KelInstallMessageSink(previous);
}

BENCHMARK(SaveLoadVersusPlainIo)->DenseRange(0, 2)->ArgName("size")->Unit(benchmark::kMillisecond);

} // namespace
