#pragma once
// The main frame's monitor thread: every 100 ms, while the player plays and no position update is being
// handled, it asks the frame for one; the player's events reach it through a queue (PostPlayerEvent,
// from any thread), and the end of the melody becomes an end-of-play notice to the frame. It never
// touches a window itself: the frame's callbacks post. Once Stop() is called nothing more is posted,
// so a frame that is going gets no notice; Stop() waits for the thread.

#include "terminal/emulator/KelPlayerEventSink.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

class KelPlayMonitorThread final : public KelPlayerEventSink {
public:
    static constexpr int kPeriodMs = 100;
    // The player's event that ends the melody.
    static constexpr int kEventEnd = 2;

    struct Callbacks {
        std::function<int()> playState;      // read under the frame's position lock
        std::function<bool()> updatePending; // a position update is being handled
        std::function<void()> postPosition;  // WM_USER + 1 to the frame
        std::function<void()> postEnd;       // WM_USER + 2 to the frame
    };

    KelPlayMonitorThread() = default;
    ~KelPlayMonitorThread();
    KelPlayMonitorThread(const KelPlayMonitorThread&) = delete;
    KelPlayMonitorThread& operator=(const KelPlayMonitorThread&) = delete;

    bool Start(Callbacks callbacks);
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // The player's report (as its event sink gets it); callable from any thread, dropped once stopped.
    void PostPlayerEvent(int event, int data);
    void OnPlayerEvent(int event, int data) override { PostPlayerEvent(event, data); }

private:
    void Run();
    void HandlePlayerEvent(int event);
    // Posts unless Stop() was called; the lock keeps a post from crossing the stop.
    void PostUnlessStopped(const std::function<void()>& post);

    Callbacks m_callbacks;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::pair<int, int>> m_events;
    bool m_quit = false;
    std::thread m_thread;
};
