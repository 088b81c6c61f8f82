#pragma once
// The sound engine: content read once at load, then played by pulling frames. Score notes go to the
// synth, wave notes and the master audio are mixed in, all scaled by the volume and clipped to 16 bits.
//
// Threads: commands (Load, Start, Stop, Seek, ...) take the engine's lock; Render, called by an output,
// only tries it and gives silence for a block in which a command holds it, so an output never waits on
// a command. Position, state and the settings read while rendering are atomic.

#include "platform/emusound/EmuAac.h"
#include "platform/emusound/EmuContent.h"
#include "platform/emusound/EmuScore.h"
#include "platform/emusound/EmuSynth.h"
#include "platform/emusound/EmuWave.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace emusound {

inline constexpr int kDefaultRate = 44100;

enum class LoadResult { Ok, NotContent, NoSound };

class Engine {
public:
    explicit Engine(int rate = kDefaultRate);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // QUOR content; the bytes are copied.
    LoadResult Load(Bytes content);
    // One wave item (header byte, rate, samples), as a stream preview plays it.
    bool LoadWave(Bytes item);
    // A sound that plays silent for its length (voices here are a placeholder).
    void LoadSilence(std::int64_t lengthMs);

    int Rate() const { return m_rate; }
    std::int64_t LengthMs() const { return m_lengthMs; }
    bool HasSoundFont() const { return m_synth && m_synth->HasSoundFont(); }
    bool UsesSynth() const { return m_usesSynth; }

    void Start();
    void Stop();
    // Chases programs, controllers, bends and volumes up to the position; no note started before it sounds.
    void Seek(std::int64_t positionMs);
    // 0..127, a linear gain (0 is silence).
    void SetVolume(int volume);
    int Volume() const { return m_volume.load(); }
    // Percent of the content's tempo, 1..1000.
    void SetTempo(int percent);
    int Tempo() const { return m_tempo.load(); }
    // Passes to play: 0 endless, else 1..n.
    void SetRepeat(int passes);

    bool IsPlaying() const { return m_playing.load(); }
    // Set once the last pass has ended; cleared by Start and Seek.
    bool HasEnded() const { return m_ended.load(); }
    // Counts the ends of play, so a watcher misses none between two looks.
    std::uint32_t EndCount() const { return m_endCount.load(); }
    // Within the pass.
    std::int64_t PositionMs() const { return m_positionMs.load(); }

    // Interleaved stereo frames; never waits: silence (and no time) while a command holds the lock.
    // Returns the frames that carried sound time.
    int Render(std::int16_t* out, int frames);
    // The same, waiting for the lock: for offline rendering.
    int RenderWait(std::int16_t* out, int frames);

private:
    struct Voice {
        std::uint32_t id = 0;
        Resampler source;
        float left = 1.0f;
        float right = 1.0f;
    };
    using WaveKey = std::tuple<int, bool, int>;  // part, audio track, slot or entry

    void Clear();
    void Prepare();
    int RenderLocked(std::int16_t* out, int frames);
    void Apply(const SoundEvent& e, bool chasing);
    void ChaseTo(std::int64_t positionMs);
    std::int64_t UnitsOfMs(std::int64_t ms) const;

    const int m_rate;
    std::mutex m_lock;
    std::vector<std::uint8_t> m_bytes;
    Content m_content;
    Score m_score;
    std::map<WaveKey, Pcm> m_waves;
    MasterPcm m_master;
    Resampler m_masterCursor;
    float m_masterGain = 1.0f;
    float m_scoreGain = 1.0f;
    float m_scoreVolume = 1.0f;
    std::unique_ptr<Synth> m_synth;
    bool m_usesSynth = false;
    std::int64_t m_lengthMs = 0;
    std::vector<Voice> m_voices;
    std::map<int, std::pair<float, float>> m_pans;  // by wave slot
    bool m_bank125[32] = {};
    std::size_t m_next = 0;
    // Content time in units of 1 / (100 x rate) s: a frame at tempo t% moves it by t.
    std::int64_t m_units = 0;
    int m_pass = 0;
    std::atomic<int> m_passes{1};
    std::atomic<int> m_volume{127};
    std::atomic<int> m_tempo{100};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_ended{false};
    std::atomic<std::uint32_t> m_endCount{0};
    std::atomic<std::int64_t> m_positionMs{0};
    std::vector<float> m_left;
    std::vector<float> m_right;
};

// Renders every pass from the current position as fast as it can into interleaved frames.
std::vector<std::int16_t> RenderAll(Engine& engine);

} // namespace emusound
