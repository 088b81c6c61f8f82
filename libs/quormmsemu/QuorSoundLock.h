#pragma once
// The sound-interface lock: no two threads are ever inside the sound library at once. It is not
// re-entrant. The host may hold it (Lock to Unlock) to call the sound library itself; while it does,
// a command that needs the sound library answers -8 instead of waiting on a lock its own worker holds.

#include <condition_variable>
#include <mutex>

namespace quormms {

class QuorSoundLock {
public:
    void Acquire();
    void Release();
    void LockForHost();
    void UnlockForHost();
    bool HeldForHost();

private:
    std::mutex m_lock;
    std::condition_variable m_free;
    bool m_taken = false;
    bool m_host = false;
};

class QuorSoundSection {
public:
    explicit QuorSoundSection(QuorSoundLock& lock) : m_lock(lock) { m_lock.Acquire(); }
    ~QuorSoundSection() { m_lock.Release(); }
    QuorSoundSection(const QuorSoundSection&) = delete;
    QuorSoundSection& operator=(const QuorSoundSection&) = delete;

private:
    QuorSoundLock& m_lock;
};

} // namespace quormms
