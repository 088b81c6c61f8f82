// The transport: play, pause, stop and the moves, from the Emulator menu, the play bar and the keys.
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelCommandTable.h"

namespace {

const KelCommandInfo kNotBuilt[] = {
    KelMenuCommand(kCmdPlay, "play/play"),
    KelMenuCommand(kCmdPause, "play/pause"),
    KelMenuCommand(kCmdStop, "play/stop"),
    KelMenuCommand(kCmdForward, "play/forward"),
    KelMenuCommand(kCmdRewind, "play/rewind"),
    KelMenuCommand(kCmdForward100, "play/forward_100ms"),
    KelMenuCommand(kCmdRewind100, "play/rewind_100ms"),
    KelBarCommand(kCmdGoToStart, "play/go_to_start"),
    KelBarCommand(kCmdRewindFromView, "play/rewind_from_view"),
    KelBarCommand(kCmdDownloadAgain, "play/download_again"),
    KelBarCommand(kCmdMute, "play/mute"),
    KelBarCommand(kCmdNoWork, "play/no_work"),
};

} // namespace

void KelRegisterPlayCommands(KelCommandTable& table)
{
    table.AddPending(kNotBuilt);
}
