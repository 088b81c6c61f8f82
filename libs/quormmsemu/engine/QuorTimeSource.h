#pragma once
// The one clock every timed wait of the engine reads: milliseconds in 32 bits, wrapping. The real source
// runs on the steady clock; tests install the manual one, whose Advance wakes every wait it passes, so no
// test has to sleep.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace quormms {

class QuorAutoEvent;

class QuorTimeSource {
public:
    virtual ~QuorTimeSource() = default;
    virtual std::uint32_t NowMs() = 0;
    // Blocks on `cv` (whose mutex `lock` holds) until it is notified or this source reaches `deadline`.
    // May return early; callers re-check.
    virtual void WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                           std::uint32_t deadline) = 0;
    // Events register for their whole life so that a manual advance can wake their waits.
    virtual void Attach(QuorAutoEvent*) {}
    virtual void Detach(QuorAutoEvent*) {}
};

// Positive when `a` lies after `b` on the wrapping 32-bit millisecond line.
inline std::int32_t QuorMsAfter(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::int32_t>(a - b);
}

class QuorSteadyTimeSource final : public QuorTimeSource {
public:
    std::uint32_t NowMs() override;
    void WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                   std::uint32_t deadline) override;
};

// The process's real source.
QuorTimeSource& QuorSteadyTime();

class QuorManualTimeSource final : public QuorTimeSource {
public:
    explicit QuorManualTimeSource(std::uint32_t start = 0) : m_now(start) {}

    std::uint32_t NowMs() override;
    void WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                   std::uint32_t deadline) override;
    void Attach(QuorAutoEvent* event) override;
    void Detach(QuorAutoEvent* event) override;

    // Moves the time on (a negative step moves it back) and wakes every wait.
    void Advance(std::int32_t ms);
    // Blocks until at least `count` threads are inside a timed wait begun since the last advance, so a
    // test advances only once the wait it means to end has begun (and not while the thread still works).
    void AwaitTimedWaiters(std::size_t count);
    std::size_t TimedWaiters();

private:
    std::mutex m_lock;
    std::condition_variable m_waitersChanged;
    std::uint32_t m_now;
    std::size_t m_timedWaiters = 0;
    std::uint64_t m_generation = 0; // advances so far
    // Held across the wake-up loop so that no event detaches (and goes) while it is woken.
    std::mutex m_attachLock;
    std::vector<QuorAutoEvent*> m_events;
};

} // namespace quormms
