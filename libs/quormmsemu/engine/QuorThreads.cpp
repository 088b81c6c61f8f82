/*
 * Gives each thread a kind, 0 to 2, and uses it to pick the wake event that the thread waits on. A
 * signaller names the event by token, so it needs no thread handle. Service threads run through
 * RunSlot, which frees their slot at the end, while the std::thread handle stays behind until a
 * later start or a join collects it. Slot states and handles change under m_slotsLock, which is
 * separate from the play-state lock.
 */
#include "libs/quormmsemu/engine/QuorThreads.h"

#include <system_error>

namespace quormms {

QuorThreads::QuorThreads(QuorTimeSource& time)
    : m_time(time), m_wake{QuorAutoEvent(time), QuorAutoEvent(time), QuorAutoEvent(time)}
{
}

QuorThreads::~QuorThreads()
{
    JoinServiceThread(kQuorPlaybackThread);
    JoinServiceThread(kQuorJobThread);
}

// Reads the atomic ids without m_slotsLock. A free slot holds the default id, which no running
// thread has, so it never matches.
int QuorThreads::CurrentThreadKind() const
{
    const std::thread::id self = std::this_thread::get_id();
    for (int kind = 0; kind < 2; ++kind) {
        if (m_slots[kind].id.load() == self) {
            return kind;
        }
    }
    return kQuorOtherThread;
}

int QuorThreads::WaitWakeEvent(std::int32_t ms)
{
    std::int32_t timeout = ms;
    // -2 waits 100 ms and -250 waits 250 ms; INT32_MIN has no positive counterpart, so it becomes
    // INT32_MAX.
    if (ms < -1) {
        timeout = ms == INT32_MIN ? INT32_MAX : -ms;
        if (timeout < 100) {
            timeout = 100;
        }
    }
    const bool set = m_wake[CurrentThreadKind()].Wait(timeout);
    {
        QuorPlayStateGuard pass(*this);
    }
    return set ? 0 : 1;
}

void QuorThreads::SignalWakeEvent(std::uint32_t token)
{
    // The low 16 bits hold the kind: 0x80000001 sets event 1. Kinds above 2 are ignored.
    const std::uint32_t kind = token & 0xFFFF;
    if (kind < 3) {
        m_wake[kind].Set();
    }
}

void QuorThreads::SignalWakeEventLocked(std::uint32_t token)
{
    QuorPlayStateGuard guard(*this);
    SignalWakeEvent(token);
}

void QuorThreads::RunSlot(int kind, const std::function<void()>& procedure)
{
    {
        std::lock_guard guard(m_slotsLock);
        m_slots[kind].state = QuorSlotState::Running;
    }
    if (procedure) {
        procedure();
    }
    std::lock_guard guard(m_slotsLock);
    m_slots[kind].state = QuorSlotState::Free;
    // A later thread may get the same id; this one no longer counts as the slot's.
    m_slots[kind].id.store(std::thread::id());
}

int QuorThreads::StartServiceThread(int kind, std::function<void()> procedure)
{
    if (kind != kQuorPlaybackThread && kind != kQuorJobThread) {
        return -1;
    }
    std::thread finished;
    std::unique_lock guard(m_slotsLock);
    Slot& slot = m_slots[kind];
    if (slot.state != QuorSlotState::Free) {
        return 0;
    }
    // A finished procedure leaves its handle joinable, and assigning a new thread over a joinable
    // one would terminate the process. The old handle is moved out here and joined once the lock
    // is released.
    finished = std::move(slot.thread);
    slot.state = QuorSlotState::Starting;
    try {
        // The slot lock is held until the id is stored, and the thread's first step takes it: the thread
        // always sees itself as its slot's.
        slot.thread = std::thread([this, kind, proc = std::move(procedure)] { RunSlot(kind, proc); });
    } catch (const std::system_error&) {
        slot.state = QuorSlotState::Free;
        guard.unlock();
        if (finished.joinable()) {
            finished.join();
        }
        return -1;
    }
    slot.id.store(slot.thread.get_id());
    guard.unlock();
    if (finished.joinable()) {
        finished.join();
    }
    return 0;
}

QuorSlotState QuorThreads::SlotState(int kind)
{
    std::lock_guard guard(m_slotsLock);
    return m_slots[kind].state;
}

void QuorThreads::JoinServiceThread(int kind)
{
    std::thread thread;
    {
        std::lock_guard guard(m_slotsLock);
        Slot& slot = m_slots[kind];
        if (!slot.thread.joinable() || slot.thread.get_id() == std::this_thread::get_id()) {
            return;
        }
        // Joining happens outside the lock because RunSlot needs m_slotsLock to free the slot;
        // holding it here would deadlock.
        thread = std::move(slot.thread);
    }
    thread.join();
}

} // namespace quormms
