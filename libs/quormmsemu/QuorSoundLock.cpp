/*
 * Guards the sound library with a flag under a mutex instead of a held mutex, so Release may come
 * from another thread than Acquire.
 */
#include "libs/quormmsemu/QuorSoundLock.h"

namespace quormms {

void QuorSoundLock::Acquire()
{
    std::unique_lock guard(m_lock);
    m_free.wait(guard, [&] { return !m_taken; });
    m_taken = true;
}

void QuorSoundLock::Release()
{
    {
        std::lock_guard guard(m_lock);
        m_taken = false;
    }
    m_free.notify_all();
}

void QuorSoundLock::LockForHost()
{
    {
        std::lock_guard guard(m_lock);
        if (m_host) {
            return;
        }
    }
    Acquire();
    std::lock_guard guard(m_lock);
    m_host = true;
}

void QuorSoundLock::UnlockForHost()
{
    {
        std::lock_guard guard(m_lock);
        if (!m_host) {
            return;
        }
        // Cleared before Release, so the next holder is not taken for the host.
        m_host = false;
    }
    Release();
}

bool QuorSoundLock::HeldForHost()
{
    std::lock_guard guard(m_lock);
    return m_host;
}

} // namespace quormms
