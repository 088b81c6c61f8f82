/*
 * A flag under a mutex carries the event, so a Set with nobody waiting is kept for the next Wait,
 * and repeated Sets before that count once.
 */
#include "libs/quormmsemu/engine/QuorAutoEvent.h"

#include "libs/quormmsemu/engine/QuorTimeSource.h"

namespace quormms {

QuorAutoEvent::QuorAutoEvent(QuorTimeSource& time) : m_time(time)
{
    m_time.Attach(this);
}

QuorAutoEvent::~QuorAutoEvent()
{
    m_time.Detach(this);
}

void QuorAutoEvent::Set()
{
    {
        std::lock_guard guard(m_lock);
        m_set = true;
    }
    m_changed.notify_one();
}

void QuorAutoEvent::Reset()
{
    std::lock_guard guard(m_lock);
    m_set = false;
}

bool QuorAutoEvent::Wait(std::int32_t timeoutMs)
{
    std::unique_lock guard(m_lock);
    if (timeoutMs < 0) {
        m_changed.wait(guard, [&] { return m_set; });
    } else {
        const std::uint32_t deadline = m_time.NowMs() + static_cast<std::uint32_t>(timeoutMs);
        // Flag and time are both looked at again after a wakeup, which may come from Poke; a
        // timeout of 0 skips the loop.
        while (!m_set && QuorMsAfter(deadline, m_time.NowMs()) > 0) {
            m_time.WaitUntil(m_changed, guard, deadline);
        }
        if (!m_set) {
            return false;
        }
    }
    m_set = false;
    return true;
}

void QuorAutoEvent::Poke()
{
    // Holding the lock keeps the notice from falling between a wait's look at the time and its
    // sleep.
    std::lock_guard guard(m_lock);
    m_changed.notify_all();
}

} // namespace quormms
