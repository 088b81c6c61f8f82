/*
 * Plays loaded content by mixing the synth, the score's and audio tracks' waves and the master
 * audio into stereo 16-bit blocks. A load copies the bytes, builds a time-ordered event list and
 * decodes the waves, then ChaseTo sets up the state at the start. Rendering alternates between
 * applying the events that are due and mixing up to the next one. Loading, transport calls and
 * rendering share m_lock; volume, tempo and repeat are set without it.
 */
#include "platform/emusound/EmuEngine.h"

#include <algorithm>
#include <cmath>

namespace emusound {

namespace {

constexpr int kBlock = 512;

float DbToGain(int db)
{
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

// The gain message of a score's setup: F0 07 43 79 08 7F 22 g F7, g the peak gain in dB times -2.
int SetupGainDb(Bytes setup)
{
    // The first match wins, and without one the gain is 0 dB. A g of 12 gives -6 dB.
    for (std::size_t i = 0; i + 9 <= setup.size(); ++i) {
        const std::uint8_t* p = setup.data() + i;
        if (p[0] == 0xF0 && p[1] == 0x07 && p[2] == 0x43 && p[3] == 0x79 && p[4] == 0x08 && p[5] == 0x7F &&
            p[6] == 0x22 && p[8] == 0xF7) {
            return -(p[7] / 2);
        }
    }
    return 0;
}

// The near side stays at full gain while the far side fades: 0 gives left only, 127 right only,
// and 64 about 0.99 and 1. Another mode or a value above 127 leaves both sides at full gain.
std::pair<float, float> PanGains(int mode, int value)
{
    if (mode != 0 || value > 127) {
        return {1.0f, 1.0f};
    }
    const float p = static_cast<float>(value) / 127.0f;
    return {std::min(1.0f, 2.0f * (1.0f - p)), std::min(1.0f, 2.0f * p)};
}

std::int16_t Clip(float v)
{
    // Loud mixes go past full scale, so the value is clamped before the cast: 1.5 becomes 32767
    // instead of an out-of-range conversion.
    const float s = std::round(v * 32767.0f);
    return static_cast<std::int16_t>(std::clamp(s, -32768.0f, 32767.0f));
}

} // namespace

Engine::Engine(int rate) : m_rate(rate > 0 ? rate : kDefaultRate), m_left(kBlock), m_right(kBlock) {}

Engine::~Engine() = default;

// Drops the content and its progress but keeps the synth and the volume, tempo and repeat
// settings. Voices and the event position are left to ChaseTo, which Prepare calls.
void Engine::Clear()
{
    m_bytes.clear();
    m_content = Content{};
    m_score = Score{};
    m_waves.clear();
    m_master = MasterPcm{};
    m_masterCursor = Resampler{};
    m_masterGain = 1.0f;
    m_scoreGain = 1.0f;
    m_usesSynth = false;
    m_lengthMs = 0;
    m_pass = 0;
    m_playing = false;
    m_ended = false;
}

LoadResult Engine::Load(Bytes content)
{
    std::lock_guard guard(m_lock);
    Clear();
    // The parsed content holds spans into these bytes, so the engine parses its own copy and not
    // the caller's buffer.
    m_bytes.assign(content.begin(), content.end());
    if (ReadContent(Bytes(m_bytes.data(), m_bytes.size()), m_content) != ReadResult::Ok) {
        Clear();
        return LoadResult::NotContent;
    }
    if (!m_content.HasSound()) {
        return LoadResult::NoSound;
    }
    m_score = BuildScore(m_content);
    for (std::size_t i = 0; i < m_content.scores.size(); ++i) {
        for (const auto& [slot, item] : m_content.scores[i].waves) {
            // The key carries the part index and whether it is an audio track, so equal slot
            // numbers in different parts do not collide.
            m_waves.emplace(WaveKey{static_cast<int>(i), false, slot}, DecodeWaveItem(item));
        }
        if (!m_content.scores[i].setup.empty()) {
            // There is one gain for all scores: the last score with a setup decides it.
            m_scoreGain = DbToGain(SetupGainDb(m_content.scores[i].setup));
        }
    }
    for (std::size_t i = 0; i < m_content.audios.size(); ++i) {
        for (const auto& [entry, item] : m_content.audios[i].waves) {
            m_waves.emplace(WaveKey{static_cast<int>(i), true, entry}, DecodeWaveItem(item));
        }
    }
    m_lengthMs = m_score.lengthMs;
    if (m_content.hasMasterAudio) {
        m_master = DecodeMasterAudio(m_content.master);
        m_masterGain = DbToGain(m_content.master.gainDb);
        // The longer of events and master audio sets the length, so neither is cut off.
        m_lengthMs = std::max(m_lengthMs, m_master.playMs);
    }
    m_usesSynth = std::any_of(m_score.events.begin(), m_score.events.end(),
                              [](const SoundEvent& e) { return e.kind == EventKind::NoteOn; });
    Prepare();
    return LoadResult::Ok;
}

bool Engine::LoadWave(Bytes item)
{
    std::lock_guard guard(m_lock);
    Clear();
    // A single wave takes the place of the master audio, so it plays through the same cursor with
    // no events.
    m_master.pcm = DecodeWaveItem(item);
    const Pcm& pcm = m_master.pcm;
    m_master.playMs = pcm.rate > 0 ? pcm.Frames() * 1000 / pcm.rate : 0;
    m_lengthMs = m_master.playMs;
    Prepare();
    return !pcm.Empty();
}

void Engine::LoadSilence(std::int64_t lengthMs)
{
    std::lock_guard guard(m_lock);
    Clear();
    m_lengthMs = std::max<std::int64_t>(0, lengthMs);
    Prepare();
}

void Engine::Prepare()
{
    // The synth is built only for content with notes, and once built it is kept for later loads.
    if (m_usesSynth && !m_synth) {
        m_synth = std::make_unique<Synth>(m_rate);
    }
    ChaseTo(0);
}

// Positions count in hundredths of an output frame, so one frame advances by the tempo in percent.
// At 44100 Hz, 10 ms are 44100 units, which is 441 frames at tempo 100.
std::int64_t Engine::UnitsOfMs(std::int64_t ms) const
{
    return ms * m_rate / 10;  // ms / 1000 s x 100 x rate
}

// Carries out one event. While chasing, notes and waves are skipped but controllers, programs,
// bends, volume and pans still count, so playback from the middle starts with the right settings
// and without old sounds.
void Engine::Apply(const SoundEvent& e, bool chasing)
{
    const int channel = std::clamp<int>(e.channel, 0, 31);
    switch (e.kind) {
    case EventKind::NoteOn:
        if (!chasing && m_synth) {
            m_synth->NoteOn(channel, e.a, e.b);
        }
        break;
    case EventKind::NoteOff:
        if (!chasing && m_synth) {
            m_synth->NoteOff(channel, e.a);
        }
        break;
    case EventKind::Control:
        // Bank 125 selects the wave mode of the content, which the synth knows nothing of.
        if (e.a == 0) {
            m_bank125[channel] = e.b == 125;
            if (e.b == 125) {
                break;
            }
        }
        // The low bank byte belongs to the bank chosen before it, so it is held back from the
        // synth while the channel is in bank 125.
        if (e.a == 32 && m_bank125[channel]) {
            break;
        }
        if (m_synth) {
            m_synth->Control(channel, e.a, e.b);
        }
        break;
    case EventKind::Program:
        if (e.b == 0 && m_synth) {
            m_synth->Program(channel, e.a);
        }
        break;
    case EventKind::PitchBend:
        if (m_synth) {
            m_synth->PitchBend(channel, e.a);
        }
        break;
    case EventKind::Volume:
        m_scoreVolume = static_cast<float>(e.a) / 127.0f;
        break;
    case EventKind::WavePan:
        m_pans[e.a] = PanGains(e.b, e.c);
        break;
    case EventKind::WaveOn: {
        if (chasing) {
            break;
        }
        const auto found = m_waves.find(WaveKey{e.part, e.audioTrack, e.a});
        if (found == m_waves.end() || found->second.Empty()) {
            break;  // plays silent for its gate
        }
        Voice v;
        v.id = e.voice;
        v.source = Resampler(&found->second, m_rate);
        // Pans are set by score events; an audio track's wave keeps the default gains.
        if (!e.audioTrack) {
            const auto pan = m_pans.find(e.a);
            if (pan != m_pans.end()) {
                std::tie(v.left, v.right) = pan->second;
            }
        }
        m_voices.push_back(v);
        break;
    }
    case EventKind::WaveOff:
        std::erase_if(m_voices, [&](const Voice& v) { return v.id == e.voice; });
        break;
    }
}

// Rebuilds the state at a position by replaying the events from the start on a reset synth.
// Callers hold the lock.
void Engine::ChaseTo(std::int64_t positionMs)
{
    if (m_synth) {
        m_synth->Reset();
    }
    std::fill(std::begin(m_bank125), std::end(m_bank125), false);
    m_voices.clear();
    m_pans.clear();
    m_scoreVolume = 1.0f;
    std::size_t i = 0;
    // Events exactly at the position are left for rendering; replaying them here would lose the
    // notes that start there.
    for (; i < m_score.events.size() && m_score.events[i].timeMs < positionMs; ++i) {
        Apply(m_score.events[i], true);
    }
    m_next = i;
    m_units = UnitsOfMs(positionMs);
    m_masterCursor = Resampler(&m_master.pcm, m_rate);
    if (!m_master.pcm.Empty()) {
        // Converts to the master's own frames: 500 ms at 8000 Hz is frame 4000.
        m_masterCursor.SeekFrame(positionMs * m_master.pcm.rate / 1000);
    }
    m_positionMs = positionMs;
}

void Engine::Start()
{
    std::lock_guard guard(m_lock);
    // After the end, playing starts over with a fresh pass count; after Stop it resumes where it
    // was.
    if (m_ended) {
        m_pass = 0;
        ChaseTo(0);
    }
    m_ended = false;
    m_playing = true;
}

void Engine::Stop()
{
    std::lock_guard guard(m_lock);
    m_playing = false;
    if (m_synth) {
        m_synth->Reset();  // no note hangs on
    }
    m_voices.clear();
    // The reset also wiped controllers and programs, so they are chased again for a later Start.
    ChaseTo(m_positionMs.load());
}

// Moves within the content and starts the pass count anew; whether it is playing does not change.
void Engine::Seek(std::int64_t positionMs)
{
    std::lock_guard guard(m_lock);
    m_pass = 0;
    m_ended = false;
    ChaseTo(std::clamp<std::int64_t>(positionMs, 0, m_lengthMs));
}

void Engine::SetVolume(int volume)
{
    // RenderLocked reads this once per call, so a change is heard from the next block on.
    m_volume = std::clamp(volume, 0, 127);
}

void Engine::SetTempo(int percent)
{
    m_tempo = std::clamp(percent, 1, 1000);
}

void Engine::SetRepeat(int passes)
{
    // 0 repeats without end.
    m_passes = std::max(0, passes);
}

int Engine::Render(std::int16_t* out, int frames)
{
    // Does not wait while another call, such as a long Load, holds the lock: the block is filled
    // with silence and 0 is returned, and the position stays put.
    std::unique_lock guard(m_lock, std::try_to_lock);
    if (!guard.owns_lock()) {
        std::fill(out, out + 2 * static_cast<std::size_t>(std::max(frames, 0)), std::int16_t{0});
        return 0;
    }
    return RenderLocked(out, frames);
}

int Engine::RenderWait(std::int16_t* out, int frames)
{
    std::lock_guard guard(m_lock);
    return RenderLocked(out, frames);
}

int Engine::RenderLocked(std::int16_t* out, int frames)
{
    int done = 0;
    const std::int64_t endUnits = UnitsOfMs(m_lengthMs);
    const float gain = static_cast<float>(m_volume.load()) / 127.0f;
    const int tempo = m_tempo.load();
    while (done < frames && m_playing) {
        // Events due now, then the end of the pass.
        while (m_next < m_score.events.size() && UnitsOfMs(m_score.events[m_next].timeMs) <= m_units) {
            Apply(m_score.events[m_next++], false);
        }
        if (m_units >= endUnits) {
            ++m_pass;
            const int passes = m_passes.load();
            // Content of length 0 ends even when set to repeat forever, as it would otherwise loop
            // here without producing a frame.
            if ((passes != 0 && m_pass >= passes) || m_lengthMs == 0) {
                m_playing = false;
                m_ended = true;
                ++m_endCount;
                m_positionMs = m_lengthMs;
                if (m_synth) {
                    m_synth->Reset();
                }
                m_voices.clear();
                break;
            }
            ChaseTo(0);
            // Goes round again so that the events at time 0 are applied before any frame of the
            // new pass is mixed.
            continue;
        }
        std::int64_t until = endUnits;
        if (m_next < m_score.events.size()) {
            until = std::min(until, UnitsOfMs(m_score.events[m_next].timeMs));
        }
        // Rounded up, so an event is applied at the first frame at or after its time: 1000 units
        // away at tempo 300 takes 4 frames. The clamp below yields at least one frame, and at most
        // what the block buffers hold.
        const std::int64_t toBoundary = (until - m_units + tempo - 1) / tempo;
        const int n = static_cast<int>(std::clamp<std::int64_t>(toBoundary, 1, std::min(kBlock, frames - done)));
        if (m_synth) {
            m_synth->Render(m_left.data(), m_right.data(), n);
        } else {
            std::fill_n(m_left.begin(), n, 0.0f);
            std::fill_n(m_right.begin(), n, 0.0f);
        }
        // Scales the synth only; waves have their pan gains and the master its own gain.
        const float score = m_scoreGain * m_scoreVolume;
        for (int i = 0; i < n; ++i) {
            float l = m_left[i] * score;
            float r = m_right[i] * score;
            for (Voice& v : m_voices) {
                float vl = 0;
                float vr = 0;
                if (v.source.Next(vl, vr)) {
                    l += vl * v.left;
                    r += vr * v.right;
                }
            }
            float ml = 0;
            float mr = 0;
            if (m_masterCursor.Next(ml, mr)) {
                l += ml * m_masterGain;
                r += mr * m_masterGain;
            }
            out[2 * (done + i)] = Clip(l * gain);
            out[2 * (done + i) + 1] = Clip(r * gain);
        }
        std::erase_if(m_voices, [](const Voice& v) { return v.source.AtEnd(); });
        m_units += static_cast<std::int64_t>(n) * tempo;
        // The inverse of UnitsOfMs, capped because the last step can overshoot the end.
        m_positionMs = std::min(m_units * 10 / m_rate, m_lengthMs);
        done += n;
    }
    // Whatever was not rendered is silence, also when the engine is stopped; a negative frame
    // count fills nothing.
    std::fill(out + 2 * static_cast<std::size_t>(done), out + 2 * static_cast<std::size_t>(std::max(frames, done)),
              std::int16_t{0});
    return done;
}

// Plays from the current position to the end and collects the samples. The repeat count must not
// be 0 for content with a length, or the loop does not finish.
std::vector<std::int16_t> RenderAll(Engine& engine)
{
    std::vector<std::int16_t> all;
    std::vector<std::int16_t> block(2 * kBlock);
    engine.Start();
    while (engine.IsPlaying()) {
        const int n = engine.RenderWait(block.data(), kBlock);
        all.insert(all.end(), block.begin(), block.begin() + 2 * n);
        // The last pass can end at the start of a call, before any frame is rendered.
        if (n == 0) {
            break;
        }
    }
    return all;
}

} // namespace emusound
