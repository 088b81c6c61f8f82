#pragma once
// The graphics engine's state and its playback thread, in one object its user creates. The player
// command layer opens it, posts commands (prepare, show, pause, seek, stop, rate, refresh), sets loop
// data and receives its events. Every command but stop (and seek to -2) is refused while an earlier one
// has not yet been reported done by event 2.

#include "libs/quormmsemu/engine/QuorBlockPool.h"
#include "libs/quormmsemu/engine/QuorClock.h"
#include "libs/quormmsemu/engine/QuorEngineTables.h"
#include "libs/quormmsemu/engine/QuorFramePair.h"
#include "libs/quormmsemu/engine/QuorJobWorker.h"
#include "libs/quormmsemu/engine/QuorThreads.h"

#include <cstdint>
#include <memory>

namespace quormms {

struct QuorContent;
struct QuorPlaybackState;
class QuorTimeSource;
enum class QuorStepAction : int;

inline constexpr std::int32_t kQuorNoTime = 2147483647;

struct QuorEngineOpenArgs {
    const QuorContent* content = nullptr; // none: the engine times the sound only
    std::int32_t intervalCode = 0;
    bool doubleBuffer = false;
    QuorEngineEventSink events;
    std::int32_t loopLength = 0;
    std::int32_t soundLength = 0;
    std::int32_t clockCorrection = 0;
};

class QuorEngine {
public:
    explicit QuorEngine(QuorTimeSource& time);
    ~QuorEngine();
    QuorEngine(const QuorEngine&) = delete;
    QuorEngine& operator=(const QuorEngine&) = delete;

    QuorThreads& Threads() { return m_threads; }
    QuorClock& Clock() { return m_clock; }

    void SetPresenter(const QuorPresenter& presenter);
    void SetPictograms(const QuorPictogramBinding& binding);
    void SetGlyphs(const QuorGlyphBinding& binding);
    void SetSoundPosition(const QuorSoundPositionTable& table) { m_clock.SetSoundPosition(table); }
    void SetDisplay(const QuorDisplaySettings& settings);
    QuorDisplaySettings Display();
    // Until set, every image is of unknown format (image objects are passed over).
    void SetImageDecoder(const QuorImageDecoder& decoder);
    // Which part of the picture the host shows, and where: -1 for a negative width or height (the old
    // view stays). Presentation reads it under the play-state lock.
    int SetView(const QuorRect16& view, std::int16_t offsetX, std::int16_t offsetY);

    // 1 started, 0 failed (nothing left allocated, no thread).
    int Open(const QuorEngineOpenArgs& args);
    bool IsOpen();
    std::int32_t GetPosition();
    // 0 posted, -1 refused.
    int Standby(std::uint32_t argument, std::int32_t position);
    int Show();
    int Pause(std::int32_t* position);
    int Seek(std::int32_t position, std::int32_t* current);
    int Stop(std::int32_t* position);
    int SetRate(std::int32_t percent);
    int Refresh();
    void SetLoop(std::int32_t loopLength, std::int32_t duration, std::int32_t soundLength);
    void SetLoopCount(std::int32_t count);
    void Sync(int kind, std::int32_t value);
    // Waits for the playback thread to end (it ends on the stop command).
    void JoinPlayback();
    std::int32_t EndTime();

    // The image job worker: one thread from the library's initialisation to its end.
    int StartJobWorker();
    void StopJobWorker();
    QuorJobWorkerState JobWorkerState();
    QuorJobWorker& Jobs() { return m_jobs; }

private:
    int Post(std::uint32_t command, std::uint32_t argument, bool force);
    void SendEvent(std::int32_t event, std::int32_t argument);

    // The playback thread.
    void PlaybackMain();
    void FrameLoop();
    // One run of the frame loop from a restart: ends with the command that ends or repositions it.
    QuorStepAction RunFrames();
    void SoundLoop();
    void Restart();
    // Waits (or only looks), does the timed events, presents a frame whose time came and answers a
    // taken command.
    QuorStepAction PlaybackStep(bool wait);
    void TimedEvents(std::int32_t position);
    void PresentComposed(bool other);
    void ClearHostScreen();
    void ApplyStandbyLocked(std::uint32_t argument);
    std::uint32_t TakeCommand(std::uint32_t* argument);
    void ReportTaken();

    QuorThreads m_threads;
    QuorClock m_clock;
    QuorPresenter m_presenter;
    QuorPictogramBinding m_pictograms;
    QuorGlyphBinding m_glyphs;
    QuorDisplaySettings m_display;
    std::unique_ptr<QuorPlaybackState> m_playback;
    QuorJobWorker m_jobs;
};

} // namespace quormms
