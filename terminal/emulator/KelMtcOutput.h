#pragma once
// MIDI time code while the document plays: quarter-frame messages at 30 frames per second, non-drop,
// shifted by the user's offset, sent on a thread of the output's own. The thread lives from
// construction to destruction, idle on its event until Start; while running it looks at the clock
// every 2 ms and sends a burst of eight quarter frames (two frames) whenever the next burst time has
// come: 66, 67 and 67 ms apart, 200 ms for six frames.
//
// The clock and the output device are interfaces, so that tests step a fake clock and read a fake
// output. The run state is atomic and the counters are handed over under the output's lock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The millisecond clock the generator reads and the pause between its looks.
class KelMtcClock {
public:
    virtual ~KelMtcClock() = default;
    virtual std::uint32_t NowMs() = 0;
    virtual void Sleep(int ms) = 0;
};

// A MIDI output device as the generator uses it.
class KelMtcPort {
public:
    virtual ~KelMtcPort() = default;
    // Opens the device of exactly that name (closing an open one first); false when none matches.
    virtual bool Open(const std::string& name) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // status | data << 8, the second data byte 0.
    virtual void SendShort(std::uint8_t status, std::uint8_t data) = 0;
};

class KelMtcOutput {
public:
    enum class RunState { Idle = 0, Running = 1, End = 2 };

    static constexpr std::uint8_t kQuarterFrame = 0xF1;

    // Null clock: the steady clock; null port: a KelMidiOut of its own.
    explicit KelMtcOutput(std::shared_ptr<KelMtcClock> clock = nullptr,
                          std::shared_ptr<KelMtcPort> port = nullptr);
    ~KelMtcOutput();
    KelMtcOutput(const KelMtcOutput&) = delete;
    KelMtcOutput& operator=(const KelMtcOutput&) = delete;

    // Frames are made even and at most 28; hours at most 12, minutes and seconds at most 59.
    void SetOffset(int hours, int minutes, int seconds, int frames);
    std::int32_t GetOffset() const { return m_offset; }
    static std::int32_t OffsetOf(int hours, int minutes, int seconds, int frames);
    void SetDeviceName(const std::string& name);
    const std::string& GetDeviceName() const { return m_deviceName; }
    bool OpenDevice();
    void CloseDevice();
    // Keeps the play position; a running generator goes idle.
    void SetPosition(std::int32_t ms);
    std::int32_t GetPosition() const { return m_position; }
    void Start();
    void Stop();

    // Ends the thread (the destructor's work); the output then stays idle for good.
    void End();
    bool IsThreadRunning() const { return m_thread.joinable(); }
    RunState GetRunState() const { return static_cast<RunState>(m_runState.load()); }

    // What Start computes, for the tests of its rule.
    struct StartPoint {
        std::int32_t nextBurst = 0;
        int stepIndex = 0;
        int frame = 0;
    };
    static StartPoint StartPointOf(std::int32_t offset, std::int32_t position);

private:
    void Run();
    void SendBurst();
    void Signal();

    std::shared_ptr<KelMtcClock> m_clock;
    std::shared_ptr<KelMtcPort> m_port;
    std::int32_t m_offset = 0;
    std::int32_t m_position = 0;
    std::string m_deviceName;

    std::atomic<int> m_runState{0};
    std::mutex m_eventLock;
    std::condition_variable m_event;
    bool m_signalled = false;

    // The counters of the burst being sent: the thread and Start take them under this lock.
    std::mutex m_lock;
    std::uint32_t m_startTick = 0;
    std::int32_t m_nextBurst = 0;
    int m_piece = 0;
    int m_stepIndex = 0;
    int m_frame = 0;

    std::thread m_thread;
};
