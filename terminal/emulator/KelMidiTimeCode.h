#pragma once
// The MIDI time code output's worker: started with the emulator controller, idle on its event until
// the player runs, ended with the end state and its event, then joined.

#include <condition_variable>
#include <mutex>
#include <thread>

class KelMidiTimeCode {
public:
    enum class RunState { Idle = 0, Running = 1, End = 2 };

    KelMidiTimeCode();
    ~KelMidiTimeCode();
    KelMidiTimeCode(const KelMidiTimeCode&) = delete;
    KelMidiTimeCode& operator=(const KelMidiTimeCode&) = delete;

    void Stop();
    bool IsThreadRunning() const { return m_thread.joinable(); }
    RunState GetRunState() const;

private:
    void Run();

    mutable std::mutex m_lock;
    std::condition_variable m_event;
    RunState m_state = RunState::Idle;
    std::thread m_thread;
};
