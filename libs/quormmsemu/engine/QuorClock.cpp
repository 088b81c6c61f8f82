/*
 * Keeps the playback position in milliseconds and lets a thread sleep until a position is reached
 * or a signal is raised. The position stands still in mode 0, advances with the corrected timer in
 * mode 1 and follows the sound in mode 2. Reads bring it up to date, so elapsed time is added at
 * the read. State is shared under the play-state lock: the Locked forms expect it held, the others
 * take it themselves.
 */
#include "libs/quormmsemu/engine/QuorClock.h"

#include "libs/quormmsemu/engine/QuorThreads.h"
#include "libs/quormmsemu/engine/QuorTimeSource.h"

#include <algorithm>
#include <cstdlib>

namespace quormms {

QuorClock::QuorClock(QuorThreads& threads) : m_threads(threads) {}

void QuorClock::Init(std::int32_t baseCorrection)
{
    QuorPlayStateGuard guard(m_threads);
    m_waiter = 0;
    m_position = 0;
    m_lastTimer = 0;
    m_soundOffset = 0;
    m_pending = m_awaited = m_arrived = 0;
    m_carry = 0;
    m_mode = 0;
    m_baseCorrection = baseCorrection;
    m_correction = static_cast<std::int16_t>(baseCorrection);
}

// Brings the position up to date for the current mode and returns it; a negative sound value means
// no sound position is known.
std::int32_t QuorClock::ReadLocked(std::int32_t sound)
{
    if (m_mode == 2) {
        if (sound >= 0) {
            const std::int64_t followed = std::int64_t{sound} + m_soundOffset;
            // Following the sound, the position only moves forward: a sound that falls back leaves
            // it where it is.
            if (followed > m_position) {
                m_position = static_cast<std::int32_t>(std::min<std::int64_t>(followed, INT32_MAX));
            }
        }
    } else if (m_mode == 1) {
        const std::uint32_t now = m_threads.Time().NowMs();
        const std::int32_t d = QuorMsAfter(now, m_lastTimer);
        // The correction is in 65536ths, with the remainder carried over. At 655, 1000 ms make
        // 655000, so 9 ms are added and 65176 carried; the next 1000 ms then add 10.
        if (d > 0) {
            const std::uint64_t scaled =
                std::uint64_t(d) * static_cast<std::uint32_t>(std::abs(m_correction)) + m_carry;
            const auto adjust = static_cast<std::int64_t>(scaled >> 16);
            m_carry = static_cast<std::uint16_t>(scaled & 0xFFFF);
            const std::int64_t step = m_correction >= 0 ? d + adjust : d - adjust;
            m_position = static_cast<std::int32_t>(std::min<std::int64_t>(m_position + step, INT32_MAX));
            m_lastTimer = now;
        } else if (d <= -10000) {
            // A large step back of the timer is ignored; a small one is waited out (the position holds).
            m_lastTimer = now;
        }
    }
    return m_position;
}

std::int32_t QuorClock::Read()
{
    bool follow = false;
    {
        QuorPlayStateGuard guard(m_threads);
        follow = m_mode == 2 && m_sound.position != nullptr;
        if (!follow) {
            return ReadLocked();
        }
    }
    // The sound library is asked outside the play-state lock: its own lock is taken in the other order.
    const std::int32_t sound = m_sound.position(m_sound.user);
    QuorPlayStateGuard guard(m_threads);
    // The mode may have changed while the lock was free; ReadLocked looks at it again and ignores
    // the sound value unless still following.
    return ReadLocked(sound);
}

std::int32_t QuorClock::ReadAndStopLocked()
{
    // Read before stopping, or the time since the last read would be lost.
    const std::int32_t position = ReadLocked();
    m_mode = 0;
    return position;
}

std::int32_t QuorClock::ReadAndStop()
{
    QuorPlayStateGuard guard(m_threads);
    return ReadAndStopLocked();
}

void QuorClock::StartLocked()
{
    // Taking the time now leaves the stopped period out of the position. A clock that already runs
    // or follows the sound is left alone.
    if (m_mode == 0) {
        m_lastTimer = m_threads.Time().NowMs();
        m_carry = 0;
        m_mode = 1;
    }
}

void QuorClock::Start()
{
    QuorPlayStateGuard guard(m_threads);
    StartLocked();
}

void QuorClock::SetPositionLocked(std::int32_t ms)
{
    m_position = ms;
    // Without a new starting time, the next read would add time that passed before the position
    // was set.
    if (m_mode != 0) {
        m_lastTimer = m_threads.Time().NowMs();
        m_carry = 0;
    }
}

void QuorClock::SetPosition(std::int32_t ms)
{
    QuorPlayStateGuard guard(m_threads);
    SetPositionLocked(ms);
}

bool QuorClock::IsRunning()
{
    QuorPlayStateGuard guard(m_threads);
    return m_mode != 0;
}

// The percentage scales the correction and not the speed: a base of 200 at 50 percent gives 100,
// and a base of 0 stays 0.
void QuorClock::SetRateLocked(std::int32_t percent)
{
    m_correction = static_cast<std::int16_t>(std::int64_t{m_baseCorrection} * percent / 100);
}

void QuorClock::SetRate(std::int32_t percent)
{
    QuorPlayStateGuard guard(m_threads);
    SetRateLocked(percent);
}

// Kind 2 starts following the sound with value as offset, kind 1 goes back to the timer, and other
// kinds set the position and stop the clock.
void QuorClock::SyncLocked(int kind, std::int32_t value)
{
    const std::uint32_t now = m_threads.Time().NowMs();
    if (kind == 2) {
        m_soundOffset = value;
        m_mode = 2;
    } else if (kind == 1) {
        // Ignored unless the sound is being followed. An offset of 5000 and a value of 1200 set
        // 6200, even if that is a step back.
        if (m_mode == 2) {
            m_position = static_cast<std::int32_t>(
                std::min<std::int64_t>(std::int64_t{value} + m_soundOffset, INT32_MAX));
            m_lastTimer = now;
            m_carry = 0;
            m_mode = 1;
        }
    } else {
        m_position = value;
        m_lastTimer = now;
        m_carry = 0;
        m_mode = 0;
    }
}

void QuorClock::Sync(int kind, std::int32_t value)
{
    QuorPlayStateGuard guard(m_threads);
    SyncLocked(kind, value);
}

// Operation 0 clears the given bits, or all of them for 0; operation 1 raises bits and wakes a
// waiter that awaits one of them; other operations only look.
std::uint16_t QuorClock::SignalLocked(int operation, std::uint16_t bits)
{
    if (operation == 0) {
        m_pending &= static_cast<std::uint16_t>(bits == 0 ? 0 : ~bits);
        return m_pending;
    }
    if (operation == 1) {
        // The time bit is never kept as pending; Wait reports it from the position alone.
        const auto raised = static_cast<std::uint16_t>(bits & ~kQuorSignalTime);
        m_pending |= raised;
        if (m_waiter != 0 && (m_awaited & raised) != 0) {
            m_arrived |= static_cast<std::uint16_t>(m_awaited & raised);
            m_threads.SignalWakeEvent(m_waiter);
        }
        return m_pending;
    }
    return static_cast<std::uint16_t>(m_pending & bits);
}

std::uint16_t QuorClock::Signal(int operation, std::uint16_t bits)
{
    QuorPlayStateGuard guard(m_threads);
    return SignalLocked(operation, bits);
}

// There is room for one waiter: a later registration replaces the earlier one.
void QuorClock::RegisterWaiterLocked(std::uint16_t bits)
{
    m_waiter = m_threads.CurrentWakeToken();
    m_awaited = bits;
    m_arrived = 0;
}

// Sleeps until one of the bits is raised or the time runs out. Unlike Wait, it leaves the bits
// pending for whoever handles them.
void QuorClock::Nap(std::uint16_t bits, std::int32_t ms)
{
    {
        QuorPlayStateGuard guard(m_threads);
        if ((m_pending & bits) != 0) {
            return;
        }
        RegisterWaiterLocked(bits);
    }
    m_threads.WaitWakeEvent(ms);
    QuorPlayStateGuard guard(m_threads);
    m_waiter = 0;
    m_arrived = 0;
}

// Returns pending signals first and consumes them, then checks the time. An until of -1 sets no
// time limit, and the waited time counts from entry over all rounds.
QuorClock::WaitResult QuorClock::Wait(std::uint16_t bits, std::int32_t until)
{
    const std::uint32_t started = m_threads.Time().NowMs();
    const auto waited = [&] { return static_cast<std::uint32_t>(m_threads.Time().NowMs() - started); };
    const auto others = static_cast<std::uint16_t>(bits & ~kQuorSignalTime);
    for (;;) {
        std::int32_t timeout = -1;
        // Following the sound, the position moves only with it: asked afresh each round, outside the lock.
        std::int32_t sound = -1;
        if ((bits & kQuorSignalTime) != 0 && until != -1 && m_sound.position != nullptr) {
            bool follow = false;
            {
                QuorPlayStateGuard guard(m_threads);
                follow = m_mode == 2;
            }
            if (follow) {
                sound = m_sound.position(m_sound.user);
            }
        }
        {
            QuorPlayStateGuard guard(m_threads);
            const auto pending = static_cast<std::uint16_t>(m_pending & others);
            if (pending != 0) {
                m_pending &= static_cast<std::uint16_t>(~pending);
                return {pending, waited()};
            }
            // Without the time bit this is only a look: it returns 0 at once instead of sleeping.
            if ((bits & kQuorSignalTime) == 0) {
                return {0, waited()};
            }
            if (until != -1) {
                const std::int64_t remaining = std::int64_t{until} - ReadLocked(sound);
                // Turns position time into timer time: at a correction of 655, a remaining 1000
                // becomes 991 ms. This is approximate, so the position is read again after each
                // sleep.
                const std::int64_t timer = remaining - remaining * m_correction / 65536;
                if (timer <= 0) {
                    return {kQuorSignalTime, waited()};
                }
                // A stopped clock never reaches the time by itself: look again now and then. Following
                // a sound that stalls, the remaining time may stay small: no look comes sooner than 10 ms.
                const std::int64_t least = m_mode == 2 ? 10 : 1;
                timeout = m_mode == 0 ? 100
                                      : static_cast<std::int32_t>(std::clamp<std::int64_t>(timer, least, INT32_MAX));
            }
            // Registered under the same lock as the look at the pending bits, so a signal raised
            // after it finds the waiter.
            RegisterWaiterLocked(others);
        }
        m_threads.WaitWakeEvent(timeout);
        QuorPlayStateGuard guard(m_threads);
        m_waiter = 0;
        const std::uint16_t arrived = m_arrived;
        m_arrived = 0;
        // Arrived bits are reported even if they were cleared from the pending ones meanwhile.
        // With none, after a timeout for instance, the next round looks at everything afresh.
        if (arrived != 0) {
            m_pending &= static_cast<std::uint16_t>(~arrived);
            return {arrived, waited()};
        }
    }
}

} // namespace quormms
