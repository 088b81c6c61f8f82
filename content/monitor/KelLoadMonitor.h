#pragma once
// The graphics load monitor: owned by the application from its construction to its destruction, its
// worker started at the end of the start. The worker wakes every 2500 ms or on request; the passes over
// the graphics track come with the monitor's own work, so for now a pass reports nothing.

#include "content/monitor/KelLoadMonitorBarLink.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class KelLoadMonitor {
public:
    static constexpr int kPeriodMs = 2500;

    KelLoadMonitor() = default;
    ~KelLoadMonitor();
    KelLoadMonitor(const KelLoadMonitor&) = delete;
    KelLoadMonitor& operator=(const KelLoadMonitor&) = delete;

    // Starts the worker once; false when it runs already.
    bool StartThread();
    // Ends the worker and waits for it.
    void StopThread();
    bool IsThreadRunning() const { return m_thread.joinable(); }
    // Asks for a pass now.
    void RequestPass();
    std::uint64_t PassCount() const;

    // The memory-indicator bars it repaints from its results (GUI thread only); a bar is registered once.
    void AddBar(KelLoadMonitorBarLink* bar);
    void RemoveBar(KelLoadMonitorBarLink* bar);
    // Re-lays out every registered bar.
    void UpdateBars();
    std::size_t GetBarCount() const { return m_bars.size(); }
    // The indicators to be shown: the masks of the registered bars that are shown (1 dynamic, 2 static,
    // 4 image development, 8 integration).
    std::uint32_t GetVisibleIndicatorMask() const;

private:
    void Run();

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_passRequested = false;
    std::uint64_t m_passes = 0;
    std::thread m_thread;
    std::vector<KelLoadMonitorBarLink*> m_bars;
};
