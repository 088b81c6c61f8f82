#include "terminal/emulator/KelEmulatorController.h"

// The time code settings, and what the main frame calls at its tear-down beyond the play operations.

void KelEmulatorController::SetTimeCodeOutput(bool on)
{
    m_timeCodeSettings.enabled = on;
}

void KelEmulatorController::SetTimeCodeDeviceName(const std::string& name)
{
    m_timeCodeSettings.deviceName = name;
    m_timeCode.SetDeviceName(name);
}

void KelEmulatorController::SetTimeCodeOffset(int hour, int minute, int second, int frame)
{
    m_timeCodeSettings.hour = hour;
    m_timeCodeSettings.minute = minute;
    m_timeCodeSettings.second = second;
    m_timeCodeSettings.frame = frame;
    m_timeCode.SetOffset(hour, minute, second, frame);
}
