// The View menu: the time axis, zoom, the page's magnification and guidelines, the display planes, the
// lower row's display kind and the quantize settings.
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelCommandTable.h"
#include "app/commands/KelFrameCommand.h"

namespace {

constexpr KelItemKind kCheck = KelItemKind::Check;

const KelCommandInfo kBuilt[] = {
    KelMenuCommand(kCmdTimeSignatureDisplay, "view/time_axis/ticks", kCheck),
    KelMenuCommand(kCmdActualTimeDisplay, "view/time_axis/ms", kCheck),
    KelMenuCommand(kCmdZoomIn, "view/zoom/in"),
    KelMenuCommand(kCmdZoomOut, "view/zoom/out"),
    KelMenuCommand(kCmdRsTagLine, "view/guideline/rs", kCheck),
    KelMenuCommand(kCmdOdGuideline, "view/guideline/od", kCheck),
    KelMenuCommand(kCmdPlane0, "view/plane/0", kCheck),
    KelMenuCommand(kCmdPlane1, "view/plane/1", kCheck),
    KelMenuCommand(kCmdPlane2, "view/plane/2", kCheck),
    KelMenuCommand(kCmdPianoRollDisplay, "view/display/piano_roll", kCheck),
    KelMenuCommand(kCmdChartDisplay, "view/display/chart", kCheck),
    // The page pane keeps the magnification for its view.
    KelMenuCommand(kCmdPageZoom1, "view/page_zoom/1", kCheck),
    KelMenuCommand(kCmdPageZoom2, "view/page_zoom/2", kCheck),
    KelMenuCommand(kCmdPageZoom3, "view/page_zoom/3", kCheck),
    KelMenuCommand(kCmdPageZoom4, "view/page_zoom/4", kCheck),
    // The bar shows the tick itself, from the stored value of the time mode.
    KelBarCommand(kCmdQuantizeSwitch, "view/quantize/switch"),
};

// The quantize dialog belongs to the sound views.
const KelCommandInfo kOpeners[] = {
    KelMenuCommand(kCmdQuantizeDialog, "view/quantize/dialog"),
    KelBarCommand(kCmdQuantizeValue, "view/quantize/value"),
};

} // namespace

void KelRegisterViewCommands(KelCommandTable& table)
{
    KelAddRuleCommands(table, kBuilt);
    KelAddOpenerCommands(table, kOpeners);
}
