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

private:
    // Declared after the player, so the time code thread is stopped and joined before the player goes.
    KelPlayer m_player;
    KelMidiTimeCode m_timeCode;
};
