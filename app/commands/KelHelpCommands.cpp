// The Help menu.
#include "app/commands/KelCommandContext.h"
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelCommandTable.h"
#include "app/commands/KelFrameCommand.h"

namespace {

// Its work goes to the context, so running it needs no frame target, unlike the rule rows below.
struct AppAbout final : KelCommand {
    AppAbout() : KelCommand(KelMenuCommand(kCmdAppAbout, "help/about")) {}
    void Run(KelCommandContext& c, int) const override { c.ShowAbout(); }
};

// Neither id has a case in KelFrameRuleEnabled, so both are enabled whenever there is a frame.
const KelCommandInfo kBuilt[] = {
    KelMenuCommand(kCmdHelp, "help/manual"),
    KelMenuCommand(kCmdLinks, "help/links"),
};

} // namespace

void KelRegisterHelpCommands(KelCommandTable& table)
{
    KelAddRuleCommands(table, kBuilt);
    table.Add<AppAbout>();
}
