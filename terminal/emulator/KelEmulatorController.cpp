#include "terminal/emulator/KelEmulatorController.h"

bool KelEmulatorController::SaveEmulatorList(const std::string& editionDir)
{
    // Terminal entries come with the emulator windows; until then the list is empty and the file of a
    // previous run is kept as it is.
    (void)editionDir;
    return true;
}

void KelEmulatorController::CloseEmulator()
{
    if (!m_player.IsBusy()) {
        m_player.Terminate();
    }
}
