#include "terminal/emulator/KelMidiTimeCode.h"

KelMidiTimeCode::KelMidiTimeCode() : m_thread(&KelMidiTimeCode::Run, this)
{
}

KelMidiTimeCode::~KelMidiTimeCode()
{
    Stop();
}

void KelMidiTimeCode::Stop()
{
    {
        std::lock_guard guard(m_lock);
        m_state = RunState::End;
    }
    m_event.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

KelMidiTimeCode::RunState KelMidiTimeCode::GetRunState() const
{
    std::lock_guard guard(m_lock);
    return m_state;
}

void KelMidiTimeCode::Run()
{
    std::unique_lock guard(m_lock);
    // Sending the quarter frames while running comes with the MIDI output; idle it waits.
    m_event.wait(guard, [this] { return m_state == RunState::End; });
}
