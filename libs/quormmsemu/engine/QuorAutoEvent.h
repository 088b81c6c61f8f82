#pragma once
// An auto-reset event over a mutex and a condition variable: Set wakes one wait (or the next one to
// come) and the wait that takes it resets it. Timed waits run on the engine's time source.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace quormms {

class QuorTimeSource;

class QuorAutoEvent {
public:
    explicit QuorAutoEvent(QuorTimeSource& time);
    ~QuorAutoEvent();
    QuorAutoEvent(const QuorAutoEvent&) = delete;
    QuorAutoEvent& operator=(const QuorAutoEvent&) = delete;

    void Set();
    void Reset();
    // Waits for the event: a negative timeout waits without limit, 0 only looks. True when it was set
    // (and is reset again), false when the time ran out.
    bool Wait(std::int32_t timeoutMs);
    // Wakes the waits so they look at the time again (the manual time source's advance).
    void Poke();

private:
    QuorTimeSource& m_time;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_set = false;
};

} // namespace quormms
