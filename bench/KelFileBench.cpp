// Saving and loading the largest document the document classes hold today (every audio slot and XV slot
// filled, AAC data, a long list of time marks, the graphics track) against writing and reading the same
// number of bytes with plain file I/O, timed side by side in each iteration; the counter "ratio" is
// (save + load) / (plain write + plain read). The document grows here as tracks and events arrive.

#include "core/KelArchive.h"
#include "core/KelDataAccessorHooks.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "core/KelModelRegistry.h"
#include "core/document/KelDocumentContent.h"
#include "core/document/KelDocumentFile.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelAacDataList.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelSoundParts.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// AAC data is read only with a board; the benchmark loads what it saves.
class BoardEnvironment : public KelDocumentEnvironment {
public:
    int GetPlayMode() const override { return 1; }
    int QueryDeviceType() const override { return 35; }
};

std::vector<std::uint8_t> AdtsFrames(int frames)
{
    std::vector<std::uint8_t> out;
    constexpr std::size_t kLength = 512;
    for (int f = 0; f < frames; ++f) {
        const std::uint8_t header[7] = {0xFF, 0xF1, static_cast<std::uint8_t>((1 << 6) | (4 << 2)),
                                        static_cast<std::uint8_t>((2 << 6) | ((kLength >> 11) & 3)),
                                        static_cast<std::uint8_t>((kLength >> 3) & 0xFF),
                                        static_cast<std::uint8_t>(((kLength & 7) << 5) | 0x1F), 0xFC};
        out.insert(out.end(), header, header + 7);
        for (std::size_t i = 7; i < kLength; ++i) {
            out.push_back(static_cast<std::uint8_t>(i * 31 + f));
        }
    }
    return out;
}

void FillDocument(KelDataRoot& root)
{
    root.GetAccessorHooks().EnsureGraphicsTrack(root);
    std::vector<std::uint8_t> wave(256 * 1024);
    for (std::size_t i = 0; i < wave.size(); ++i) {
        wave[i] = static_cast<std::uint8_t>(i * 7);
    }
    for (int slot = 0; slot < KelAudioWaveTable::kSlotCount; ++slot) {
        auto item = std::make_unique<KelAudioWave>();
        item->SetData(wave.data(), wave.size());
        item->SetName("wave" + std::to_string(slot) + ".wav");
        KelAudioWaveTableOf(root).SetAt(slot, std::move(item));
    }
    auto aac = std::make_unique<KelAacData>();
    aac->LoadFromMemory(AdtsFrames(4096));
    KelAacDataListOf(root).SetAt(0, std::move(aac));
    for (std::uint32_t mark = 0; mark < 20000; ++mark) {
        root.InsertUIntValue(mark * 10);
    }
}

class QuietSink : public KelMessageSink {
public:
    int Show(const KelMessage& message) override { return KelDefaultAnswer(message.buttons); }
};

void SaveLoadVersusPlainIo(benchmark::State& state)
{
    QuietSink sink;
    KelMessageSink* previous = KelInstallMessageSink(&sink);
    KelModelRegistry registry;
    KelRegisterDocumentContent(registry);
    KelModelRegistryScope installed(registry);
    BoardEnvironment environment;
    KelDataRoot root(&environment);
    FillDocument(root);
    const std::string folder = std::filesystem::temp_directory_path() / "vosk-bench-kel";
    std::filesystem::create_directories(folder);
    const std::string documentPath = folder + "/document.kel";
    const std::string plainPath = folder + "/plain.bin";
    const std::size_t size = root.GetFileSize(false);
    std::vector<std::uint8_t> bytes(size, 0x5A);
    std::vector<std::uint8_t> readBack(size);

    using Clock = std::chrono::steady_clock;
    Clock::duration document{}, plain{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (std::FILE* f = std::fopen(plainPath.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        if (std::FILE* f = std::fopen(plainPath.c_str(), "rb")) {
            benchmark::DoNotOptimize(std::fread(readBack.data(), 1, readBack.size(), f));
            std::fclose(f);
        }
        const auto t1 = Clock::now();
        KelDataRoot loaded(&environment);
        if (!KelSaveDocumentFile(root, documentPath, false) || !KelLoadDocumentFile(loaded, documentPath)) {
            state.SkipWithError("the document did not save and load");
            break;
        }
        const auto t2 = Clock::now();
        plain += t1 - t0;
        document += t2 - t1;
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(document).count() / std::chrono::duration<double>(plain).count();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    std::filesystem::remove_all(folder);
    KelInstallMessageSink(previous);
}

BENCHMARK(SaveLoadVersusPlainIo)->Unit(benchmark::kMillisecond);

} // namespace
