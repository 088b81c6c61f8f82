#pragma once
// The application's emulator controller: the player and the MIDI time code output, and (with their
// own work) the terminal entries and their emulator windows.

#include "terminal/emulator/KelMidiTimeCode.h"
#include "terminal/emulator/KelPlayer.h"

#include <string>

class KelEmulatorController {
public:
    KelEmulatorController() = default;
    ~KelEmulatorController() = default;
    KelEmulatorController(const KelEmulatorController&) = delete;
    KelEmulatorController& operator=(const KelEmulatorController&) = delete;

    KelPlayer& GetPlayer() { return m_player; }
    const KelPlayer& GetPlayer() const { return m_player; }
    KelMidiTimeCode& GetTimeCode() { return m_timeCode; }

    // Writes the list of open emulator windows to the edition folder; with no terminal entry there is
    // nothing to write. False when writing fails.
    bool SaveEmulatorList(const std::string& editionDir);
    // Shuts the outside library down unless the player is busy.
    void CloseEmulator();

    // MIDI time code as the settings give it.
    struct TimeCodeSettings {
        bool enabled = false;
        std::string deviceName;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int frame = 0;
    };
    void SetTimeCodeOutput(bool on);
    void SetTimeCodeDeviceName(const std::string& name);
    void SetTimeCodeOffset(int hour, int minute, int second, int frame);
    const TimeCodeSettings& GetTimeCodeSettings() const { return m_timeCodeSettings; }

    // The main frame's tear-down, in its order.
    void StopPlaying();
    void Stop();
    void FreeContent();
    void SaveSettings();
    void CloseAllWindows();

private:
    // Declared after the player, so the time code thread is stopped and joined before the player goes.
    KelPlayer m_player;
    KelMidiTimeCode m_timeCode;
    TimeCodeSettings m_timeCodeSettings;
};
