#pragma once
// The engine's threads and what they share: the play-state lock, one wake event per thread kind and the
// two service slots (slot 0 the playback thread, slot 1 the image job worker).
//
// The play-state lock is one mutex that every library thread takes around its short sections of shared
// state; those sections change memory and may set an event, but never wait, allocate, draw or call out.
// Service threads are std::threads joined by their owner, so no thread outlives the engine.

#include "libs/quormmsemu/engine/QuorAutoEvent.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace quormms {

class QuorTimeSource;

inline constexpr int kQuorPlaybackThread = 0;
inline constexpr int kQuorJobThread = 1;
inline constexpr int kQuorOtherThread = 2;

inline constexpr std::uint32_t QuorWakeTokenOf(int kind)
{
    return 0x80000000u + static_cast<std::uint32_t>(kind);
}

enum class QuorSlotState : std::uint8_t { Free = 0, Running = 1, Starting = 2 };

class QuorThreads {
public:
    explicit QuorThreads(QuorTimeSource& time);
    ~QuorThreads();
    QuorThreads(const QuorThreads&) = delete;
    QuorThreads& operator=(const QuorThreads&) = delete;

    QuorTimeSource& Time() { return m_time; }

    void LockPlayState() { m_playState.lock(); }
    void UnlockPlayState() { m_playState.unlock(); }
    std::mutex& PlayStateMutex() { return m_playState; }

    // 0 the playback thread, 1 the image job worker, 2 any other thread.
    int CurrentThreadKind() const;
    std::uint32_t CurrentWakeToken() const { return QuorWakeTokenOf(CurrentThreadKind()); }

    // Waits on the caller's kind's event: 0 only looks, -1 without limit, another negative value its
    // magnitude but at least 100 ms. Then passes once through the play-state lock, so that a thread that
    // set the event from inside its locked section has left it. 0 set, 1 timed out.
    int WaitWakeEvent(std::int32_t ms);
    void SignalWakeEvent(std::uint32_t token);
    void SignalWakeEventLocked(std::uint32_t token);

    // Kind 0 or 1 (else -1). A slot that is not free is left as it is (0). -1 when no thread can start.
    int StartServiceThread(int kind, std::function<void()> procedure);
    QuorSlotState SlotState(int kind);
    // Waits for the slot's thread to end and releases it; nothing when there is none or the caller is it.
    void JoinServiceThread(int kind);

private:
    struct Slot {
        std::thread thread;
        std::atomic<std::thread::id> id{};
        QuorSlotState state = QuorSlotState::Free;
    };

    void RunSlot(int kind, const std::function<void()>& procedure);

    QuorTimeSource& m_time;
    std::mutex m_playState;
    QuorAutoEvent m_wake[3];
    std::mutex m_slotsLock;
    Slot m_slots[2];
};

// Holds the play-state lock for one short section.
class QuorPlayStateGuard {
public:
    explicit QuorPlayStateGuard(QuorThreads& threads) : m_threads(threads) { m_threads.LockPlayState(); }
    ~QuorPlayStateGuard() { m_threads.UnlockPlayState(); }
    QuorPlayStateGuard(const QuorPlayStateGuard&) = delete;
    QuorPlayStateGuard& operator=(const QuorPlayStateGuard&) = delete;

private:
    QuorThreads& m_threads;
};

} // namespace quormms
