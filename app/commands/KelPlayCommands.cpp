// The transport: play, pause, stop and the moves, from the Emulator menu, the play bar and the keys.
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelCommandTable.h"
#include "app/commands/KelFrameCommand.h"
#include "app/commands/KelTransportRules.h"

namespace {

bool TransportRule(const KelFrameCommandTarget& frame, int id)
{
    return KelTransportEnabled(id, frame.GetTransportState());
}

void TransportWork(KelFrameCommandTarget& frame, int id)
{
    frame.RunTransport(id);
}

// Nothing to do: the volume bar's mute button is handled by the bar itself.
struct NoWork final : KelCommand {
    explicit NoWork(const KelCommandInfo& info) : KelCommand(info) {}
    void Run(KelCommandContext&, int) const override {}
};

} // namespace

void KelRegisterPlayCommands(KelCommandTable& table)
{
    const KelCommandInfo transport[] = {
        KelMenuCommand(kCmdPlay, "play/play"),
        KelMenuCommand(kCmdPause, "play/pause"),
        KelMenuCommand(kCmdStop, "play/stop"),
        KelMenuCommand(kCmdForward, "play/forward"),
        KelMenuCommand(kCmdRewind, "play/rewind"),
        KelMenuCommand(kCmdForward100, "play/forward_100ms"),
        KelMenuCommand(kCmdRewind100, "play/rewind_100ms"),
        KelBarCommand(kCmdGoToStart, "play/go_to_start"),
        KelBarCommand(kCmdDownloadAgain, "play/download_again"),
    };
    for (const KelCommandInfo& info : transport) {
        table.Add(std::make_unique<KelFrameCommand>(info, TransportRule, TransportWork));
    }
    // Rewind from the graphics track view: what enables it is that view's own value, which it does not
    // report yet.
    table.Add(std::make_unique<KelPendingCommand>(KelBarCommand(kCmdRewindFromView, "play/rewind_from_view")));
    table.Add(std::make_unique<NoWork>(KelBarCommand(kCmdMute, "play/mute")));
    table.Add(std::make_unique<NoWork>(KelBarCommand(kCmdNoWork, "play/no_work")));
}
