/*
 * Supplies the current time and deadline waits from either the steady clock or a manually moved
 * counter. With the manual source, a wait registers itself in a count and blocks without limit,
 * and Advance moves the time, then pokes the attached events to end such waits. A generation
 * number tells a returning wait whether an advance has already removed it from the count.
 */
#include "libs/quormmsemu/engine/QuorTimeSource.h"

#include "libs/quormmsemu/engine/QuorAutoEvent.h"

#include <algorithm>
#include <chrono>

namespace quormms {

std::uint32_t QuorSteadyTimeSource::NowMs()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, and QuorMsAfter copes with the wrap: deadline 5 seen from
    // 0xFFFFFFFB is 10 ms ahead.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void QuorSteadyTimeSource::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                                     std::uint32_t deadline)
{
    const std::int32_t left = QuorMsAfter(deadline, NowMs());
    if (left > 0) {
        cv.wait_for(lock, std::chrono::milliseconds(left));
    }
}

QuorTimeSource& QuorSteadyTime()
{
    static QuorSteadyTimeSource source;
    return source;
}

std::uint32_t QuorManualTimeSource::NowMs()
{
    std::lock_guard guard(m_lock);
    return m_now;
}

void QuorManualTimeSource::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                                     std::uint32_t deadline)
{
    std::uint64_t generation = 0;
    {
        // Checking the time, counting the wait and noting the generation form one step under
        // m_lock, so an advance falls wholly before or after it.
        std::lock_guard guard(m_lock);
        if (QuorMsAfter(deadline, m_now) <= 0) {
            return;
        }
        ++m_timedWaiters;
        generation = m_generation;
    }
    m_waitersChanged.notify_all();
    // The caller holds `lock` from its look at the time until this wait begins, and Advance takes that
    // same lock to notify, so an advance in between is never lost.
    cv.wait(lock);
    {
        // An advance stopped counting the waits it ended.
        std::lock_guard guard(m_lock);
        // If Advance ran meanwhile, the count was reset to 0 and may already include newer waits;
        // decrementing would drop one of those or wrap below zero.
        if (generation == m_generation) {
            --m_timedWaiters;
        }
    }
    m_waitersChanged.notify_all();
}

void QuorManualTimeSource::Attach(QuorAutoEvent* event)
{
    std::lock_guard guard(m_attachLock);
    m_events.push_back(event);
}

void QuorManualTimeSource::Detach(QuorAutoEvent* event)
{
    std::lock_guard guard(m_attachLock);
    m_events.erase(std::remove(m_events.begin(), m_events.end(), event), m_events.end());
}

void QuorManualTimeSource::Advance(std::int32_t ms)
{
    {
        std::lock_guard guard(m_lock);
        m_now += static_cast<std::uint32_t>(ms);
        ++m_generation;
        m_timedWaiters = 0;
    }
    // m_lock is released by now. A waiter takes m_lock while holding its event's lock, so poking
    // events under m_lock could deadlock.
    std::lock_guard guard(m_attachLock);
    for (QuorAutoEvent* event : m_events) {
        event->Poke();
    }
}

void QuorManualTimeSource::AwaitTimedWaiters(std::size_t count)
{
    std::unique_lock guard(m_lock);
    m_waitersChanged.wait(guard, [&] { return m_timedWaiters >= count; });
}

std::size_t QuorManualTimeSource::TimedWaiters()
{
    std::lock_guard guard(m_lock);
    return m_timedWaiters;
}

} // namespace quormms
