/*
 * Runs a thread that serves two sources: a queue of player events and a periodic tick. Run sleeps
 * on m_wake until an event, the stop flag or the next tick, and calls the frame's callbacks with
 * m_lock released, except the posts, which PostUnlessStopped makes under it. The order is Start,
 * then Stop, after which Start may be called again.
 */
#include "app/mainframe/KelPlayMonitorThread.h"

KelPlayMonitorThread::~KelPlayMonitorThread()
{
    Stop();
}

bool KelPlayMonitorThread::Start(Callbacks callbacks)
{
    if (m_thread.joinable()) {
        return false;
    }
    // Written without the lock: no thread runs yet, and the new one starts after this.
    m_callbacks = std::move(callbacks);
    {
        std::lock_guard guard(m_lock);
        m_quit = false;
        m_events.clear();
    }
    m_thread = std::thread(&KelPlayMonitorThread::Run, this);
    return true;
}

// Joins the thread, so the caller must not hold a lock that playState or updatePending waits for.
void KelPlayMonitorThread::Stop()
{
    {
        std::lock_guard guard(m_lock);
        m_quit = true;
        m_events.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void KelPlayMonitorThread::PostPlayerEvent(int event, int data)
{
    {
        std::lock_guard guard(m_lock);
        if (m_quit) {
            return;
        }
        m_events.emplace_back(event, data);
    }
    m_wake.notify_all();
}

// The post runs with m_lock held, so it must not call Stop or PostPlayerEvent, which would
// deadlock.
void KelPlayMonitorThread::PostUnlessStopped(const std::function<void()>& post)
{
    std::lock_guard guard(m_lock);
    if (!m_quit && post) {
        post();
    }
}

void KelPlayMonitorThread::HandlePlayerEvent(int event)
{
    // The state is read as the frame would read it, under its lock, even though only the end counts.
    if (m_callbacks.playState) {
        m_callbacks.playState();
    }
    if (event == kEventEnd) {
        PostUnlessStopped(m_callbacks.postEnd);
    }
}

void KelPlayMonitorThread::Run()
{
    using Clock = std::chrono::steady_clock;
    auto nextTick = Clock::now() + std::chrono::milliseconds(kPeriodMs);
    std::unique_lock guard(m_lock);
    for (;;) {
        m_wake.wait_until(guard, nextTick, [this] { return m_quit || !m_events.empty(); });
        if (m_quit) {
            break;
        }
        if (!m_events.empty()) {
            const int event = m_events.front().first;
            m_events.pop_front();
            guard.unlock();
            HandlePlayerEvent(event);
            guard.lock();
            // Queued events are drained before a tick is considered.
            continue;
        }
        if (Clock::now() < nextTick) {
            continue;
        }
        // A tick due at 100 ms and handled at 130 sets the next to 200; handled at 350, it sets
        // 450.
        nextTick += std::chrono::milliseconds(kPeriodMs);
        // A slow frame must not make the ticks pile up behind it.
        if (nextTick < Clock::now()) {
            nextTick = Clock::now() + std::chrono::milliseconds(kPeriodMs);
        }
        guard.unlock();
        const bool ask = m_callbacks.playState && m_callbacks.playState() == 1 &&
                         !(m_callbacks.updatePending && m_callbacks.updatePending());
        if (ask) {
            PostUnlessStopped(m_callbacks.postPosition);
        }
        guard.lock();
    }
}
