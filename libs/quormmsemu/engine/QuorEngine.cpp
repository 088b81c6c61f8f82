/*
 * Runs playback from the caller's side around one shared state object guarded by the play-state
 * lock. Open fills that state, builds the graphics and the frame stepper when there is content,
 * and starts the playback thread on PlaybackMain. The command methods then adjust the clock and
 * leave a command through Post under the same lock, and a signal tells the thread of it. Positions
 * are read from the clock itself, so a caller gets one without waiting for the thread. Teardown
 * has to stop and join the playback thread before the job worker ends.
 */
#include "libs/quormmsemu/engine/QuorEngine.h"

#include "libs/quormmsemu/engine/QuorCompose.h"
#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorGraphics.h"
#include "libs/quormmsemu/engine/QuorPlaybackState.h"
#include "libs/quormmsemu/engine/QuorTimeSource.h"

#include <algorithm>
#include <new>

namespace quormms {

namespace {

// The low two bits of the code choose the step, so no code can index outside the table: 1 and 5
// both give 500, and -1 gives 50.
std::int32_t FrameStepOf(std::int32_t intervalCode)
{
    static constexpr std::int32_t kSteps[] = {100, 500, 250, 50};
    return kSteps[intervalCode & 3];
}

// The check falls 500 before the sound's end: a length of 2000 gives 1500, while one of 300 gives
// kQuorNoTime. The subtraction is done in 64 bits so that a very low length cannot overflow.
std::int32_t SoundCheckTimeOf(std::int32_t soundLength)
{
    const std::int64_t time = std::int64_t{soundLength} - 500;
    return time < 0 ? kQuorNoTime : static_cast<std::int32_t>(time);
}

} // namespace

QuorEngine::QuorEngine(QuorTimeSource& time)
    : m_threads(time), m_clock(m_threads), m_playback(std::make_unique<QuorPlaybackState>()), m_jobs(m_threads)
{
}

QuorEngine::~QuorEngine()
{
    std::int32_t position = 0;
    // The playback thread goes first because its frame stepper uses the job worker, which
    // therefore has to last until the join returns.
    Stop(&position);
    JoinPlayback();
    StopJobWorker();
}

void QuorEngine::SetPresenter(const QuorPresenter& presenter)
{
    QuorPlayStateGuard guard(m_threads);
    m_presenter = presenter;
}

void QuorEngine::SetPictograms(const QuorPictogramBinding& binding)
{
    QuorPlayStateGuard guard(m_threads);
    m_pictograms = binding;
}

void QuorEngine::SetGlyphs(const QuorGlyphBinding& binding)
{
    QuorPlayStateGuard guard(m_threads);
    m_glyphs = binding;
}

// Open sizes the work block from these settings and copies them into the graphics state, so they
// have to be in place before it runs.
void QuorEngine::SetDisplay(const QuorDisplaySettings& settings)
{
    QuorPlayStateGuard guard(m_threads);
    m_display = settings;
}

void QuorEngine::SetImageDecoder(const QuorImageDecoder& decoder)
{
    m_jobs.SetDecoder(decoder);
}

int QuorEngine::SetView(const QuorRect16& view, std::int16_t offsetX, std::int16_t offsetY)
{
    QuorPlayStateGuard guard(m_threads);
    return QuorSetView(m_display, view, offsetX, offsetY);
}

QuorDisplaySettings QuorEngine::Display()
{
    QuorPlayStateGuard guard(m_threads);
    return m_display;
}

int QuorEngine::Open(const QuorEngineOpenArgs& args)
{
    if (args.loopLength <= 0) {
        return 0;
    }
    // A thread that reported its end may still be leaving.
    JoinPlayback();
    QuorPlaybackState& p = *m_playback;
    std::uint32_t workSize = 0;
    {
        QuorPlayStateGuard guard(m_threads);
        if (p.open) {
            return 0;
        }
        p.content = args.content;
        p.events = args.events;
        p.unit = 1;
        p.duration = 0;
        p.loopLength = args.loopLength;
        p.nextPassBoundary = args.loopLength;
        p.passStart = 0;
        p.soundCheckTime = SoundCheckTimeOf(args.soundLength);
        // With no end time set, the upper clamp in the position methods has no effect.
        p.endTime = kQuorNoTime;
        p.frameStep = FrameStepOf(args.intervalCode);
        p.lookAhead = 3000;
        p.repeatCount = -1;
        p.repeatsRemaining = -1;
        p.doubleBuffer = args.doubleBuffer;
        p.displayOn = false;
        p.command = 0;
        p.argument = 0;
        if (p.content != nullptr) {
            p.unit = std::max<std::int32_t>(1, QuorContentGetGraphicsUnit(*p.content));
            p.duration = QuorContentGetDurationMs(*p.content);
            p.lookAhead = std::min(3000, p.duration);
            // Content must last at least five units: with a unit of 20, a duration of 99 is
            // refused and 100 passes. Nothing has been allocated yet and open is still false, so a
            // plain return is enough.
            if (std::int64_t{p.duration} < std::int64_t{p.unit} * 5) {
                return 0;
            }
        }
        workSize = m_display.workMemorySize;
    }
    m_clock.Init(args.clockCorrection);
    m_clock.SetRate(100);
    std::unique_ptr<std::uint64_t[]> block;
    if (args.content != nullptr) {
        QuorGraphics& g = *p.graphics;
        {
            QuorPlayStateGuard guard(m_threads);
            g.display = m_display;
            g.presenter = m_presenter;
            g.pictograms = m_pictograms;
            g.glyphs = m_glyphs;
        }
        const std::size_t bytes = std::size_t{workSize} + QuorGraphicsExtraBytes(g.display, args.doubleBuffer);
        // Rounded up to whole 64-bit words, which also aligns the block for them: 1001 bytes
        // become 126 words, and the graphics are given 1008 bytes.
        const std::size_t words = (bytes + 7) / 8;
        // Lack of memory ends in the return of 0 rather than an exception. The block stays in a
        // local pointer until the graphics are open, so an early return frees it.
        block.reset(new (std::nothrow) std::uint64_t[words]);
        if (!block || !QuorGraphicsOpen(g, *args.content, block.get(), words * 8, args.doubleBuffer)) {
            return 0;
        }
        p.stepper = std::make_unique<QuorFrameStepper>(g, m_jobs, m_clock);
    }
    {
        // The state is completed and open turns true before the thread starts, so the thread never
        // meets a half-filled state and a command posted at once is accepted.
        QuorPlayStateGuard guard(m_threads);
        p.workBlock = std::move(block);
        p.composedTime = -1;
        p.presentedTime = -1;
        p.nextFrameTime = 0;
        p.throttleMark = m_threads.Time().NowMs();
        p.open = true;
    }
    if (m_threads.StartServiceThread(kQuorPlaybackThread, [this] { PlaybackMain(); }) != 0 ||
        m_threads.SlotState(kQuorPlaybackThread) == QuorSlotState::Free) {
        // Undone in reverse order: the stepper refers to the graphics and may give a surface back
        // to them, and the graphics lie in the work block.
        p.stepper.reset();
        if (args.content != nullptr) {
            QuorGraphicsClose(*p.graphics);
        }
        QuorPlayStateGuard guard(m_threads);
        p.open = false;
        p.workBlock.reset();
        return 0;
    }
    return 1;
}

bool QuorEngine::IsOpen()
{
    QuorPlayStateGuard guard(m_threads);
    return m_playback->open;
}

void QuorEngine::SendEvent(std::int32_t event, std::int32_t argument)
{
    // The sink is copied under the lock and called after its release, so the handler can call
    // engine methods that take the lock themselves.
    QuorEngineEventSink sink;
    {
        QuorPlayStateGuard guard(m_threads);
        sink = m_playback->events;
    }
    if (sink.handler) {
        sink.handler(sink.user, event, argument);
    }
}

// The caller must hold the play-state lock. There is one command slot, not a queue: a command
// still in it refuses the next one, unless force overwrites it.
int QuorEngine::Post(std::uint32_t command, std::uint32_t argument, bool force)
{
    QuorPlaybackState& p = *m_playback;
    if (!p.open || (!force && p.command != 0)) {
        return -1;
    }
    p.command = command;
    p.argument = argument;
    m_clock.SignalLocked(1, kQuorSignalCommand);
    return 0;
}

std::int32_t QuorEngine::GetPosition()
{
    // Read outside the lock: following the sound, the clock asks the sound library first.
    const std::int32_t position = m_clock.Read();
    QuorPlayStateGuard guard(m_threads);
    return std::clamp(position, 0, m_playback->endTime);
}

std::int32_t QuorEngine::EndTime()
{
    QuorPlayStateGuard guard(m_threads);
    return m_playback->endTime;
}

int QuorEngine::Standby(std::uint32_t argument, std::int32_t position)
{
    QuorPlayStateGuard guard(m_threads);
    // Checked here as well as in Post, because the clock is changed first: a refused command must
    // leave the clock as it was. Show, Pause and SetRate do the same.
    if (!m_playback->open || m_playback->command != 0) {
        return -1;
    }
    m_clock.SetPositionLocked(position);
    return Post(kQuorCommandStandby, argument, false);
}

int QuorEngine::Show()
{
    QuorPlayStateGuard guard(m_threads);
    if (!m_playback->open || m_playback->command != 0) {
        return -1;
    }
    m_clock.StartLocked();
    return Post(kQuorCommandShow, 0, false);
}

int QuorEngine::Pause(std::int32_t* position)
{
    QuorPlayStateGuard guard(m_threads);
    if (!m_playback->open || m_playback->command != 0) {
        return -1;
    }
    // Reading and stopping are one call, so the position handed back is the one at which the clock
    // stopped.
    const std::int32_t at = std::clamp(m_clock.ReadAndStopLocked(), 0, m_playback->endTime);
    if (position) {
        *position = at;
    }
    return Post(kQuorCommandPause, 0, false);
}

int QuorEngine::Seek(std::int32_t position, std::int32_t* current)
{
    QuorPlayStateGuard guard(m_threads);
    // A position of -2 skips the busy check and forces a stop command over a pending one. Any
    // other negative position leaves the clock where it stopped and acts as a pause.
    const bool reposition = position == -2;
    if (!m_playback->open || (!reposition && m_playback->command != 0)) {
        return -1;
    }
    m_clock.ReadAndStopLocked();
    if (position >= 0) {
        m_clock.SetPositionLocked(position);
    }
    if (current) {
        *current = std::clamp(m_clock.ReadLocked(), 0, m_playback->endTime);
    }
    return Post(reposition ? kQuorCommandStop : kQuorCommandPause, 0, reposition);
}

// Stops the clock and reports the position even when nothing is open; in that case only the result
// is -1.
int QuorEngine::Stop(std::int32_t* position)
{
    QuorPlayStateGuard guard(m_threads);
    const std::int32_t at = std::clamp(m_clock.ReadAndStopLocked(), 0, m_playback->endTime);
    if (position) {
        *position = at;
    }
    return Post(kQuorCommandStop, 0, true);
}

int QuorEngine::SetRate(std::int32_t percent)
{
    QuorPlayStateGuard guard(m_threads);
    if (!m_playback->open || m_playback->command != 0) {
        return -1;
    }
    m_clock.SetRateLocked(percent);
    return Post(kQuorCommandRate, 0, false);
}

int QuorEngine::Refresh()
{
    QuorPlayStateGuard guard(m_threads);
    return Post(kQuorCommandRefresh, 0, false);
}

void QuorEngine::SetLoop(std::int32_t loopLength, std::int32_t duration, std::int32_t soundLength)
{
    QuorPlayStateGuard guard(m_threads);
    QuorPlaybackState& p = *m_playback;
    // A length of zero or less keeps the old loop. The boundary of the current pass is not moved
    // here.
    if (loopLength > 0) {
        p.loopLength = loopLength;
    }
    p.soundCheckTime = SoundCheckTimeOf(soundLength);
    if (p.content != nullptr) {
        p.duration = duration;
        p.lookAhead = std::min(3000, duration);
    }
}

void QuorEngine::SetLoopCount(std::int32_t count)
{
    QuorPlayStateGuard guard(m_threads);
    m_playback->repeatCount = count;
    m_playback->repeatsRemaining = count;
}

void QuorEngine::Sync(int kind, std::int32_t value)
{
    QuorPlayStateGuard guard(m_threads);
    QuorPlaybackState& p = *m_playback;
    if (kind == 2) {
        // The boundary less one loop is the start of the current pass. With a boundary of 20000, a
        // loop of 10000 and a value of 8000, the pass starts at 10000 and the check falls at
        // 17500.
        const std::int64_t check = std::int64_t{p.nextPassBoundary} - p.loopLength + value - 500;
        p.soundCheckTime = static_cast<std::int32_t>(std::clamp<std::int64_t>(check, INT32_MIN, kQuorNoTime));
        // The pass the clock is in: the thread's pass start is only that of its last restart.
        const std::int64_t passStart = std::int64_t{p.nextPassBoundary} - p.loopLength;
        m_clock.SyncLocked(2, static_cast<std::int32_t>(std::clamp<std::int64_t>(passStart, 0, kQuorNoTime)));
    } else {
        p.soundCheckTime = kQuorNoTime;
        m_clock.SyncLocked(kind, value);
    }
}

void QuorEngine::JoinPlayback()
{
    m_threads.JoinServiceThread(kQuorPlaybackThread);
}

int QuorEngine::StartJobWorker()
{
    return m_jobs.Start();
}

void QuorEngine::StopJobWorker()
{
    m_jobs.Stop();
}

QuorJobWorkerState QuorEngine::JobWorkerState()
{
    return m_jobs.State();
}

} // namespace quormms
