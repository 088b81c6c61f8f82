/*
 * Takes slot 0 from loaded to open, ready and playing and back, as play states 1 to 4, keeping the
 * sound library and the engine's playback thread in step. Commands enter through EnterPlayed;
 * those that change playback mark a request with HandRequest before calling the engine. They then
 * wait for the playback thread's acknowledgement or leave it for a later command to collect.
 * requestMark and m_ack hold that exchange, so an entered command must leave again and a refused
 * engine call must drop its request.
 */
#include "libs/quormmsemu/QuorPlayer.h"

#include "libs/quormmsemu/QuorPlayPositions.h"
#include "libs/quormmsemu/QuorSoundLibrary.h"
#include "libs/quormmsemu/engine/QuorEngine.h"

#include <algorithm>

namespace quormms {

namespace {

// requestMark combines these bits: 1 while a command is inside, 2 while a request handed to the
// playback thread awaits its answer. After Standby returns the mark may be 2 alone until the
// answer is collected.
constexpr std::uint8_t kMarkInProgress = 1;
constexpr std::uint8_t kMarkRequest = 2;

// Comparing as unsigned makes a negative position count as very large: with an end of 9999, a
// start of -1 gives 9999, while 4000 stays 4000.
std::int32_t SmallerUnsigned(std::int32_t a, std::int32_t b)
{
    return static_cast<std::uint32_t>(a) < static_cast<std::uint32_t>(b) ? a : b;
}

} // namespace

void QuorPlayerSetEventCallback(QuorMmsEventCallback callback);

// Refuses instead of waiting when another command is inside. The library's own threads are refused
// too, since a command may wait for an acknowledgement that such a thread has to give.
bool QuorPlayer::Enter()
{
    if (m_engine.Threads().CurrentThreadKind() != kQuorOtherThread) {
        return false;
    }
    QuorPlayStateGuard guard(m_engine.Threads());
    if (m_play.requestMark & kMarkInProgress) {
        return false;
    }
    m_play.requestMark |= kMarkInProgress;
    return true;
}

void QuorPlayer::Leave()
{
    QuorPlayStateGuard guard(m_engine.Threads());
    m_play.requestMark &= static_cast<std::uint8_t>(~kMarkInProgress);
    // An acknowledgement that came while the command ran ends its request now.
    if (m_play.requestMark == kMarkRequest && m_ack.SignalLocked(2, kQuorSignalCommand) != 0) {
        m_ack.SignalLocked(0, kQuorSignalCommand);
        m_play.requestMark = 0;
    }
}

// On failure the whole mark is cleared, the in-progress bit included, so the caller returns
// without calling Leave.
bool QuorPlayer::AwaitEntry()
{
    if (AwaitAcknowledgement(-1) == 0) {
        return true;
    }
    QuorPlayStateGuard guard(m_engine.Threads());
    m_play.requestMark = 0;
    return false;
}

bool QuorPlayer::StayInState(std::int32_t state)
{
    if (State() == state) {
        return true;
    }
    Leave();
    return false;
}

std::int32_t QuorPlayer::EnterPlayed(std::int32_t handle, bool checkInitialised, bool awaitEntry)
{
    if (checkInitialised && !m_initialised) {
        return -8;
    }
    // An empty slot has handle -1, so a host passing -1 would match it without the second test.
    if (handle != m_slots[0].handle || handle == -1) {
        return -2;
    }
    if (!Enter()) {
        return -8;
    }
    if (NeedsSoundLocked(true)) {
        Leave();
        return -8;
    }
    if (awaitEntry && !AwaitEntry()) {
        return -8;
    }
    return 0;
}

// Must come before the engine call: clearing the old signal afterwards could wipe out an answer
// the playback thread had already given. A mark that already carries a request is left alone.
void QuorPlayer::HandRequest()
{
    QuorPlayStateGuard guard(m_engine.Threads());
    if (m_play.requestMark == kMarkInProgress) {
        m_play.requestMark = kMarkInProgress | kMarkRequest;
        // The last request was acknowledged or dropped: a signal still pending is not this one's.
        m_ack.SignalLocked(0, kQuorSignalCommand);
    }
}

// For an engine call that was refused: no answer will come, and a request bit left set would make
// the next wait expect one.
void QuorPlayer::DropRequest()
{
    QuorPlayStateGuard guard(m_engine.Threads());
    if (m_play.requestMark == (kMarkInProgress | kMarkRequest)) {
        m_play.requestMark = kMarkInProgress;
    }
}

bool QuorPlayer::RequestPending()
{
    QuorPlayStateGuard guard(m_engine.Threads());
    if ((m_play.requestMark & kMarkRequest) == 0) {
        return false;
    }
    // Answered meanwhile: the request ends here.
    if (m_ack.SignalLocked(2, kQuorSignalCommand) != 0) {
        m_ack.SignalLocked(0, kQuorSignalCommand);
        m_play.requestMark &= static_cast<std::uint8_t>(~kMarkRequest);
        return false;
    }
    return true;
}

// Returns 0 when the request is answered or none is open, 1 when the time runs out, and -1 outside
// a command or when the wait ends with neither signal. After a timeout the request bit stays set,
// so a later command can still wait for that answer.
std::int32_t QuorPlayer::AwaitAcknowledgement(std::int32_t timeout)
{
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        if ((m_play.requestMark & kMarkInProgress) == 0) {
            return -1;
        }
        if ((m_play.requestMark & kMarkRequest) == 0) {
            return 0;
        }
    }
    // The lock has been released by now, so the playback thread can reach the play fields while
    // this thread waits. The clock goes back to 0 so that the timeout counts from this call.
    m_ack.SetPosition(0);
    const QuorClock::WaitResult result =
        m_ack.Wait(kQuorSignalTime | kQuorSignalCommand, timeout < 0 ? -1 : timeout);
    if (result.bits & kQuorSignalCommand) {
        QuorPlayStateGuard guard(m_engine.Threads());
        m_play.requestMark &= static_cast<std::uint8_t>(~kMarkRequest);
        return 0;
    }
    return (result.bits & kQuorSignalTime) ? 1 : -1;
}

bool QuorPlayer::NeedsSoundLocked(bool playedSlot)
{
    return playedSlot && m_slots[0].soundId >= 0 && m_soundLock.HeldForHost();
}

// Callers act on the answers as 1 closed, 2 open, 3 standing by and 4 playing. These are the sound
// library's states, kept apart from m_play.state.
std::int32_t QuorPlayer::SoundState(const QuorSlot& slot)
{
    return m_sound.Control(m_instance, slot.soundId, 6, 0);
}

std::int32_t QuorPlayer::PassPosition(std::int32_t position)
{
    QuorPlayStateGuard guard(m_engine.Threads());
    return QuorPassPosition(position, m_play.loopLength, m_play.repeatCounter);
}

std::int32_t QuorPlayer::Open(std::int32_t handle, const QuorMmsOpenArg* arg)
{
    // Before Initialize a null arg is not reported here: EnterPlayed answers -8 below, and arg is
    // not read.
    if (m_initialised && arg == nullptr) {
        return -2;
    }
    if (const std::int32_t refused = EnterPlayed(handle, true, true)) {
        return refused;
    }
    if (!StayInState(1)) {
        return -8;
    }
    QuorSlot& s = m_slots[0];
    if (s.soundId >= 0) {
        QuorSoundSection section(m_soundLock);
        const std::int32_t opened = m_sound.Open(m_instance, s.soundId, arg->soundOpenParam & 0xFFFF);
        if (opened < 0) {
            Leave();
            return opened == -26 ? -26 : -1;
        }
        if (m_settings.soundMode == 0) {
            m_sound.Control(m_instance, s.soundId, 31, 0);
        }
    }
    // The longer part sets the loop: graphics of 8000 and sound of 10000 give a loop of 10000 and
    // a last position of 9999.
    const std::int32_t loop = std::max(s.graphicsLength, s.soundLength);
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        m_play.positionCell = arg->positionCell;
        m_play.soundPlaying = false;
        m_play.soundStart = 0;
        m_play.graphicsLength = s.graphicsLength;
        m_play.soundLength = s.soundLength;
        m_play.loopLength = loop;
        m_play.endPosition = loop - 1;
    }
    QuorDisplaySettings display;
    display.screenWidth = m_settings.screenSize[0];
    display.screenHeight = m_settings.screenSize[1];
    display.displayWidth = s.areaWidth;
    display.displayHeight = s.areaHeight;
    display.pictureWidth = s.pictureWidth;
    display.pictureHeight = s.pictureHeight;
    display.hostContext = arg->hostContext;
    display.scale = s.scale;
    std::copy(std::begin(m_settings.fontCellSizes), std::end(m_settings.fontCellSizes), display.fontCells);
    display.sizeKnown = s.sizeKnown;
    display.view = {0, 0, s.pictureWidth, s.pictureHeight};
    display.workMemorySize = static_cast<std::uint32_t>(m_settings.workMemorySize);
    m_engine.SetDisplay(display);

    QuorEngineOpenArgs open;
    open.content = s.graphicsLength > 0 ? s.content.get() : nullptr;
    open.intervalCode = arg->intervalCode;
    open.doubleBuffer = arg->doubleBuffer != 0;
    open.events = {this, [](void* user, std::int32_t event, std::int32_t argument) {
                       static_cast<QuorPlayer*>(user)->OnEngineEvent(event, argument);
                   }};
    open.loopLength = loop;
    open.soundLength = s.soundLength;
    open.clockCorrection = m_clockCorrection;
    HandRequest();
    // Open reports success with 1, unlike the engine's Standby, Seek, Show, Pause and Stop, which
    // report it with 0. On failure the opened sound is closed again and the play state stays 1, so
    // the host can call Open once more.
    if (m_engine.Open(open) != 1) {
        DropRequest();
        if (s.soundId >= 0) {
            QuorSoundSection section(m_soundLock);
            const std::int32_t state = SoundState(s);
            if (state == 4) {
                m_sound.Stop(m_instance, s.soundId);
            }
            if (state >= 2 && state <= 4) {
                m_sound.Close(m_instance, s.soundId);
            }
        }
        Leave();
        return -1;
    }
    AwaitAcknowledgement(-1);
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        m_play.state = 2;
        m_play.eventCallback = arg->eventCallback;
        m_play.doubleBuffer = arg->doubleBuffer != 0;
        m_play.engineOpen = true;
    }
    QuorPlayerSetEventCallback(arg->eventCallback);
    Leave();
    return 0;
}

// Returns without waiting for the playback thread: state 3 is set at once, and the answer is
// collected by WaitReady or by the next command that waits on entry.
std::int32_t QuorPlayer::Standby(std::int32_t handle, std::int32_t repeat, std::int32_t start)
{
    if (const std::int32_t refused = EnterPlayed(handle, true, true)) {
        return refused;
    }
    if (!StayInState(2)) {
        return -8;
    }
    std::int32_t loop = 0, soundLength = 0;
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        loop = m_play.loopLength;
        soundLength = m_play.soundLength;
    }
    // Only the low byte of repeat sets the end position, while the engine is given the whole
    // value.
    const std::int32_t end = QuorEndPosition(static_cast<std::uint8_t>(repeat & 0xFF), loop);
    const std::int32_t from = SmallerUnsigned(start, end);
    const QuorSlot& s = m_slots[0];
    std::int32_t soundStart = 0;
    if (s.soundId >= 0) {
        QuorSoundSection section(m_soundLock);
        bool ok = SoundState(s) == 2;
        if (ok) {
            m_sound.Standby(m_instance, s.soundId);
            // A negative result is treated as no sound at this position: the seek is skipped, and
            // Start later leaves the sound unstarted.
            soundStart = QuorSoundPositionOf(from, end, loop, soundLength);
            if (soundStart >= 0) {
                ok = SoundState(s) == 3 && m_sound.Seek(m_instance, s.soundId, soundStart) >= 0;
            }
        }
        if (!ok) {
            Leave();
            return -1;
        }
    }
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        m_play.endPosition = end;
        m_play.soundStart = soundStart;
        m_play.standbyNotice = 1;
    }
    HandRequest();
    if (m_engine.Standby(static_cast<std::uint32_t>(repeat), from) != 0) {
        {
            QuorPlayStateGuard guard(m_engine.Threads());
            m_play.standbyNotice = 0;
        }
        DropRequest();
        Leave();
        return -1;
    }
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        m_play.state = 3;
        m_play.stopReason = 0;
        // Counts passes from 1: with a loop of 10000, a start at 25000 lies in pass 3. A loop
        // length of 0 cannot be divided by and gives 1.
        m_play.repeatCounter = loop != 0 ? from / loop + 1 : 1;
    }
    Leave();
    return 0;
}

std::int32_t QuorPlayer::Seek(std::int32_t handle, std::int32_t position)
{
    // The initialised flag is not tested here, so an empty slot 0 is answered with -2 rather than
    // -8.
    if (const std::int32_t refused = EnterPlayed(handle, false, true)) {
        return refused;
    }
    if (!StayInState(3)) {
        return -8;
    }
    std::int32_t end = 0, loop = 0, soundLength = 0;
    std::int32_t* cell = nullptr;
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        end = m_play.endPosition;
        loop = m_play.loopLength;
        soundLength = m_play.soundLength;
        cell = m_play.positionCell;
    }
    // A position past the end, or a negative one, lands on the end. The result is negative only
    // when both values are, and then the seek is refused.
    const std::int32_t to = SmallerUnsigned(position, end);
    if (to < 0) {
        Leave();
        return -2;
    }
    const QuorSlot& s = m_slots[0];
    if (s.soundId >= 0) {
        const std::int32_t soundStart = QuorSoundPositionOf(to, end, loop, soundLength);
        {
            QuorPlayStateGuard guard(m_engine.Threads());
            m_play.soundStart = soundStart;
        }
        if (soundStart >= 0) {
            QuorSoundSection section(m_soundLock);
            if (SoundState(s) != 3 || m_sound.Seek(m_instance, s.soundId, soundStart) < 0) {
                Leave();
                return -1;
            }
        }
    }
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        m_play.standbyNotice = 1;
    }
    HandRequest();
    std::int32_t current = 0;
    if (m_engine.Seek(to, &current) != 0) {
        {
            QuorPlayStateGuard guard(m_engine.Threads());
            m_play.standbyNotice = 0;
        }
        DropRequest();
        Leave();
        return -1;
    }
    {
        // repeatCounter must be set before PassPosition runs below, which uses it to convert the
        // position for the host.
        QuorPlayStateGuard guard(m_engine.Threads());
        m_play.stopReason = 0;
        m_play.repeatCounter = loop != 0 ? to / loop + 1 : 1;
    }
    if (cell) {
        *cell = PassPosition(current);
    }
    Leave();
    return 0;
}

std::int32_t QuorPlayer::Start(std::int32_t handle)
{
    if (const std::int32_t refused = EnterPlayed(handle, true, true)) {
        return refused;
    }
    if (!StayInState(3)) {
        return -8;
    }
    std::int32_t soundStart = 0, soundLength = 0;
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        soundStart = m_play.soundStart;
        soundLength = m_play.soundLength;
    }
    // Remembered so that a failed Show can hand the engine this position again through Sync.
    const std::int32_t noted = m_engine.GetPosition();
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        m_play.state = 4;
    }
    const QuorSlot& s = m_slots[0];
    const auto backToReady = [&] {
        QuorPlayStateGuard guard(m_engine.Threads());
        m_play.state = 3;
    };
    if (s.soundId >= 0) {
        QuorSoundSection section(m_soundLock);
        if (soundStart >= 0) {
            const std::int32_t state = SoundState(s);
            bool ok = state == 4;
            if (state == 3) {
                m_sound.Control(m_instance, s.soundId, 27, 1);
                ok = m_sound.Start(m_instance, s.soundId) >= 0;
            }
            if (!ok) {
                backToReady();
                Leave();
                return -1;
            }
        }
        // With a sound length of 10000, a start at 9400 leaves 600 and calls Sync, while 9600
        // leaves 400 and does not. The 64-bit difference cannot overflow when soundStart is
        // negative.
        if (std::int64_t{soundLength} - soundStart > 500) {
            m_engine.Sync(2, soundLength);
        }
        QuorPlayStateGuard guard(m_engine.Threads());
        m_play.soundPlaying = true;
    }
    HandRequest();
    if (m_engine.Show() == 0) {
        {
            QuorPlayStateGuard guard(m_engine.Threads());
            // Reason 1 starts the pass count again at 1 and reason 2 moves on to the next pass.
            // The reason is then cleared so that it counts once.
            if (m_play.stopReason == 1) {
                m_play.repeatCounter = 1;
            } else if (m_play.stopReason == 2) {
                m_play.repeatCounter += 1;
            }
            m_play.stopReason = 0;
        }
        AwaitAcknowledgement(-1);
        Leave();
        return 0;
    }
    // Undoes the start: the request is dropped, the play state returns to 3, and a started sound
    // is stopped and moved back to soundStart so that another Start begins from the same place.
    DropRequest();
    backToReady();
    if (s.soundId >= 0) {
        QuorSoundSection section(m_soundLock);
        bool playing = false;
        {
            QuorPlayStateGuard guard(m_engine.Threads());
            playing = m_play.soundPlaying;
            m_play.soundPlaying = false;
        }
        if (playing && soundStart >= 0) {
            const std::int32_t state = SoundState(s);
            if (state == 4) {
                m_sound.Stop(m_instance, s.soundId);
            }
            if (SoundState(s) == 3) {
                m_sound.Seek(m_instance, s.soundId, soundStart);
            }
        }
    }
    m_engine.Sync(0, noted);
    Leave();
    return -1;
}

// Shared by Stop and Close. The result reflects only the sound steps; an engine refusal drops its
// request so that no later wait expects an answer to it. On the pause path such a refusal also
// sets position to 0.
std::int32_t QuorPlayer::StopOrClose(bool stop, bool close, std::int32_t& position)
{
    bool failed = false;
    const QuorSlot& s = m_slots[0];
    position = 0;
    if (s.soundId >= 0) {
        QuorSoundSection section(m_soundLock);
        {
            QuorPlayStateGuard guard(m_engine.Threads());
            m_play.soundPlaying = false;
        }
        if (stop) {
            m_engine.Sync(1, m_sound.Control(m_instance, s.soundId, 4, 0));
            const std::int32_t state = SoundState(s);
            failed = !(state == 3 || (state == 4 && m_sound.Stop(m_instance, s.soundId) >= 0));
        }
    }
    if (close) {
        HandRequest();
        if (m_engine.Stop(&position) != 0) {
            DropRequest();
        }
        {
            QuorPlayStateGuard guard(m_engine.Threads());
            m_play.engineOpen = false;
        }
        // State 1 means already closed and is no failure. The |= form runs Close even when Stop
        // has failed.
        if (s.soundId >= 0) {
            QuorSoundSection section(m_soundLock);
            const std::int32_t state = SoundState(s);
            if (state == 4) {
                failed |= m_sound.Stop(m_instance, s.soundId) < 0;
                failed |= m_sound.Close(m_instance, s.soundId) < 0;
            } else if (state == 2 || state == 3) {
                failed |= m_sound.Close(m_instance, s.soundId) < 0;
            } else if (state != 1) {
                failed = true;
            }
        }
    } else {
        {
            QuorPlayStateGuard guard(m_engine.Threads());
            m_play.standbyNotice = 1;
        }
        HandRequest();
        if (m_engine.Pause(&position) != 0) {
            position = 0;
            QuorPlayStateGuard guard(m_engine.Threads());
            m_play.standbyNotice = 0;
            if (m_play.requestMark == (kMarkInProgress | kMarkRequest)) {
                m_play.requestMark = kMarkInProgress;
            }
        }
        if (s.soundId >= 0) {
            std::int32_t end = 0, loop = 0, soundLength = 0;
            {
                QuorPlayStateGuard guard(m_engine.Threads());
                end = m_play.endPosition;
                loop = m_play.loopLength;
                soundLength = m_play.soundLength;
            }
            // The sound is moved to where the picture paused, so that the next Start resumes both
            // from one position.
            const std::int32_t soundStart = QuorSoundPositionOf(position, end, loop, soundLength);
            {
                QuorPlayStateGuard guard(m_engine.Threads());
                m_play.soundStart = soundStart;
            }
            if (soundStart >= 0) {
                QuorSoundSection section(m_soundLock);
                failed |= !(SoundState(s) == 3 && m_sound.Seek(m_instance, s.soundId, soundStart) >= 0);
            }
        }
    }
    return failed ? -1 : 0;
}

std::int32_t QuorPlayer::Stop(std::int32_t handle)
{
    if (const std::int32_t refused = EnterPlayed(handle, true, true)) {
        return refused;
    }
    std::int32_t* cell = nullptr;
    std::int32_t state = 0;
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        cell = m_play.positionCell;
        state = m_play.state;
    }
    std::int32_t result = 0;
    if (state == 3) {
        if (cell) {
            *cell = PassPosition(m_engine.GetPosition());
        }
    } else if (state == 4) {
        std::int32_t position = 0;
        result = StopOrClose(true, false, position);
        if (result == 0 && cell) {
            *cell = PassPosition(position);
        }
        AwaitAcknowledgement(-1);
        QuorPlayStateGuard guard(m_engine.Threads());
        m_play.state = 3;
    } else {
        result = -8;
    }
    Leave();
    return result;
}

std::int32_t QuorPlayer::Close(std::int32_t handle)
{
    // Enters without waiting for an earlier request, so that content can be closed while one is
    // still unanswered.
    if (const std::int32_t refused = EnterPlayed(handle, true, false)) {
        return refused;
    }
    std::int32_t state = 0;
    std::int32_t* cell = nullptr;
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        state = m_play.state;
        if (state < 2 || state > 4) {
            // Cleared in place rather than through Leave, which takes the lock already held here.
            m_play.requestMark &= static_cast<std::uint8_t>(~kMarkInProgress);
            return -8;
        }
        if (m_play.standbyNotice == 1) {
            m_play.standbyNotice = 2;
        }
        // HandRequest marks a new request only from the plain in-progress mark. Without this step
        // it would do nothing, and a signal left by the earlier request could pass as the answer
        // to the stop request.
        if (m_play.requestMark == (kMarkInProgress | kMarkRequest)) {
            m_play.requestMark = kMarkInProgress;
        }
        cell = m_play.positionCell;
    }
    std::int32_t position = 0;
    const std::int32_t result = StopOrClose(state == 4, true, position);
    AwaitAcknowledgement(-1);
    // The thread has reported its end; no thread of the engine outlives the content.
    m_engine.JoinPlayback();
    // Done before repeatCounter returns to 1 below, because PassPosition depends on it.
    if (cell) {
        *cell = PassPosition(position);
    }
    QuorPlayerSetEventCallback(nullptr);
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        m_play.doubleBuffer = false;
        m_play.eventCallback = nullptr;
        m_play.state = 1;
        m_play.stopReason = 0;
        m_play.repeatCounter = 1;
    }
    Leave();
    // A -10 tells of a failed sound step; the content is back in state 1 either way.
    return result < 0 ? -10 : 0;
}

// Enters without waiting because the wait is the command itself, run with the host's timeout. It
// stays in progress meanwhile, so another command that tries to enter is answered with -8.
std::int32_t QuorPlayer::WaitReady(std::int32_t handle, std::int32_t timeout)
{
    if (const std::int32_t refused = EnterPlayed(handle, true, false)) {
        return refused;
    }
    const std::int32_t result = AwaitAcknowledgement(timeout);
    Leave();
    return result;
}

} // namespace quormms
