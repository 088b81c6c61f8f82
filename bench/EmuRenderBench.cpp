// The stand-in sound engine's offline render of a 4-channel score (ten seconds, a note every 125 ms on
// each channel) against FluidSynth rendering the same notes directly in blocks of the same size, timed
// side by side: "ratio" is engine / direct synth (the goal is at most 1.5), "realtime" the score's
// length over the engine's render time (the goal is at least 20).
#include "BenchVersus.h"

#include "platform/emusound/EmuEngine.h"
#include "platform/emusound/EmuSynth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 512;
constexpr int kChannels = 4;
constexpr int kNotes = 80;  // per channel
constexpr int kStepMs = 125;
// Twice the step, so from the second onset on each channel holds two notes at once: the note
// started at 0 ms ends at 250 ms, while the one from 125 ms still sounds.
constexpr int kGateMs = 250;
constexpr int kPrograms[kChannels] = {0, 24, 32, 73};

// One switch of a key, on or off; a sounding note is a pair of these, kGateMs apart.
struct Note {
    int timeMs;
    int channel;
    int key;
    bool on;
};

// Both sides take their notes from here: Content() encodes the onsets and the direct synth plays
// the sorted list as it stands.
std::vector<Note> Notes()
{
    std::vector<Note> notes;
    for (int n = 0; n < kNotes; ++n) {
        for (int c = 0; c < kChannels; ++c) {
            // The key returns only after 12 steps (1500 ms), far longer than the gate, so a
            // note-off can't cut a later note of the same key on its channel.
            const int key = 48 + c * 7 + (n * 5) % 12;
            notes.push_back({n * kStepMs, c, key, true});
            notes.push_back({n * kStepMs + kGateMs, c, key, false});
        }
    }
    // At equal times the offs come first: at 250 ms the notes of step 0 end before those of step 2
    // start.
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
        return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : (!a.on && b.on);
    });
    return notes;
}

// Writes big-endian into bytes that must already exist; the vector isn't grown.
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    }
}

// Standard score data of the same notes: programs at 0, then notes with velocity and 1 ms bases.
std::vector<std::uint8_t> Content()
{
    std::vector<std::uint8_t> seq;
    // Seven bits a byte, high bit set on all but the last: 125 becomes 7D, 250 becomes 81 7A.
    // Three bytes at most, so v must stay below 0x200000.
    auto varlen = [&](std::uint32_t v) {
        if (v >= 0x4000) {
            seq.push_back(static_cast<std::uint8_t>(0x80 | (v >> 14)));
        }
        if (v >= 0x80) {
            seq.push_back(static_cast<std::uint8_t>(0x80 | ((v >> 7) & 0x7F)));
        }
        seq.push_back(static_cast<std::uint8_t>(v & 0x7F));
    };
    for (int c = 0; c < kChannels; ++c) {
        varlen(0);
        seq.push_back(static_cast<std::uint8_t>(0xC0 | c));
        seq.push_back(static_cast<std::uint8_t>(kPrograms[c]));
    }
    int last = 0;
    for (const Note& n : Notes()) {
        // Offs aren't written, because each onset carries its gate time after the velocity.
        // Skipping them before last changes keeps the deltas onset to onset: 125 for the first
        // channel of a step, 0 for the others.
        if (!n.on) {
            continue;
        }
        varlen(static_cast<std::uint32_t>(n.timeMs - last));
        last = n.timeMs;
        seq.push_back(static_cast<std::uint8_t>(0x90 | n.channel));
        seq.push_back(static_cast<std::uint8_t>(n.key));
        seq.push_back(100);
        varlen(kGateMs);
    }
    // The end marker waits one gate after the last onset (9875 ms), so the score ends at 10125 ms
    // with the last notes complete.
    varlen(kGateMs);
    seq.insert(seq.end(), {0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> track(8 + 20 + 8);
    track[0] = 'M';
    track[1] = 'T';
    track[2] = 'R';
    track[3] = 6;
    track[8] = 2;
    track[28] = 'M';
    track[29] = 't';
    track[30] = 's';
    track[31] = 'q';
    PutU32(track, 32, static_cast<std::uint32_t>(seq.size()));
    track.insert(track.end(), seq.begin(), seq.end());
    // Can be filled in only once the sequence is appended; it counts everything after the first 8
    // bytes, here 28 plus the sequence.
    PutU32(track, 4, static_cast<std::uint32_t>(track.size() - 8));
    std::vector<std::uint8_t> file(8);
    file[0] = file[1] = file[2] = file[3] = 'M';
    file[3] = 'D';
    file.insert(file.end(), track.begin(), track.end());
    file.insert(file.end(), {0, 0});
    PutU32(file, 4, static_cast<std::uint32_t>(file.size() - 8));
    return file;
}

void EngineVersusDirectSynth(benchmark::State& state)
{
    const std::vector<std::uint8_t> content = Content();
    emusound::Engine engine(kRate);
    if (engine.Load(emusound::Bytes(content.data(), content.size())) != emusound::LoadResult::Ok) {
        state.SkipWithError("the score does not load");
        return;
    }
    const std::int64_t lengthMs = engine.LengthMs();
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setint(settings, "synth.midi-channels", 32);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (fluid_synth_sfload(synth, emusound::SoundFontPath().c_str(), 1) < 0) {
        state.SkipWithError("no soundfont");
    }
    const std::vector<Note> notes = Notes();
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    std::vector<std::int16_t> out(2 * kBlock);
    const auto direct = [&] {
        // Clears what the previous iteration left sounding; the programs are set again after it.
        fluid_synth_system_reset(synth);
        for (int c = 0; c < kChannels; ++c) {
            fluid_synth_program_change(synth, c, kPrograms[c]);
        }
        std::size_t next = 0;
        const std::int64_t frames = lengthMs * kRate / 1000;
        for (std::int64_t at = 0; at < frames; at += kBlock) {
            // Events take effect at block starts: 125 ms is frame 5512, so that note starts with
            // the block at 5632. The single forward index relies on the list being sorted by time.
            while (next < notes.size() && static_cast<std::int64_t>(notes[next].timeMs) * kRate / 1000 <= at) {
                const Note& n = notes[next++];
                if (n.on) {
                    fluid_synth_noteon(synth, n.channel, n.key, 100);
                } else {
                    fluid_synth_noteoff(synth, n.channel, n.key);
                }
            }
            fluid_synth_write_float(synth, kBlock, left.data(), 0, 1, right.data(), 0, 1);
            for (int i = 0; i < kBlock; ++i) {
                out[2 * static_cast<std::size_t>(i)] = static_cast<std::int16_t>(left[static_cast<std::size_t>(i)] * 32767);
                out[2 * static_cast<std::size_t>(i) + 1] = static_cast<std::int16_t>(right[static_cast<std::size_t>(i)] * 32767);
            }
            benchmark::DoNotOptimize(out.data());
        }
    };
    const auto rendered = [&] {
        // The previous iteration's render has moved the engine on, so each one starts by
        // rewinding.
        engine.Seek(0);
        return !emusound::RenderAll(engine).empty();
    };
    const BenchTimes times = BenchVersus(state, direct, rendered, "the engine rendered nothing");
    // Stays zero if an error stopped the run before any iteration was timed.
    if (times.stepSeconds > 0) {
        // Score seconds rendered per second spent: three renders of a 10 s score in 1.5 s give 20.
        state.counters["realtime"] =
            static_cast<double>(lengthMs) / 1000.0 * static_cast<double>(state.iterations()) / times.stepSeconds;
    }
    // The synth uses the settings object, so it has to go first.
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}

BENCHMARK(EngineVersusDirectSynth)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
