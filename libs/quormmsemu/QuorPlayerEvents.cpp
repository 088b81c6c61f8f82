/*
 * Turns engine events into play-state changes, sound library calls and host callbacks.
 * OnEngineEvent first copies what it needs from m_play, then acts on the event number. Where both
 * locks are needed, the sound section is taken first and the play-state guard inside it; keep that
 * order. Sound events take a separate path, through a global callback instead of the player's own.
 */
#include "libs/quormmsemu/QuorPlayer.h"

#include "libs/quormmsemu/QuorSoundLibrary.h"
#include "libs/quormmsemu/engine/QuorEngine.h"

#include <atomic>

namespace quormms {

namespace {

std::atomic<QuorMmsEventCallback> g_soundEventCallback{nullptr};

} // namespace

void QuorPlayerSetEventCallback(QuorMmsEventCallback callback)
{
    g_soundEventCallback.store(callback);
}

std::int32_t QuorPlayerSoundEvent(std::uint8_t event)
{
    if (event < 126) {
        // The pointer is loaded once, so the test and the call use the same callback even if
        // another thread replaces it in between. Events of 126 and above are dropped.
        if (QuorMmsEventCallback callback = g_soundEventCallback.load()) {
            callback(3, event);
        }
    }
    return 0;
}

void QuorPlayer::Notify(std::int32_t kind, std::int32_t value)
{
    // The callback is copied out and the guard released before the call, so host code does not run
    // under this guard.
    QuorMmsEventCallback callback = nullptr;
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        callback = m_play.eventCallback;
    }
    if (callback) {
        callback(kind, value);
    }
}

std::int32_t QuorPlayer::SoundPosition()
{
    std::int32_t id = -1;
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        id = m_play.soundId;
    }
    if (id < 0) {
        return -1;
    }
    // There is no HeldForHost test here, so the call waits while the host has the lock. It must
    // not be made from inside a sound section.
    QuorSoundSection section(m_soundLock);
    return m_sound.Control(m_instance, id, 4, 0);
}

void QuorPlayer::OnEngineEvent(std::int32_t event, std::int32_t argument)
{
    // A command still in progress takes the acknowledgement from the wait object. One that has left
    // (Standby, Seek) left its request outstanding: nothing will wait for it now, so it ends here, and
    // the next command neither waits for it nor sees the play state as busy.
    const auto acknowledge = [&] {
        QuorPlayStateGuard guard(m_engine.Threads());
        if (m_play.requestMark == 3) {
            m_ack.SignalLocked(1, kQuorSignalCommand);
        } else if (m_play.requestMark == 2) {
            m_play.requestMark = 0;
        }
    };
    std::int32_t id = -1;
    bool playing = false;
    std::int32_t state = 0;
    std::int32_t soundLength = 0;
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        id = m_play.soundId;
        playing = m_play.soundPlaying;
        state = m_play.state;
        soundLength = m_play.soundLength;
    }
    // Asks the library afresh at each use and takes no lock itself, so it may be called only
    // inside a sound section.
    const auto soundState = [&] { return m_sound.Control(m_instance, id, 6, 0); };
    switch (event) {
    case 0:
        acknowledge();
        break;
    case 1: {
        {
            QuorPlayStateGuard guard(m_engine.Threads());
            m_play.standbyNotice = 0;
        }
        acknowledge();
        break;
    }
    case 2: {
        std::int32_t notice = 0;
        {
            QuorPlayStateGuard guard(m_engine.Threads());
            // A notice of 1 is cleared, reported to the host once and acknowledged. A notice of 2
            // is neither reported nor acknowledged here; other values are only acknowledged.
            notice = m_play.standbyNotice;
            if (notice == 1) {
                m_play.standbyNotice = 0;
            }
        }
        if (notice == 1) {
            Notify(0, 0);
        }
        if (notice != 2) {
            acknowledge();
        }
        break;
    }
    case 3: {
        if (playing && id >= 0) {
            QuorSoundSection section(m_soundLock);
            // Restarts the sound for the next round. Each step checks the state left by the one
            // before: a playing sound (4) is stopped, a stopped one (3) rewound, and only one
            // still at 3 is started.
            if (soundState() == 4) {
                m_sound.Stop(m_instance, id);
            }
            if (soundState() == 3) {
                m_sound.Seek(m_instance, id, 0);
            }
            if (soundState() == 3) {
                m_sound.Control(m_instance, id, 27, 1);
                m_sound.Start(m_instance, id);
            }
            // A sound length of 500 or less gets no sync; 501 does.
            if (soundLength > 500) {
                m_engine.Sync(2, soundLength);
            }
        }
        {
            QuorPlayStateGuard guard(m_engine.Threads());
            // Raised before Notify, so the new count is in place when the host's callback runs.
            m_play.repeatCounter += 1;
        }
        Notify(1, 0);
        break;
    }
    case 4:
    case 7: {
        // Outside state 4 the event is ignored, so a second end event after the first changes
        // nothing and reports nothing.
        if (state != 4) {
            break;
        }
        {
            QuorPlayStateGuard guard(m_engine.Threads());
            m_play.state = 3;
            m_play.stopReason = event == 4 ? 1 : 2;
        }
        if (playing && id >= 0) {
            QuorSoundSection section(m_soundLock);
            {
                // This scope ends before the library calls, so the play-state guard is not held
                // while the sound stops.
                QuorPlayStateGuard guard(m_engine.Threads());
                m_play.soundPlaying = false;
            }
            if (soundState() == 4) {
                m_sound.Stop(m_instance, id);
            }
            if (event == 7 && soundState() == 3) {
                m_sound.Seek(m_instance, id, 0);
            }
            QuorPlayStateGuard guard(m_engine.Threads());
            // Event 7 rewinds the sound and stores 0 as its start; event 4 leaves it where it
            // stopped and stores -1.
            m_play.soundStart = event == 4 ? -1 : 0;
        }
        if (event == 4) {
            if (argument != 0) {
                Notify(4, 0);
            }
            Notify(2, 0);
        } else {
            Notify(4, 0);
        }
        break;
    }
    case 5:
        if (playing && id >= 0) {
            QuorSoundSection section(m_soundLock);
            // Reads the position directly, because SoundPosition would take the sound lock a
            // second time and wait for ever.
            m_engine.Sync(1, m_sound.Control(m_instance, id, 4, 0));
        }
        break;
    default:
        break;
    }
}

} // namespace quormms
