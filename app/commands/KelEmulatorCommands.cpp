// The emulator windows, the terminal list and the MIDI time code.
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelCommandTable.h"
#include "app/commands/KelFrameCommand.h"
#include "app/commands/KelTransportRules.h"

namespace {

const KelCommandInfo kNotBuilt[] = {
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
    table.Add(std::make_unique<KelFrameCommand>(
        KelBarCommand(kCmdOpenCloseEmulator, "emulator/open_close"),
        [](const KelFrameCommandTarget& f, int id) { return KelTransportEnabled(id, f.GetTransportState()); },
        [](KelFrameCommandTarget& f, int id) { f.RunTransport(id); }));
    table.AddPending(kNotBuilt);
}
