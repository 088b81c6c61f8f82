/*
 * Runs one worker thread that counts passes and, apart from it, keeps a list of bars for layout
 * and mask queries. The mutex guards the two flags and the pass counter, which callers share with
 * the worker. The bar list is used without the lock, so its callers must stay on one thread.
 */
#include "content/monitor/KelLoadMonitor.h"

#include <algorithm>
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
        // A former StopThread leaves the flag true; without this reset a new worker would end at
        // once.
        std::lock_guard guard(m_lock);
        m_quit = false;
    }
    m_thread = std::thread(&KelLoadMonitor::Run, this);
    return true;
}

void KelLoadMonitor::StopThread()
{
    {
        // Setting the flag under the lock keeps the worker from missing the wake between its test
        // and its sleep.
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
        // A timeout passes through here as well as a request, so both count a pass; several
        // requests made before the worker wakes merge into one.
        m_wake.wait_for(guard, std::chrono::milliseconds(kPeriodMs), [this] { return m_quit || m_passRequested; });
        if (m_quit) {
            break;
        }
        m_passRequested = false;
        ++m_passes;
    }
}

void KelLoadMonitor::AddBar(KelLoadMonitorBarLink* bar)
{
    if (bar && std::find(m_bars.begin(), m_bars.end(), bar) == m_bars.end()) {
        m_bars.push_back(bar);
    }
}

void KelLoadMonitor::RemoveBar(KelLoadMonitorBarLink* bar)
{
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end());
}

void KelLoadMonitor::UpdateBars()
{
    for (KelLoadMonitorBarLink* bar : m_bars) {
        bar->RelayoutBar();
    }
}

std::uint32_t KelLoadMonitor::GetVisibleIndicatorMask() const
{
    std::uint32_t mask = 0;
    for (const KelLoadMonitorBarLink* bar : m_bars) {
        if (bar->IsBarVisible()) {
            mask |= bar->GetIndicatorMask();
        }
    }
    return mask;
}
