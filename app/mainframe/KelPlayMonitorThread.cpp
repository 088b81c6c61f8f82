#include "app/mainframe/KelPlayMonitorThread.h"

#include <chrono>

KelPlayMonitorThread::~KelPlayMonitorThread()
{
    Stop();
}

bool KelPlayMonitorThread::Start(Callbacks callbacks)
{
    if (m_thread.joinable()) {
        return false;
    }
    m_callbacks = std::move(callbacks);
    m_quit = false;
    m_thread = std::thread(&KelPlayMonitorThread::Run, this);
    return true;
}

void KelPlayMonitorThread::Stop()
{
    {
        std::lock_guard guard(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void KelPlayMonitorThread::Run()
{
    std::unique_lock guard(m_lock);
    while (!m_wake.wait_for(guard, std::chrono::milliseconds(kPeriodMs), [this] { return m_quit; })) {
        guard.unlock();
        if (m_callbacks.playState && m_callbacks.playState() == 1 &&
            !(m_callbacks.updatePending && m_callbacks.updatePending()) && m_callbacks.postPosition) {
            m_callbacks.postPosition();
        }
        guard.lock();
    }
    guard.unlock();
    if (m_callbacks.postEnd) {
        m_callbacks.postEnd();
    }
}
