// Generate of a document of several hundred events (text, rectangle, image, bitmap and bitmap-text events
// with blinks and fades, in many blocks and on several planes, laid out with the fonts and terminal of the
// model's graphics environment) against writing the same output bytes
// through the same atomic write, timed side by side in every iteration. Counter:
//   ratio: Generate (build + write) / plain write of its bytes. Goal: at most 3.

#include "content/generate/QuorBuildEntry.h"
#include "core/KelDataAccessorHooks.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/accessor/KelDataAccessor.h"
#include "core/document/KelDocumentContent.h"
#include "core/environment/KelModelGraphicsEnvironment.h"
#include "core/environment/KelToolDocumentEnvironment.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageData.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/KelTextEvent.h"
#include "graphics/codec/KelBitmapFile.h"
#include "resources/strings/KelMessages.h"

#include "BenchImages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Answers each message at once with the default for its buttons, so a message shown during a build
// can't stop the timing to wait for a user.
class QuietSink : public KelMessageSink {
public:
    int Show(const KelMessage& message) override { return KelDefaultAnswer(message.buttons); }
};

std::unique_ptr<KelBitmapData> MakeBitmap(int number)
{
    const KelBitmapFile::Header header{0, 32, 16};
    // The fill covers the header's bytes too, so the header has to be written after it. Numbers 8
    // to 15 give fill bytes from 0x78 to 0xE1, a different pattern for each bitmap.
    std::vector<std::uint8_t> raw(header.RawLength(), static_cast<std::uint8_t>(0x0F * number));
    header.WriteTo(raw.data());
    auto bitmap = std::make_unique<KelBitmapData>(number);
    bitmap->SetData(raw);
    return bitmap;
}

// Fills the root's graphics track with eight images, eight bitmaps and the given blocks. The
// choice of event kind depends on both the block and the event number, so the mix differs between
// blocks but is the same on every run.
void FillDocument(KelDataRoot& root, int blocks, int eventsPerBlock)
{
    KelDataAccessor(root).EnsureGraphicsTrack();
    auto* track = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
    for (int number = 0; number < 8; ++number) {
        // Images take numbers 0 to 7 and bitmaps 8 to 15, each number reserved before its object
        // is added. The events below refer to these numbers.
        track->ReserveObjectNumber(number);
        track->AddImage(MakeBenchImage(number));
        track->ReserveObjectNumber(number + 8);
        track->AddBitmap(MakeBitmap(number + 8));
    }
    for (int b = 0; b < blocks; ++b) {
        // Blocks start 4000 apart. With eight events the last starts at 1750 and lives 1000,
        // ending at 2750, inside the block's 3000.
        auto* block = new KelGraphicsBlock(&root, track, static_cast<std::uint32_t>(b) * 4000, 3000);
        for (int e = 0; e < eventsPerBlock; ++e) {
            KelDisplayObject* event = nullptr;
            switch (e % 4) {
            case 0: {
                auto* image = new KelImageEvent(&root, block);
                image->SetImageNumber(e % 8, false);
                event = image;
                break;
            }
            case 1: {
                auto* bitmap = new KelBitmapEvent(&root, block);
                bitmap->SetBitmapNumber(8 + e % 8, false);
                event = bitmap;
                break;
            }
            case 2: {
                // Tested before the even case, because multiples of ten are even too and would
                // otherwise all become plain text events.
                if (b % 10 == 0) {
                    auto* text = new KelBitmapTextEvent(&root, block);
                    text->SetText("Text " + std::to_string(b));
                    event = text;
                    break;
                }
                if (b % 2 == 0) {
                    auto* text = new KelTextEvent(&root, block);
                    text->SetText("Event " + std::to_string(b * 8 + e));
                    event = text;
                    break;
                }
                // Odd blocks have no text: their events 2 and 6 become rectangles like 3 and 7,
                // which makes four rectangles in a block of eight.
                [[fallthrough]];
            }
            default: {
                auto* rectangle = new KelRectangleEvent(&root, block);
                rectangle->SetColor(KelColor(static_cast<std::uint32_t>(b * 977 + e * 31) & 0xFFFFFF));
                event = rectangle;
                break;
            }
            }
            // Starts are 250 apart and lifetimes 1000, so up to four events are on show at once,
            // each of those on a plane of its own (0, 16, 32 or 48).
            event->SetDisplayTime(static_cast<std::uint32_t>(e) * 250, false, nullptr);
            event->SetLifetime(1000);
            event->SetCoordinates(e * 8, e * 4);
            event->SetDisplayPlane(static_cast<std::uint32_t>(16 * (e % 4)));
            event->SetBlinkRecord(KelBlinkRecord{1, 200, 100, 2});
            event->SetFadeRecord(KelFadeRecord{1, 1, 200, 2, 200});
            // Inserted only after its display time is set, since the block keeps its events
            // sorted.
            block->InsertEventSorted(event, false, false);
        }
        track->InsertEntrySorted(block, false);
    }
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void GenerateVersusPlainWrite(benchmark::State& state)
{
    QuietSink sink;
    // The sink lives on this function's stack, so the previous one must be put back on every way
    // out, the early return included.
    KelMessageSink* previous = KelInstallMessageSink(&sink);
    KelModelRegistry registry;
    KelRegisterDocumentContent(registry);
    KelModelGraphicsEnvironment graphics;
    graphics.LoadTerminals({}, registry.GetEdition());
    graphics.Register(registry);
    KelModelRegistryScope installed(registry);
    KelToolDocumentEnvironment environment(graphics, 0);
    // Declared after the registry scope and the environment it points to, so it is destroyed
    // before them.
    KelDataRoot root(&environment);
    FillDocument(root, static_cast<int>(state.range(0)), 8);
    const std::string folder = std::filesystem::temp_directory_path() / "vosk-bench-generate";
    std::filesystem::create_directories(folder);
    const std::string generated = folder + "/generated.mmf";
    const std::string plain = folder + "/plain.mmf";
    QuorBuildOptions options;
    options.root = &root;
    options.displaySizeFlag = 1;
    std::vector<std::uint8_t> bytes;
    // Builds once outside the timing, which shows early whether the document builds and yields the
    // bytes that the plain write uses as its baseline.
    if (!BuildQuorForCheck(bytes, options)) {
        state.SkipWithError(("the document does not build: " + options.errorText).c_str());
        KelInstallMessageSink(previous);
        return;
    }
    double generate = 0;
    double write = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool built = GenerateQuorFile(generated.c_str(), options);
        const auto t1 = Clock::now();
        const bool written =
            WriteBytesToFile(static_cast<long long>(bytes.size()), plain.c_str(), bytes.data());
        const auto t2 = Clock::now();
        // Checked after the last clock reading, so the test isn't timed. The break still reaches
        // the clean-up below the loop.
        if (!built || !written) {
            state.SkipWithError("a write failed");
            break;
        }
        generate += Seconds(t1 - t0);
        write += Seconds(t2 - t1);
    }
    // The 8 must match the events per block passed to FillDocument: 50 blocks make 400 events, 100
    // make 800.
    state.counters["events"] = static_cast<double>(state.range(0) * 8);
    state.counters["ratio"] = write > 0 ? generate / write : 0;
    std::filesystem::remove_all(folder);
    KelInstallMessageSink(previous);
}

BENCHMARK(GenerateVersusPlainWrite)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
