// The Edit menu and the editing buttons of the bars: the commands of the graphics track view, whose
// rules and work are the view's (an active view of another kind answers them before the frame does).
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelCommandTable.h"
#include "app/commands/KelFrameCommand.h"

namespace {

// Only the drag synchronisation row below uses this; the other rows are plain items.
constexpr KelItemKind kCheck = KelItemKind::Check;

// Each row covers a single id, as none gives a last id. KelMenuCommand derives both string ids
// from the command id: id n has its menu text at 200000 + n and its prompt at n. KelBarCommand
// sets the menu text to 0 and keeps the prompt. The row that deletes a graphics track is written
// out by hand because it has neither string, which no helper offers. Names are compared whole, so
// "edit/block/edit" and "edit/block/edit_graphics" can stand side by side.
const KelCommandInfo kGraphicsView[] = {
    KelMenuCommand(kCmdEditUndo, "edit/undo"),
    KelMenuCommand(kCmdEditRedo, "edit/redo"),
    KelMenuCommand(kCmdEditCut, "edit/cut"),
    KelMenuCommand(kCmdEditCopy, "edit/copy"),
    KelMenuCommand(kCmdEditPaste, "edit/paste"),
    KelMenuCommand(kCmdPasteSpecial, "edit/paste_special"),
    KelMenuCommand(kCmdPasteText, "edit/paste_text"),
    KelMenuCommand(kCmdEditDelete, "edit/delete"),
    KelMenuCommand(kCmdEditSelectAll, "edit/select_all"),
    KelMenuCommand(kCmdGraphicsTrackInfo, "edit/graphics_track/information"),
    {kCmdDeleteGraphicsTrack, "edit/graphics_track/delete", 0, 0},
    KelMenuCommand(kCmdCreateBlock, "edit/block/create"),
    KelMenuCommand(kCmdEditBlock, "edit/block/edit"),
    KelBarCommand(kCmdEditGraphicsBlock, "edit/block/edit_graphics"),
    KelMenuCommand(kCmdChangeBlockName, "edit/block/name"),
    KelMenuCommand(kCmdDeleteBlock, "edit/block/delete"),
    KelMenuCommand(kCmdMergeBlocks, "edit/block/merge"),
    KelMenuCommand(kCmdSplitBlock, "edit/block/split"),
    KelMenuCommand(kCmdBackdropAdd, "edit/backdrop/add"),
    KelMenuCommand(kCmdBackdropModify, "edit/backdrop/modify"),
    KelMenuCommand(kCmdBackdropDelete, "edit/backdrop/delete"),
    KelMenuCommand(kCmdNewText, "edit/new/text"),
    KelMenuCommand(kCmdNewTextBlock, "edit/new/text_block"),
    KelMenuCommand(kCmdNewBitmapText, "edit/new/bitmap_text"),
    KelMenuCommand(kCmdNewImage, "edit/new/image"),
    KelMenuCommand(kCmdNewImageTile, "edit/new/image_tile"),
    KelMenuCommand(kCmdNewBitmap, "edit/new/bitmap"),
    KelMenuCommand(kCmdNewBitmapTile, "edit/new/bitmap_tile"),
    KelMenuCommand(kCmdNewRectangle, "edit/new/rectangle"),
    KelMenuCommand(kCmdEventAttribute, "edit/event/attribute"),
    KelMenuCommand(kCmdModifyMoveSequence, "edit/move_sequence/modify"),
    KelMenuCommand(kCmdSyncWithDrag, "edit/move_sequence/synchronize", kCheck),
    KelMenuCommand(kCmdSplitText, "edit/event/split_text"),
    KelMenuCommand(kCmdMergeText, "edit/event/merge_text"),
    KelBarCommand(kCmdDeleteEvent, "edit/event/delete"),
    KelMenuCommand(kCmdSaveEvtFile, "edit/event_save/evt"),
    KelMenuCommand(kCmdSaveCsvFile, "edit/event_save/csv"),
    KelMenuCommand(kCmdSaveCsvOfKinds, "edit/event_save/csv_of_kinds"),
    KelMenuCommand(kCmdLoadEvtFile, "edit/event_load/evt"),
    KelMenuCommand(kCmdLoadCsvFile, "edit/event_load/csv"),
    KelMenuCommand(kCmdLoadCsvNewBlocks, "edit/event_load/csv_new_blocks"),
    KelMenuCommand(kCmdAlignLeft, "edit/align/left"),
    KelMenuCommand(kCmdAlignCenter, "edit/align/center"),
    KelMenuCommand(kCmdAlignRight, "edit/align/right"),
    KelMenuCommand(kCmdAutoLayout, "edit/align/auto_layout"),
};

// The XV and audio events belong to the score page.
const KelCommandInfo kNotBuilt[] = {
    KelMenuCommand(kCmdNewXv, "edit/new/xv"),
    KelMenuCommand(kCmdNewAudio, "edit/new/audio"),
};

} // namespace

// KelMainFrameCommands calls this second, after the file group. An id or name already in the table
// makes Add throw std::logic_error, so a new row must be unique across all groups and not just in
// this file.
void KelRegisterEditCommands(KelCommandTable& table)
{
    // Only the row data is handed over; no row names a rule or work of its own here.
    KelAddViewCommands(table, kGraphicsView);
    // These become KelPendingCommand rows. The router finds them by id, shows them grey and, if a
    // command event still arrives, skips it without calling Run. To build one, take its row out of
    // this array before registering it elsewhere, or the second Add throws.
    table.AddPending(kNotBuilt);
}
