#include "content/monitor/KelLoadMonitor.h"

#include <chrono>

KelLoadMonitor::~KelLoadMonitor()
{
    StopThread();
}

bool KelLoadMonitor::StartThread()
{
    if (m_thread.joinable()) {
        return false;
    }
    {
        std::lock_guard guard(m_lock);
        m_quit = false;
    }
    m_thread = std::thread(&KelLoadMonitor::Run, this);
    return true;
}

void KelLoadMonitor::StopThread()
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

void KelLoadMonitor::RequestPass()
{
    {
        std::lock_guard guard(m_lock);
        m_passRequested = true;
    }
    m_wake.notify_all();
}

std::uint64_t KelLoadMonitor::PassCount() const
{
    std::lock_guard guard(m_lock);
    return m_passes;
}

void KelLoadMonitor::Run()
{
    std::unique_lock guard(m_lock);
    while (!m_quit) {
        m_wake.wait_for(guard, std::chrono::milliseconds(kPeriodMs), [this] { return m_quit || m_passRequested; });
        if (m_quit) {
            break;
        }
        m_passRequested = false;
        ++m_passes;
    }
}
