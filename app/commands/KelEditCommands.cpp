// The Edit menu and the editing buttons of the bars. The active view answers these before the frame
// does; the rows here are what the frame answers when no view does.
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelCommandTable.h"

namespace {

const KelCommandInfo kNotBuilt[] = {
    KelMenuCommand(kCmdEditUndo, "edit/undo"),
    KelMenuCommand(kCmdEditRedo, "edit/redo"),
    KelMenuCommand(kCmdEditCut, "edit/cut"),
    KelMenuCommand(kCmdEditCopy, "edit/copy"),
    KelMenuCommand(kCmdEditPaste, "edit/paste"),
    KelMenuCommand(kCmdEditDelete, "edit/delete"),
    KelMenuCommand(kCmdEditSelectAll, "edit/select_all"),
    KelMenuCommand(kCmdCreateBlock, "edit/block/create"),
    KelMenuCommand(kCmdDeleteBlock, "edit/block/delete"),
    KelMenuCommand(kCmdNewText, "edit/new/text"),
    KelMenuCommand(kCmdNewTextBlock, "edit/new/text_block"),
    KelMenuCommand(kCmdNewBitmapText, "edit/new/bitmap_text"),
    KelMenuCommand(kCmdNewImage, "edit/new/image"),
    KelMenuCommand(kCmdNewImageTile, "edit/new/image_tile"),
    KelMenuCommand(kCmdNewBitmap, "edit/new/bitmap"),
    KelMenuCommand(kCmdNewBitmapTile, "edit/new/bitmap_tile"),
    KelMenuCommand(kCmdNewRectangle, "edit/new/rectangle"),
    KelMenuCommand(kCmdNewXv, "edit/new/xv"),
    KelMenuCommand(kCmdNewAudio, "edit/new/audio"),
    KelMenuCommand(kCmdEventAttribute, "edit/event/attribute"),
    KelMenuCommand(kCmdSplitText, "edit/event/split_text"),
    KelMenuCommand(kCmdMergeText, "edit/event/merge_text"),
    KelBarCommand(kCmdDeleteEvent, "edit/event/delete"),
    KelMenuCommand(kCmdAlignLeft, "edit/align/left"),
    KelMenuCommand(kCmdAlignCenter, "edit/align/center"),
    KelMenuCommand(kCmdAlignRight, "edit/align/right"),
    KelMenuCommand(kCmdAutoLayout, "edit/align/auto_layout"),
};

} // namespace

void KelRegisterEditCommands(KelCommandTable& table)
{
    table.AddPending(kNotBuilt);
}
