// The score track on a chunk of 100,000 sequence events (notes, control changes and programs on 16
// channels), each step timed beside a plain baseline in the same iteration. Counters: "ratio" is step
// time / baseline time, "base_us" the baseline's time an iteration (it moves with the heap's state).
//   BuildEvents:    SetTrackData of the chunk on a track numbered 6 (the split, the rows and one score
//                   event per sequence event) and the track's destruction, against a walk of the same
//                   sequence with the iterator that reads each event's duration and bytes.
//   EncodeSequence: the events written back into "Mtsq", against a plain write of the bytes it writes,
//                   a byte at a time into a buffer that grows.
//   PeakVoices:     GetPeakVoices over 10,000 wave notes on 16 channels, against a plain sort of a copy
//                   of their start times.

#include "BenchVersus.h"

#include "core/KelTrack.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelMidiSeqIterator.h"
#include "sound/KelScoreEvent.h"
#include "sound/score/KelScoreTrack.h"
#include "sound/score/KelScoreTrackProcessor.h"

#include <algorithm>
#include <memory>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kEvents = 100000;

void PutBE32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

Bytes Sequence()
{
    Bytes out;
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    for (int i = 0; i < kEvents; ++i) {
        out.push_back(static_cast<std::uint8_t>(next(4) == 0 ? 0 : next(100)));
        const auto channel = static_cast<std::uint8_t>(next(16));
        switch (next(10)) {
        case 0:
            out.insert(out.end(), {static_cast<std::uint8_t>(0xB0 | channel), 0x07,
                                   static_cast<std::uint8_t>(next(128))});
            break;
        case 1:
            out.insert(out.end(),
                       {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(next(128))});
            break;
        default:
            out.insert(out.end(),
                       {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(30 + next(60)),
                        static_cast<std::uint8_t>(next(128)), static_cast<std::uint8_t>(1 + next(100))});
            break;
        }
    }
    out.insert(out.end(), {0x00, 0xFF, 0x2F, 0x00});
    return out;
}

Bytes Chunk(const Bytes& sequence)
{
    Bytes body = {2, 0, 2, 2};
    body.resize(20, 0);
    body.insert(body.end(), {'M', 't', 's', 'q'});
    PutBE32(body, static_cast<std::uint32_t>(sequence.size()));
    body.insert(body.end(), sequence.begin(), sequence.end());
    Bytes chunk = {'M', 'T', 'R', 6};
    PutBE32(chunk, static_cast<std::uint32_t>(body.size()));
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

template <class Baseline, class Step> void Versus(benchmark::State& state, Baseline baseline, Step step)
{
    const BenchTimes t = BenchVersus(state, baseline, step, "the step failed");
    state.counters["base_us"] = t.baselineSeconds * 1e6 / static_cast<double>(state.iterations());
}

void BuildEvents(benchmark::State& state)
{
    const Bytes sequence = Sequence();
    const Bytes chunk = Chunk(sequence);
    Versus(
        state,
        [&] {
            KelMidiSeqIterator it(sequence.data(), static_cast<std::int32_t>(sequence.size()), 2);
            std::uint32_t sum = 0;
            while (!it.AtEnd()) {
                sum += static_cast<std::uint32_t>(it.GetDuration()) + *it.GetEventData();
                if (!it.Next()) {
                    break;
                }
            }
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            KelScoreTrack track(nullptr);
            track.SetTrackNumber(6);
            return track.SetTrackData(chunk) == 0 && track.GetItemCount() == kEvents;
        });
}

void EncodeSequence(benchmark::State& state)
{
    const Bytes sequence = Sequence();
    KelScoreTrack track(nullptr);
    track.SetTrackNumber(6);
    if (track.SetTrackData(Chunk(sequence)) != 0 || !track.EncodeSequence(0)) {
        state.SkipWithError("the chunk did not load");
        return;
    }
    const Bytes written(track.GetSequenceBody().begin(), track.GetSequenceBody().end());
    Versus(
        state,
        [&] {
            Bytes out;
            for (std::uint8_t b : written) {
                out.push_back(b);
            }
            benchmark::DoNotOptimize(out.data());
        },
        [&] { return track.EncodeSequence(0); });
}

void PeakVoices(benchmark::State& state)
{
    constexpr int kNotes = 10000;
    Bytes sequence;
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        sequence.insert(sequence.end(), {0x00, static_cast<std::uint8_t>(0xB0 | channel), 0x00, 125, 0x00,
                                         static_cast<std::uint8_t>(0xC0 | channel), 0x00});
    }
    std::uint32_t seed = 777;
    for (int i = 0; i < kNotes; ++i) {
        seed = seed * 1664525u + 1013904223u;
        sequence.insert(sequence.end(), {static_cast<std::uint8_t>((seed >> 8) % 8),
                                         static_cast<std::uint8_t>(0x80 | ((seed >> 12) % 16)),
                                         static_cast<std::uint8_t>((seed >> 16) % 13),
                                         static_cast<std::uint8_t>(1 + (seed >> 20) % 100)});
    }
    sequence.insert(sequence.end(), {0x00, 0xFF, 0x2F, 0x00});
    KelScoreTrack track(nullptr);
    track.SetTrackNumber(6);
    if (track.SetTrackData(Chunk(sequence)) != 0) {
        state.SkipWithError("the chunk did not load");
        return;
    }
    std::vector<std::uint32_t> starts;
    for (KelTrackItem* item : track.GetItems()) {
        auto* event = static_cast<KelScoreEvent*>(item);
        if (event->GetType() == KelScoreEvent::kNote) {
            event->SetWaveNote(true);
            starts.push_back(event->GetTime());
        }
    }
    KelAudioWaveTable table;
    for (int slot = 0; slot < 13; ++slot) {
        const std::uint8_t wave[] = {static_cast<std::uint8_t>(slot % 2 != 0 ? 0x81 : 0x01), 0x1F, 0x40, 0, 0};
        auto item = std::make_unique<KelAudioWave>();
        item->SetData(wave, sizeof wave);
        table.SetAt(slot, std::move(item));
    }
    const KelScoreTrackProcessor processor(track);
    Versus(
        state,
        [&] {
            std::vector<std::uint32_t> copy = starts;
            std::sort(copy.begin(), copy.end());
            benchmark::DoNotOptimize(copy.data());
        },
        [&] { return processor.GetPeakVoices(table) > 0 && starts.size() == kNotes; });
}

BENCHMARK(BuildEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(PeakVoices)->Unit(benchmark::kMicrosecond);
BENCHMARK(EncodeSequence)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
