// The bar toggles and the memory indicators.
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelCommandTable.h"
#include "app/commands/KelFrameCommand.h"

namespace {

// Marks a row as a check item, the kind whose tick the router sets from IsChecked once the row is
// built.
constexpr KelItemKind kCheck = KelItemKind::Check;

// Each shows its bar when hidden and hides it when shown; checked while the bar shows.
const KelCommandInfo kToggles[] = {
    KelMenuCommand(kCmdToggleToolBar, "bars/tool", kCheck),
    KelMenuCommand(kCmdToggleEditBar, "bars/edit", kCheck),
    KelMenuCommand(kCmdToggleZoomBar, "bars/zoom", kCheck),
    KelMenuCommand(kCmdTogglePageZoomBar, "bars/page_zoom", kCheck),
    KelMenuCommand(kCmdTogglePageLayoutBar, "bars/page_layout", kCheck),
    KelMenuCommand(kCmdToggleObjectEditBar, "bars/object_edit", kCheck),
    KelMenuCommand(kCmdTogglePlaneBar, "bars/plane", kCheck),
    KelMenuCommand(kCmdTogglePlayBar, "bars/play", kCheck),
    KelMenuCommand(kCmdToggleVolumeBar, "bars/volume", kCheck),
    KelMenuCommand(kCmdToggleEmulatorBar, "bars/emulator", kCheck),
    KelMenuCommand(kCmdTogglePlayInfoBar, "bars/play_information", kCheck),
    KelMenuCommand(kCmdToggleQuantizeBar, "bars/quantize", kCheck),
    KelMenuCommand(kCmdToggleStatusBar, "bars/status", kCheck),
    KelBarCommand(kCmdToggleGroupIndicator, "bars/indicator/group", kCheck),
};

// Rows here hold their id and name in the table but have no work. The router greys them and,
// although they are check items, leaves their tick as it stands. An id belongs in this array or in
// kToggles, not both, since Add throws on the second.
const KelCommandInfo kNotBuilt[] = {
    KelMenuCommand(kCmdIndicatorGrouping, "bars/indicator/grouping", kCheck),
    KelMenuCommand(kCmdStaticIndicator, "bars/indicator/static", kCheck),
    KelBarCommand(kCmdDynamicIndicator, "bars/indicator/dynamic", kCheck),
    KelMenuCommand(kCmdImageIndicator, "bars/indicator/image", kCheck),
    KelMenuCommand(kCmdIntegrationIndicator, "bars/indicator/integration", kCheck),
    KelBarCommand(kCmdIndicatorSeries16, "bars/indicator/series16", kCheck),
    KelBarCommand(kCmdIndicatorSeries32, "bars/indicator/series32", kCheck),
};

} // namespace

void KelRegisterBarCommands(KelCommandTable& table)
{
    // One pair of lambdas serves every bar: the command id itself tells the frame which bar is
    // meant, so a new toggle needs only a row in kToggles and a frame that knows its id in both
    // ToggleBar and IsBarVisible.
    for (const KelCommandInfo& info : kToggles) {
        table.Add(std::make_unique<KelFrameCommand>(
            info, nullptr, [](KelFrameCommandTarget& f, int id) { f.ToggleBar(id); },
            [](const KelFrameCommandTarget& f, int id) { return f.IsBarVisible(id); }));
    }
    // Pending rows pass through the same Add, so their ids and names are checked against the
    // toggles above.
    table.AddPending(kNotBuilt);
}
