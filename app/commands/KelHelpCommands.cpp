// The Help menu.
#include "app/commands/KelCommandContext.h"
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelCommandTable.h"

namespace {

struct AppAbout final : KelCommand {
    AppAbout() : KelCommand(KelMenuCommand(kCmdAppAbout, "help/about")) {}
    void Run(KelCommandContext& c, int) const override { c.ShowAbout(); }
};

const KelCommandInfo kNotBuilt[] = {
    KelMenuCommand(kCmdHelp, "help/manual"),
    KelMenuCommand(kCmdLinks, "help/links"),
};

} // namespace

void KelRegisterHelpCommands(KelCommandTable& table)
{
    table.AddPending(kNotBuilt);
    table.Add<AppAbout>();
}
