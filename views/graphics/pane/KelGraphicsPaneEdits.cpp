// The pane's editing commands: renaming and deleting blocks, deleting the selection, cut, the attribute
// paste, new events through their sheets, the event file and CSV imports, the CSV export of chosen
// kinds, text split and merge, alignment, and the double clicks that open an event's sheet or a block's
// editor. Each ends by laying the view out again and telling the frame what changed.
#include "views/graphics/pane/KelGraphicsPaneBase.h"

#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelModelClipboard.h"
#include "core/KelModelRegistry.h"
#include "core/KelTrack.h"
#include "core/KelUndoScope.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEvent.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsEditSink.h"
#include "graphics/KelGraphicsEventEditor.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "resources/strings/KelMessages.h"
#include "views/graphics/pane/KelGraphicsPaneHost.h"
#include "views/graphics/pane/KelGraphicsViewServices.h"
#include "views/graphics/pane/KelPaneCommandConstants.h"
#include "views/graphics/pane/KelPaneScopes.h"

#include <new>

namespace {

// Does nothing when no edit sink is registered, so callers need no check of their own.
void PostLimitsCheck()
{
    if (KelGraphicsEditSink* sink = KelGetGraphicsEditSink())
        sink->PostLimitsCheck();
}

} // namespace

// Layout comes first and the repaint last, so what is drawn and what the status shows belong to
// the changed document. Without a view only the status is updated.
void KelGraphicsPaneBase::RefreshAndRepaint()
{
    if (m_view)
        m_view->RefreshLayout();
    UpdateSelectionStatus();
    if (m_view)
        m_view->RepaintNow();
}

// Common end of a block deletion. The edit target is set after the layout has dropped what was
// deleted, and it may be null: DeleteSelectedBlocks passes null because its blocks are gone.
void KelGraphicsPaneBase::FinishDeletion(KelBlock* pageTarget)
{
    if (m_view) {
        m_view->RefreshLayout();
        m_view->SetEditTarget(pageTarget);
    }
    UpdateBlockStatus();
    PostLimitsCheck();
}

// Asks for a name once per selected block. When only events are selected, the block of the first
// one stands in, so the command also works from an event.
void KelGraphicsPaneBase::ChangeBlockName()
{
    KelGraphicsViewServices& services = KelGetGraphicsViewServices();
    if (!services.askBlockName || !m_root)
        return;
    std::vector<KelBlock*> blocks = GetSelectedBlocks();
    if (blocks.empty()) {
        if (const KelEventItem* item = GetFirstSelectedEventItem(kKelPaneAllGraphicsKinds))
            blocks.push_back(&item->GetRow().GetBlock());
    }
    for (KelBlock* block : blocks) {
        std::string name = block->GetName();
        // A dialog that returns false skips this block only; the loop goes on to the next.
        if (!services.askBlockName(m_view ? m_view->GetDialogParent() : nullptr, name))
            continue;
        // Each rename opens its own undo step, so renaming three blocks takes three undos. The
        // step is opened before SetName, so a failure there leaves the name untouched.
        try {
            KelAccessGuard guard(block, this);
            KelUndoScope step(*m_root, kKelPaneMsgMemory);
            block->SetName(name);
        } catch (const std::bad_alloc&) {
            // The step could not be opened: this block keeps its name, the next is asked.
        }
        if (const KelBlockRow* row = FindBlockRow(block))
            InvalidateBlockRow(*row, true);
        UpdateBlockStatus();
    }
}

// Selection mode 1 deletes events, mode 2 deletes whole blocks, and other modes delete nothing.
// All of them reach the common end, which refreshes the layout, syncs the rows and then picks the
// edit target.
void KelGraphicsPaneBase::DeleteSelection()
{
    KelBlock* pageTarget = nullptr;
    switch (GetSelectionMode()) {
    case 1: {
        // The events are gathered before any is deleted, so the walk over m_items never meets an
        // event that has already gone.
        std::vector<KelEvent*> events;
        KelForEach(m_items, [&](const KelEventItem& item) {
            if (item.IsSelected())
                events.push_back(&item.GetEvent());
        });
        if (!m_root)
            break;
        try {
            KelUndoScope step(*m_root, kKelPaneMsgMemory);
            // Must run inside the open step and before the first DeleteEvent, while the blocks
            // still hold their events.
            RecordSelectedBlocks();
            for (KelEvent* event : events) {
                // An event an editor holds stays.
                if (event->GetBusyCount() != 0)
                    continue;
                KelBlock* block = event->GetParent();
                KelAccessGuard guard(block, this);
                block->DeleteEvent(event, true);
            }
        } catch (const std::bad_alloc&) {
            // Nothing was deleted; the view still follows.
        }
        // No item may point at a deleted event while the rows' selection is synced.
        Rebuild();
        break;
    }
    case 2:
        DeleteBlocksOfRows();
        break;
    default:
        break;
    }
    if (m_view)
        m_view->RefreshLayout();
    // The sync comes before the lookup below, because the first selected row decides the new edit
    // target. With no selected row the target stays null.
    SyncRowSelection();
    if (const KelBlockRow* row = GetFirstSelectedBlockRow())
        pageTarget = &row->GetBlock();
    if (m_view)
        m_view->SetEditTarget(pageTarget);
    UpdateBlockStatus();
    PostLimitsCheck();
}

// Leaves items and document alone when there is no track or root. Otherwise one undo step covers
// all the blocks, so a single undo brings them back together. Callers must refresh the view
// themselves, as the items are cleared here.
void KelGraphicsPaneBase::DeleteBlocksOfRows()
{
    KelTrack* track = GetGraphicsTrack();
    if (!track || !m_root)
        return;
    // Taken before ClearItems, since the block pointers are still needed once the rows are gone.
    const std::vector<KelBlock*> blocks = GetSelectedBlocks();
    // The rows go with their blocks.
    ClearItems();
    try {
        KelUndoScope step(*m_root, kKelPaneMsgMemory);
        for (KelBlock* block : blocks) {
            KelAccessGuard guard(track, this);
            track->DeleteEntryByPointer(block, true);
        }
    } catch (const std::bad_alloc&) {
        // Nothing was deleted; the view still follows.
    }
}

// Also serves NewEventAt, which uses it to take back a block it has just selected.
void KelGraphicsPaneBase::DeleteSelectedBlocks()
{
    DeleteBlocksOfRows();
    FinishDeletion(nullptr);
}

// Deletes only after the copy has succeeded; on false the selection is still in the document.
bool KelGraphicsPaneBase::Cut()
{
    if (!CopySelection())
        return false;
    DeleteSelection();
    return true;
}

// Runs only if the clipboard offers the event format. The selection mode then decides whether
// events or blocks receive the attributes.
void KelGraphicsPaneBase::PasteAttributesToSelection()
{
    KelModelClipboard* clipboard = KelRegistryOf(m_root).GetClipboard();
    if (!clipboard || !(clipboard->GetAvailableFormats() & KelModelClipboard::kEvent))
        return;
    const int mode = GetSelectionMode();
    if (mode == 1)
        PasteAttributesToEvents();
    else if (mode == 2)
        PasteAttributesToBlocks();
    if (m_view)
        m_view->RefreshLayout();
}

// Lets the user make an event in the target block through its sheet. The editor returns null when
// no event came of it; the view is refreshed all the same, but nothing is scrolled to.
void KelGraphicsPaneBase::NewEvent(std::uint32_t type)
{
    KelBlock* block = GetTargetBlock();
    if (!block)
        return;
    KelEvent* created = nullptr;
    {
        KelGraphicsEventEditor editor(block);
        KelAccessGuard guard(&editor, this);
        {
            // The hold covers just the dialog and ends before FlushHook, while the editor and its
            // guard live on until the hook is flushed.
            KelBusyHold hold(block);
            created = editor.NewEvent(type, m_view ? m_view->GetDialogParent() : nullptr);
        }
        editor.FlushHook();
    }
    if (m_view)
        m_view->RefreshLayout();
    UpdateSelectionStatus();
    if (const KelEventItem* item = created ? FindEventItem(created) : nullptr)
        ScrollEventItemIntoView(*item);
    RefreshSelectedRows();
    if (m_view)
        m_view->RepaintNow();
}

// Makes an event at an absolute time, in a block found or created there. There are three outcomes:
// an event was made and the time mark goes; none was made and a block created for it is deleted
// again; none was made in an older block and only the selection is cleared. m_blockCreated is
// reset on each way out, so it cannot affect the next call.
void KelGraphicsPaneBase::NewEventAt(std::uint32_t type, std::uint32_t time)
{
    KelBlock* block = FindOrCreateBlockAt(time);
    if (!block) {
        m_blockCreated = false;
        return;
    }
    // A new block needs its row before it can be selected.
    if (!FindBlockRow(block))
        Rebuild();
    // The cleanup below depends on this selection: DeleteSelectedBlocks removes whatever is
    // selected.
    SelectBlock(block);
    KelEvent* created = nullptr;
    {
        KelGraphicsEventEditor editor(block);
        KelAccessGuard guard(&editor, this);
        {
            KelBusyHold hold(block);
            // The editor takes a time relative to the block. With a start of 5000, time 5400 gives
            // 400; a time at or before the start gives 0, because the unsigned subtraction would
            // otherwise wrap to a huge value.
            const std::uint32_t start = block->GetStartTime();
            created = editor.AddEventOfType(type, m_view ? m_view->GetDialogParent() : nullptr,
                                            time > start ? time - start : 0);
        }
        editor.FlushHook();
    }
    if (created) {
        if (m_view)
            m_view->RemoveTimeMark(time);
    } else if (m_blockCreated) {
        DeleteSelectedBlocks();
    } else {
        ClearSelection();
    }
    m_blockCreated = false;
    if (m_view)
        m_view->RefreshLayout();
    UpdateSelectionStatus();
    if (const KelEventItem* item = created ? FindEventItem(created) : nullptr)
        ScrollEventItemIntoView(*item);
    if (m_view)
        m_view->RepaintNow();
}

// True means that a target block was there for the import, not that events were read: the editor's
// outcome is not passed on.
bool KelGraphicsPaneBase::ImportEvtFile()
{
    KelBlock* block = GetTargetBlock();
    if (!block)
        return false;
    {
        KelGraphicsEventEditor editor(block);
        KelAccessGuard guard(&editor, this);
        {
            KelBusyHold hold(block);
            editor.ImportEvtFile(m_view ? m_view->GetDialogParent() : nullptr);
        }
        editor.FlushHook();
    }
    RefreshAndRepaint();
    return true;
}

// Needs both a target block and the graphics track. As with ImportEvtFile, true says that the
// import was started.
bool KelGraphicsPaneBase::ImportCsv()
{
    KelBlock* block = GetTargetBlock();
    KelTrack* track = GetGraphicsTrack();
    if (!block || !track)
        return false;
    {
        KelGraphicsEventOperator op(*track, this);
        KelBusyHold hold(block);
        op.ImportEventCsv(m_view ? m_view->GetDialogParent() : nullptr, *block);
    }
    RefreshAndRepaint();
    return true;
}

// Needs no target block, only the track, so it also works with nothing selected.
bool KelGraphicsPaneBase::ImportCsvNewBlocks()
{
    KelTrack* track = GetGraphicsTrack();
    if (!track)
        return false;
    KelGraphicsEventOperator(*track, this)
        .ImportEventCsvNewBlocks(m_view ? m_view->GetDialogParent() : nullptr);
    RefreshAndRepaint();
    return true;
}

// Considers every event item of the pane, selected or not. A kind mapped to 0 counts as switched
// off, just like one absent from the map.
bool KelGraphicsPaneBase::ExportCsvOfKinds(const std::map<std::uint32_t, int>& kinds)
{
    std::vector<KelEvent*> events;
    KelForEach(m_items, [&](const KelEventItem& item) {
        // Only the low 16 bits of the kind are looked up, so 0x20010 is found under 0x10.
        const auto found = kinds.find(item.GetEvent().GetKind() & 0xFFFF);
        if (found != kinds.end() && found->second != 0)
            events.push_back(&item.GetEvent());
    });
    if (events.empty()) {
        KelMessageBoxId(kKelPaneMsgNoSelectedEvent, KelMsgIcon::Error);
        return false;
    }
    if (KelTrack* track = GetGraphicsTrack())
        KelGraphicsEventOperator(*track, this)
            .ExportEventCsv(m_view ? m_view->GetDialogParent() : nullptr, events);
    return true;
}

void KelGraphicsPaneBase::SplitText()
{
    EditTextOfBlock(true);
}

void KelGraphicsPaneBase::MergeText()
{
    EditTextOfBlock(false);
}

// Shared by split and merge, and works on the first matching selected event. FinishBlockChange
// runs only when the accessor returns true, so a refused edit leaves the view as it is.
void KelGraphicsPaneBase::EditTextOfBlock(bool split)
{
    const KelEventItem* item = GetFirstSelectedEventItem(2);
    if (!item)
        return;
    KelEvent& event = item->GetEvent();
    KelBlock* block = &item->GetRow().GetBlock();
    KelEventGroupAccessor group(*block, this);
    KelWindowRef parent = m_view ? m_view->GetDialogParent() : nullptr;
    if (split ? group.SplitText(parent, event) : group.MergeText(parent, event))
        FinishBlockChange(block);
}

// The first selected event is handed over as the one to align by, and its block is the one worked
// on.
void KelGraphicsPaneBase::AlignSelection(int mode)
{
    const KelEventItem* item = GetFirstSelectedEventItem(kKelPaneAllGraphicsKinds);
    if (!item)
        return;
    KelEventGroupAccessor(item->GetRow().GetBlock(), this).Align(mode, item->GetEvent());
    FinishBlockChange(nullptr);
}

// Ignores points without an event and events whose second flag is off, which KelEventItem::IsShown
// treats as not shown.
void KelGraphicsPaneBase::EditEventAt(int x, int y)
{
    const KelEventItem* item = GetEventItemAt(x, y);
    if (!item || !item->GetEvent().GetSecondFlag())
        return;
    KelEvent* event = &item->GetEvent();
    KelBlock* block = &item->GetRow().GetBlock();
    {
        // Locals are destroyed in reverse order, so the editor goes while the block and the event
        // are still guarded. All of them are gone before the repaint.
        KelAccessGuard blockGuard(block, this);
        KelAccessGuard eventGuard(event, this);
        KelGraphicsEventEditor editor(block);
        KelAccessGuard editorGuard(&editor, this);
        {
            KelBusyHold hold(block);
            editor.EditEvent(event, m_view ? m_view->GetDialogParent() : nullptr, -1);
        }
        editor.FlushHook();
    }
    RefreshAndRepaint();
}

// The row is used only to find the block; the guard ends before the layout is refreshed.
void KelGraphicsPaneBase::OpenBlockAt(int x, int y)
{
    const KelBlockRow* row = GetBlockRowAt(x, y);
    if (!row || !m_root)
        return;
    KelBlock* block = &row->GetBlock();
    {
        KelAccessGuard guard(block, this);
        block->OpenEditor(m_root->GetDocument());
    }
    RefreshAndRepaint();
}
