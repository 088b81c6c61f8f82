// The Window menu: the editor frames and the modeless windows the main frame opens.
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelCommandTable.h"
#include "app/commands/KelFrameCommand.h"

namespace {

// Each window comes with its own folder, which registers its opener.
const KelCommandInfo kOpeners[] = {
    KelMenuCommand(kCmdWipeEdit, "window/wipe_edit"),
    KelMenuCommand(kCmdListEdit, "window/list_edit"),
    KelMenuCommand(kCmdBlockList, "window/block_list"),
    KelMenuCommand(kCmdGraphicsTrackListEdit, "window/graphics_track_list_edit"),
    KelMenuCommand(kCmdPlayInformation, "window/play_information"),
    KelBarCommand(kCmdPlayInformationButton, "window/play_information_button"),
    KelMenuCommand(kCmdMixer, "window/mixer"),
    KelMenuCommand(kCmdAacInformation, "window/aac_information"),
    KelMenuCommand(kCmdEditUserFont, "window/user_font"),
};

} // namespace

void KelRegisterWindowCommands(KelCommandTable& table)
{
    KelAddOpenerCommands(table, kOpeners);
}
