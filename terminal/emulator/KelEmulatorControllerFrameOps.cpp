#include "terminal/emulator/KelEmulatorController.h"

// What the main frame calls at its creation and tear-down. The emulator windows, the content and the
// transport come with the controller's own work; until then there is nothing they could stop or free.

void KelEmulatorController::SetTimeCodeOutput(bool on)
{
    m_timeCodeSettings.enabled = on;
}

void KelEmulatorController::SetTimeCodeDeviceName(const std::string& name)
{
    m_timeCodeSettings.deviceName = name;
}

void KelEmulatorController::SetTimeCodeOffset(int hour, int minute, int second, int frame)
{
    m_timeCodeSettings.hour = hour;
    m_timeCodeSettings.minute = minute;
    m_timeCodeSettings.second = second;
    m_timeCodeSettings.frame = frame;
}

void KelEmulatorController::StopPlaying() {}

void KelEmulatorController::Stop() {}

void KelEmulatorController::FreeContent() {}

void KelEmulatorController::SaveSettings() {}

void KelEmulatorController::CloseAllWindows() {}
