// The emulator windows, the terminal list and the MIDI time code.
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelCommandTable.h"

namespace {

const KelCommandInfo kNotBuilt[] = {
    KelBarCommand(kCmdOpenCloseEmulator, "emulator/open_close"),
    KelMenuCommand(kCmdEmulatorWindow, "emulator/window"),
    // One item per open emulator window, put into the Emulator menu while it opens.
    KelBarCommand(kCmdEmulatorListFirst, "emulator/window_list", KelItemKind::Check, kCmdEmulatorListLast),
    KelMenuCommand(kCmdTerminalInformation, "emulator/terminal_information"),
    KelMenuCommand(kCmdMidiTimeCode, "emulator/midi_time_code"),
    KelBarCommand(kCmdSelectMidiOutput, "emulator/midi_output"),
};

} // namespace

void KelRegisterEmulatorCommands(KelCommandTable& table)
{
    table.AddPending(kNotBuilt);
}
