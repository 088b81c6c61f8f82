/*
 * Describes the main menu bar as a tree of nodes that hold command ids and caption ids, with no
 * texts and no enabled state. One function makes each top popup, and KelMainMenuLayout puts them
 * in bar order. KelBuildMenuBar later walks the tree and looks up each command in the command
 * table, so an id added here also needs a row with a menu text, or the build throws. The order of
 * the nodes is the order on screen.
 */
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelMenuLayout.h"

namespace {

// An id of 0 stands for a separator, so {a, 0, b} gives three nodes and no command can have the id
// 0. Popups do not fit in such a list, so menus that mix both are put together by their own
// functions.
std::vector<KelMenuNode> Items(std::initializer_list<int> ids)
{
    std::vector<KelMenuNode> nodes;
    for (int id : ids) {
        nodes.push_back(id ? KelMenuItem(id) : KelMenuSeparator());
    }
    return nodes;
}

KelMenuNode FileMenu()
{
    // The recent files need only their first id: their row runs to kCmdRecentFileLast, so the
    // builder makes an empty submenu here and records it in the lists of KelBuiltMenuBar.
    return KelMenuPopup(
        kMenuFile,
        {KelMenuItem(kCmdFileNew), KelMenuItem(kCmdFileOpen), KelMenuItem(kCmdFileSave),
         KelMenuItem(kCmdFileSaveAs), KelMenuItem(kCmdFileSaveForTq2), KelMenuSeparator(),
         KelMenuPopup(kMenuImport, Items({kCmdImportQuor, kCmdImportQf, kCmdImportText, kCmdImportAac})),
         KelMenuPopup(kMenuExport, Items({kCmdExportText})),
         KelMenuPopup(kMenuGenerate, Items({kCmdGenerateQuor})), KelMenuSeparator(),
         KelMenuItem(kCmdFileInformation), KelMenuItem(kCmdContentsInformation), KelMenuSeparator(),
         KelMenuItem(kCmdRecentFileFirst), KelMenuSeparator(), KelMenuItem(kCmdAppExit)});
}

// Built in steps because popups stand between runs of plain items. A step's place in the code is
// its place in the menu, so moving one moves the entry.
KelMenuNode EditMenu()
{
    std::vector<KelMenuNode> items =
        Items({kCmdEditUndo, kCmdEditRedo, 0, kCmdEditCut, kCmdEditCopy, kCmdEditPaste, kCmdPasteSpecial,
               kCmdPasteText, kCmdEditDelete, kCmdEditSelectAll, 0, kCmdGraphicsTrackInfo, 0, kCmdCreateBlock,
               kCmdEditBlock, kCmdChangeBlockName, kCmdDeleteBlock, kCmdMergeBlocks, kCmdSplitBlock});
    // The run above ends without a 0, so this popup stays in the group of the block commands; the
    // separator comes after it.
    items.push_back(
        KelMenuPopup(kMenuBackdropColor, Items({kCmdBackdropAdd, kCmdBackdropModify, kCmdBackdropDelete})));
    items.push_back(KelMenuSeparator());
    items.push_back(KelMenuPopup(
        kMenuNewEvent,
        Items({kCmdNewText, kCmdNewTextBlock, kCmdNewBitmapText, kCmdNewImage, kCmdNewImageTile,
               kCmdNewBitmap, kCmdNewBitmapTile, kCmdNewRectangle, 0, kCmdNewXv, kCmdNewAudio})));
    items.push_back(KelMenuItem(kCmdEventAttribute));
    items.push_back(KelMenuPopup(kMenuMoveSequence, Items({kCmdModifyMoveSequence, 0, kCmdSyncWithDrag})));
    // The last 0 divides these items from the save and load popups below. The loop keeps the
    // temporary vector alive and copies each node out of it.
    for (const KelMenuNode& node : Items({kCmdSplitText, kCmdMergeText, 0, kCmdAlignLeft, kCmdAlignCenter,
                                          kCmdAlignRight, kCmdAutoLayout, 0})) {
        items.push_back(node);
    }
    items.push_back(
        KelMenuPopup(kMenuEventSave, Items({kCmdSaveEvtFile, kCmdSaveCsvFile, kCmdSaveCsvOfKinds})));
    items.push_back(
        KelMenuPopup(kMenuEventLoad, Items({kCmdLoadEvtFile, kCmdLoadCsvFile, kCmdLoadCsvNewBlocks})));
    return KelMenuPopup(kMenuEdit, std::move(items));
}

// The timebase and display kind popups hold alternatives: KelFrameRuleChecked marks at most one of
// each pair, since timeMode and displayKind have a single value.
KelMenuNode ViewMenu()
{
    return KelMenuPopup(
        kMenuView,
        {KelMenuPopup(kMenuBars,
                      Items({kCmdToggleToolBar, kCmdToggleEditBar, kCmdToggleZoomBar, kCmdTogglePageZoomBar,
                             kCmdTogglePageLayoutBar, kCmdToggleObjectEditBar, kCmdTogglePlaneBar,
                             kCmdTogglePlayBar, kCmdToggleVolumeBar, kCmdToggleEmulatorBar,
                             kCmdTogglePlayInfoBar, kCmdToggleQuantizeBar, 0, kCmdToggleStatusBar})),
         KelMenuPopup(kMenuIndicators, Items({kCmdIndicatorGrouping, 0, kCmdStaticIndicator,
                                              kCmdImageIndicator, kCmdIntegrationIndicator})),
         KelMenuSeparator(),
         KelMenuPopup(kMenuTimebase, Items({kCmdTimeSignatureDisplay, kCmdActualTimeDisplay})),
         KelMenuItem(kCmdZoomIn), KelMenuItem(kCmdZoomOut),
         KelMenuPopup(kMenuPageZoom, Items({kCmdPageZoom1, kCmdPageZoom2, kCmdPageZoom3, kCmdPageZoom4})),
         KelMenuSeparator(), KelMenuItem(kCmdRsTagLine), KelMenuItem(kCmdOdGuideline), KelMenuSeparator(),
         KelMenuItem(kCmdPlane0), KelMenuItem(kCmdPlane1), KelMenuItem(kCmdPlane2), KelMenuSeparator(),
         KelMenuPopup(kMenuDisplayKind, Items({kCmdPianoRollDisplay, kCmdChartDisplay}))});
}

// The registrations and the duplication check are opener rows, grey until their windows are
// registered. The two deletions need no opener and follow the frame rules alone.
KelMenuNode ToolsMenu()
{
    return KelMenuPopup(kMenuTools, Items({kCmdObjectRegistration, kCmdXvRegistration, kCmdAudioRegistration,
                                           0, kCmdDuplicationCheck, kCmdQuantizeDialog, 0,
                                           kCmdDeletePlayInformation, kCmdDeleteAac}));
}

// Two rule sets meet here: the items from kCmdPlay to kCmdRewind100 follow KelTransportEnabled,
// the others KelFrameRuleEnabled.
KelMenuNode EmulatorMenu()
{
    // The open emulator windows are listed after "Emulator Window..." while the menu opens.
    return KelMenuPopup(kMenuEmulator, Items({kCmdPlay, kCmdPause, kCmdStop, 0, kCmdForward, kCmdRewind,
                                              kCmdForward100, kCmdRewind100, 0, kCmdEmulatorWindow, 0,
                                              kCmdTerminalInformation, kCmdMidiTimeCode}));
}

KelMenuNode WindowMenu()
{
    return KelMenuPopup(kMenuWindow,
                        Items({kCmdWipeEdit, kCmdListEdit, kCmdBlockList, kCmdGraphicsTrackListEdit, 0,
                               kCmdPlayInformation, kCmdMixer, kCmdAacInformation, 0, kCmdEditUserFont}));
}

KelMenuNode HelpMenu()
{
    return KelMenuPopup(kMenuHelp, Items({kCmdHelp, kCmdLinks, 0, kCmdAppAbout}));
}

} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
// Since it stores ids, a bar built again from it takes the texts of the language then in force.
const std::vector<KelMenuNode>& KelMainMenuLayout()
{
    static const std::vector<KelMenuNode> layout = {FileMenu(),     EditMenu(),   ViewMenu(), ToolsMenu(),
                                                    EmulatorMenu(), WindowMenu(), HelpMenu()};
    return layout;
}
