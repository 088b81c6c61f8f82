#pragma once
// The main frame's monitor thread: every 100 ms, while the player plays and no position update is being
// handled, it asks the frame for one. It never touches a window itself: the frame's callbacks post.
// Stop() ends it and waits for it; a last end-of-play notice follows, as the frame expects.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class KelPlayMonitorThread {
public:
    static constexpr int kPeriodMs = 100;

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

private:
    void Run();

    Callbacks m_callbacks;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_quit = false;
    std::thread m_thread;
};
