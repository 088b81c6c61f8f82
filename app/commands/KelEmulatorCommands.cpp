// The emulator windows, the terminal list and the MIDI time code.
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelCommandTable.h"
#include "app/commands/KelFrameCommand.h"
#include "app/commands/KelTransportRules.h"

namespace {

// The emulator windows' folder and the player's register these dialogs.
const KelCommandInfo kOpeners[] = {
    KelMenuCommand(kCmdEmulatorWindow, "emulator/window"),
    KelMenuCommand(kCmdTerminalInformation, "emulator/terminal_information"),
    KelMenuCommand(kCmdMidiTimeCode, "emulator/midi_time_code"),
};

const KelCommandInfo kNotBuilt[] = {
    // One item per open emulator window, put into the Emulator menu while it opens.
    KelBarCommand(kCmdEmulatorListFirst, "emulator/window_list", KelItemKind::Check, kCmdEmulatorListLast),
    KelBarCommand(kCmdSelectMidiOutput, "emulator/midi_output"),
};

} // namespace

void KelRegisterEmulatorCommands(KelCommandTable& table)
{
    table.Add(std::make_unique<KelFrameCommand>(
        KelBarCommand(kCmdOpenCloseEmulator, "emulator/open_close"),
        [](const KelFrameCommandTarget& f, int id) { return KelTransportEnabled(id, f.GetTransportState()); },
        [](KelFrameCommandTarget& f, int id) { f.RunTransport(id); }));
    KelAddOpenerCommands(table, kOpeners);
    table.AddPending(kNotBuilt);
}
