// The Tools menu: registrations, checks and the removal of the sound side.
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelCommandTable.h"
#include "app/commands/KelFrameCommand.h"

namespace {

// The dialogs of these come with the graphics and sound folders.
const KelCommandInfo kOpeners[] = {
    KelMenuCommand(kCmdObjectRegistration, "tools/object_registration"),
    KelBarCommand(kCmdRegisterImages, "tools/register_images"),
    KelMenuCommand(kCmdXvRegistration, "tools/xv_registration"),
    KelMenuCommand(kCmdAudioRegistration, "tools/audio_registration"),
    KelMenuCommand(kCmdDuplicationCheck, "tools/duplication_check"),
};

const KelCommandInfo kBuilt[] = {
    KelMenuCommand(kCmdDeletePlayInformation, "tools/delete_play_information"),
    KelMenuCommand(kCmdDeleteAac, "tools/delete_aac"),
};

} // namespace

void KelRegisterToolCommands(KelCommandTable& table)
{
    KelAddOpenerCommands(table, kOpeners);
    KelAddRuleCommands(table, kBuilt);
}
