// The graphics track view's commands: the snapshot their rules read (the clipboard's facts once per
// change of the clipboard, the rest once per pass of the update handlers), the dispatch to the pane's
// operations, and the commands the view carries out itself: undo and redo, paste and Paste With
// Appointed Form, deleting the graphics track, a new block, the backdrop colours, the CSV export of
// chosen kinds and the track information.
#include "views/graphics/KelGraphicsTrackView.h"

#include "app/base/KelMessageBox.h"
#include "app/commands/KelCommandIds.h"
#include "core/KelAccessGuard.h"
#include "core/KelColor.h"
#include "core/KelDataRoot.h"
#include "core/KelModelClipboard.h"
#include "core/KelModelRegistry.h"
#include "core/KelTrack.h"
#include "core/KelUndoScope.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEditSink.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"
#include "resources/strings/KelMessages.h"
#include "views/graphics/KelClipboardWatch.h"
#include "views/graphics/pane/KelGraphicsViewServices.h"
#include "views/graphics/pane/KelPaneScopes.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::uint32_t kMsgMemory = 25028;
constexpr std::uint32_t kMsgDeleteBackdrop = 40300;
constexpr std::uint32_t kGraphicsTrackType = 0x40000;
constexpr int kUndoContext = 1;

// Puts the first 12 bytes together as three words, lowest byte first, whatever the machine's own
// byte order: the bytes 01 02 00 00 give 0x0201, that is 513. Shorter data give no header at all.
std::optional<std::array<std::uint32_t, 3>> HeaderOf(const std::vector<std::uint8_t>& data)
{
    if (data.size() < 12)
        return std::nullopt;
    std::array<std::uint32_t, 3> header{};
    for (std::size_t word = 0; word < 3; ++word) {
        for (std::size_t i = 0; i < 4; ++i)
            header[word] |= static_cast<std::uint32_t>(data[word * 4 + i]) << (8 * i);
    }
    return header;
}

// Sets one bit for each dialog the services can show. GatherCommandState stores the mask, so the
// enabling rules read bits and need not look at the services themselves.
std::uint32_t DialogsOffered(const KelGraphicsViewServices& s)
{
    std::uint32_t dialogs = 0;
    if (s.choosePasteForm)
        dialogs |= kKelDialogPasteForm;
    if (s.chooseEventKinds)
        dialogs |= kKelDialogEventKinds;
    if (s.askBlockName)
        dialogs |= kKelDialogBlockName;
    if (s.splitBlock)
        dialogs |= kKelDialogBlockSplit;
    if (s.mergeBlocks)
        dialogs |= kKelDialogBlockMerge;
    // This bit stands for two functions, and one without the other leaves it clear.
    if (s.chooseLayoutStyle && s.loadLayoutStyle)
        dialogs |= kKelDialogLayoutStyle;
    return dialogs;
}

// Without an edit sink the request is dropped silently.
void PostLimitsCheck()
{
    if (KelGraphicsEditSink* sink = KelGetGraphicsEditSink())
        sink->PostLimitsCheck();
}

} // namespace

// ---- the snapshot ----

const KelGraphicsTrackView::ClipboardFacts& KelGraphicsTrackView::GetClipboardFacts() const
{
    // The facts hold as long as the sum of both counts is the one they were read under. With 3 and
    // 5 the sum is 8; a step of either makes it 9 and the next call reads the clipboard again.
    const unsigned long changes = m_clipboardChanges + KelClipboardChangeCount();
    if (m_clipboard.changes == changes)
        return m_clipboard;
    // Everything is wiped before reading, so a read that fails leaves an empty header and not the
    // one of the former contents. The count is stored before the clipboard is looked for, so
    // finding none is remembered as well.
    m_clipboard = ClipboardFacts{};
    m_clipboard.changes = changes;
    // The root is used unchecked here; GatherCommandState comes this way only after its own test
    // for null.
    const KelModelClipboard* clipboard = KelRegistryOf(m_root).GetClipboard();
    if (!clipboard)
        return m_clipboard;
    m_clipboard.formats = clipboard->GetAvailableFormats();
    // The event data stay in the facts because the paste test in GatherCommandState needs them
    // whole. Of the blocks below only the header is kept.
    if (m_clipboard.formats & KelModelClipboard::kEvent) {
        if (clipboard->ReadEventData(m_clipboard.eventData))
            m_clipboard.eventHeader = HeaderOf(m_clipboard.eventData);
    }
    if (m_clipboard.formats & KelModelClipboard::kBlock) {
        std::vector<std::uint8_t> blocks;
        if (clipboard->ReadBlockData(blocks))
            m_clipboard.blockHeader = HeaderOf(blocks);
    }
    return m_clipboard;
}

// Builds the state afresh on each call. Without a pane or a root it carries only the sink windows,
// the dialogs and the drag mode, and the other fields keep their defaults.
KelGraphicsCommandState KelGraphicsTrackView::GatherCommandState() const
{
    KelGraphicsCommandState s;
    const KelGraphicsViewServices& services = KelGetGraphicsViewServices();
    s.sinkWindows = services.sinkWindows;
    s.dialogs = DialogsOffered(services);
    s.dragMode = m_neighbours->GetDragModeMoveInfo();
    if (!m_pane || !m_root)
        return s;
    m_pane->GatherCommandState(s, m_currentTime);
    // This refers to m_clipboard itself, so what is written to m_clipboard further down shows
    // through it.
    const ClipboardFacts& clip = GetClipboardFacts();
    s.formats = clip.formats;
    s.eventHeader = clip.eventHeader;
    s.blockHeader = clip.blockHeader;
    // Whether events fit is asked only when the clipboard holds events without blocks and
    // something is selected. Otherwise eventsPasteHere keeps its default.
    if ((s.formats & KelModelClipboard::kEvent) && !(s.formats & KelModelClipboard::kBlock) &&
        s.Selection()) {
        KelBlock* target = m_pane->GetTargetBlock();
        KelTrack* track = m_pane->GetGraphicsTrack();
        // Asked again only when the target, the clipboard or the document changed.
        if (target != clip.pasteTarget || clip.pasteTargetChanges != m_documentChanges) {
            // The answer is stored with the target and the document count it was found for. A
            // change of the clipboard needs no test here, since GetClipboardFacts has then wiped
            // these fields together with the data.
            m_clipboard.pasteTarget = target;
            m_clipboard.pasteTargetChanges = m_documentChanges;
            m_clipboard.pastesHere =
                target && track &&
                KelGraphicsEventOperator(*track, this).CanPasteEvents(*target, clip.eventData);
        }
        s.eventsPasteHere = m_clipboard.pastesHere;
    }
    return s;
}

// Gathers on the first call and hands out the same state until it is reset. The reference must not
// be held across RunViewCommand, which drops the snapshot.
const KelGraphicsCommandState& KelGraphicsTrackView::GetCommandState() const
{
    // The view's idle handler lets the snapshot go after each pass.
    if (!m_commandState)
        m_commandState = GatherCommandState();
    return *m_commandState;
}

bool KelGraphicsTrackView::IsViewCommandEnabled(int commandId) const
{
    return KelGraphicsCommandEnabled(commandId, GetCommandState());
}

bool KelGraphicsTrackView::IsViewCommandChecked(int commandId) const
{
    return KelGraphicsCommandChecked(commandId, GetCommandState());
}

// ---- the dispatch ----

void KelGraphicsTrackView::RunViewCommand(int commandId)
{
    // The cases below use the pane without testing it again, so this test has to stay in front of
    // them.
    if (!m_pane || !KelIsGraphicsCommand(commandId))
        return;
    // A command that arrives when its rule no longer holds (an accelerator) does nothing.
    if (!KelGraphicsCommandSkipsRecheck(commandId) &&
        !KelGraphicsCommandEnabled(commandId, GatherCommandState()))
        return;
    // The recheck gathered a state of its own, since the snapshot may be older than the last
    // change. The snapshot goes before the command starts, so a rule asked while it runs sees the
    // present state.
    m_commandState.reset();
    switch (commandId) {
    case kCmdEditUndo:
        OnEditUndo();
        break;
    case kCmdEditRedo:
        OnEditRedo();
        break;
    case kCmdEditCut:
        m_pane->Cut();
        ClipboardChanged();
        break;
    case kCmdEditCopy:
        m_pane->Copy();
        ClipboardChanged();
        break;
    case kCmdEditPaste:
        OnEditPaste();
        break;
    case kCmdPasteSpecial:
        OnPasteSpecial();
        break;
    case kCmdPasteText:
        m_pane->PasteText();
        break;
    case kCmdEditDelete:
    case kCmdDeleteEvent:
        m_pane->DeleteSelection();
        break;
    case kCmdEditSelectAll:
        m_pane->SelectAll();
        break;
    case kCmdGraphicsTrackInfo:
        OnGraphicsTrackInformation();
        break;
    case kCmdDeleteGraphicsTrack:
        OnDeleteGraphicsTrack();
        break;
    case kCmdCreateBlock:
        OnCreateBlock();
        break;
    case kCmdEditBlock:
    case kCmdEditGraphicsBlock:
        m_pane->EditBlock();
        break;
    case kCmdChangeBlockName:
        m_pane->ChangeBlockName();
        break;
    case kCmdDeleteBlock:
        m_pane->DeleteSelectedBlocks();
        break;
    // The braces end the guard's life with the case. They also let the later labels be reached, as
    // C++ allows no jump past the guard's initialisation within the same scope.
    case kCmdMergeBlocks: {
        KelAccessGuard guard(m_root, this);
        m_pane->MergeBlocks();
        break;
    }
    case kCmdSplitBlock:
        m_pane->SplitBlock();
        break;
    case kCmdBackdropAdd:
        OnBackdropColorAdd();
        break;
    case kCmdBackdropModify:
        OnBackdropColorModify();
        break;
    case kCmdBackdropDelete:
        OnBackdropColorDelete();
        break;
    case kCmdEventAttribute:
        m_pane->EditAttributes(kKelPageDefault);
        break;
    case kCmdModifyMoveSequence:
        m_pane->EditAttributes(kKelPageMove);
        break;
    case kCmdSyncWithDrag:
        // Turns the mode round from its present value, the same one GatherCommandState reads into
        // dragMode.
        m_neighbours->SetDragModeMoveInfo(!m_neighbours->GetDragModeMoveInfo());
        break;
    case kCmdSaveEvtFile:
        m_pane->ExportEvtFile();
        break;
    case kCmdLoadEvtFile:
        m_pane->ImportEvtFile();
        break;
    case kCmdSaveCsvFile:
        m_pane->ExportCsv();
        break;
    case kCmdSaveCsvOfKinds:
        OnCsvFileEventSelect();
        break;
    case kCmdLoadCsvFile:
        m_pane->ImportCsv();
        break;
    case kCmdLoadCsvNewBlocks:
        m_pane->ImportCsvNewBlocks();
        break;
    case kCmdAutoLayout:
        m_pane->AutoLayout();
        break;
    case kCmdAlignCenter:
        // The pane takes the alignment as a number: 0 for the centre, 1 for left, 2 for right.
        m_pane->AlignSelection(0);
        break;
    case kCmdAlignLeft:
        m_pane->AlignSelection(1);
        break;
    case kCmdAlignRight:
        m_pane->AlignSelection(2);
        break;
    case kCmdSplitText:
        m_pane->SplitText();
        break;
    case kCmdMergeText:
        m_pane->MergeText();
        break;
    default:
        // The commands for new events have no case of their own. A type of 0 means the command
        // makes no event, and nothing happens.
        if (const std::uint32_t type = KelNewEventTypeOf(commandId))
            m_pane->NewEvent(type);
        break;
    }
    // Dropped once more, because the command may have changed what the rules read and a state may
    // have been gathered while it ran.
    m_commandState.reset();
}

// ---- the view's own ----

void KelGraphicsTrackView::UndoOrRedo(bool undo)
{
    if (!m_root || !m_pane)
        return;
    // The selection is noted before the loop below clears it on every track. Only the graphics
    // track gets it back afterwards; the other tracks stay unselected.
    const KelTrack* graphics = m_pane->GetGraphicsTrack();
    const bool wasSelected = graphics && graphics->IsSelected();
    // The hints the tracks send count as this view's own.
    for (KelTrack* track : m_root->GetTracks()) {
        KelAccessGuard guard(track, this);
        track->SetSelected(false);
    }
    {
        // The guard lies in a block of its own so that it has ended before the layout is updated.
        KelAccessGuard guard(m_root, this, kUndoContext);
        if (undo)
            m_root->Undo();
        else
            m_root->Redo();
    }
    UpdateLayout();
    m_pane->ClearSelection();
    // Looked up again, because the step may have taken the track away or brought another in its
    // place; the pointer from before must not be used any more. A null track passes through the
    // cast below as null.
    KelTrack* track = m_pane->GetGraphicsTrack();
    if (auto* params = dynamic_cast<KelGraphicsTrack*>(track))
        params->RecountParameterUse();
    m_neighbours->ShowItemStatus(nullptr);
    m_neighbours->RefreshAllBars();
    if (wasSelected && track) {
        KelAccessGuard guard(track, this);
        track->SetSelected(true);
    }
    PostLimitsCheck();
}

void KelGraphicsTrackView::OnEditPaste()
{
    const KelGraphicsCommandState s = GatherCommandState();
    // Either format is enough, but the graphics track must be selected.
    if (s.trackSelected && (s.formats & (KelModelClipboard::kBlock | KelModelClipboard::kEvent)))
        m_pane->Paste();
}

void KelGraphicsTrackView::OnPasteSpecial()
{
    const KelGraphicsCommandState s = GatherCommandState();
    const KelGraphicsViewServices& services = KelGetGraphicsViewServices();
    // The form chooser may be unset, so it is tested before the call. A header of either kind,
    // events or blocks, is enough to go on.
    if (!s.trackSelected || s.busy || !services.choosePasteForm || (!s.eventHeader && !s.blockHeader))
        return;
    const std::vector<std::uint32_t> choices = m_pane->GetPasteSpecialChoices();
    const std::uint32_t chosen = services.choosePasteForm(this, choices);
    // A choice of 0 means no form was chosen, and nothing is pasted.
    if (chosen != 0)
        m_pane->PasteAsChosen(chosen);
}

void KelGraphicsTrackView::OnDeleteGraphicsTrack()
{
    KelTrack* track = m_pane ? m_pane->GetGraphicsTrack() : nullptr;
    if (!track || !track->IsSelected() || !m_root)
        return;
    // Nothing may point into the track while it goes.
    m_pane->ClearItems();
    {
        // The step spans the whole loop, so the removal of several graphics tracks belongs to one
        // step.
        KelUndoScope step(*m_root, kMsgMemory);
        m_neighbours->ShowItemStatus(nullptr);
        // Searches anew after each removal until no track of the type is left, so no pointer to a
        // removed track is carried over. It ends only because RemoveTrack takes the found track
        // out of the root.
        while (KelTrack* graphics = m_root->FindTrackOfType(kGraphicsTrackType)) {
            KelAccessGuard guard(m_root, this);
            m_root->RemoveTrack(graphics, true);
        }
    }
    UpdateLayout();
}

void KelGraphicsTrackView::OnCreateBlock()
{
    KelTrack* track = m_pane ? m_pane->GetGraphicsTrack() : nullptr;
    if (!track || !track->IsSelected())
        return;
    // A time below zero is raised to 0 before the cast; -1 would otherwise become 4294967295.
    KelBlock* block =
        KelGraphicsEventOperator(*track, this)
            .CreateBlockAt(static_cast<std::uint32_t>(std::max<std::int64_t>(0, m_currentTime)));
    // The layout comes first, so that the new block has its place when it is selected and scrolled
    // to. It is updated even when no block was made.
    UpdateLayout();
    if (block) {
        m_pane->SelectBlock(block);
        m_pane->ScrollSelectionIntoView();
    }
}

void KelGraphicsTrackView::OnBackdropColorAdd()
{
    KelTrack* track = m_pane ? m_pane->GetGraphicsTrack() : nullptr;
    KelGraphicsEditSink* sink = KelGetGraphicsEditSink();
    // Adding needs a selected track, the lowest bit of the plane mask and a sink, as the sink
    // shows the colour dialog.
    if (!track || !track->IsSelected() || !m_root || (m_root->GetPlaneMask() & 1u) == 0 || !sink)
        return;
    KelAccessGuard trackGuard(track, this);
    const std::int64_t unit = m_pane->GetTimeUnit();
    // Rounds down to a whole time unit: with a unit of 120 a time of 500 gives 4 * 120 = 480. The
    // unit must not be 0.
    const auto at = static_cast<std::uint32_t>(unit * (std::max<std::int64_t>(0, m_currentTime) / unit));
    KelGraphicsEventOperator op(*track, this);
    // Goes into the dialog as the colour in force at that time and comes back as the chosen one,
    // packed into one byte.
    std::uint8_t rgb = ColorToRgb332(op.GetBackdropColorAt(at).GetValue());
    if (!sink->ChooseBackdropColor(this, rgb))
        return;
    // The pointer owns the entry until the track has taken it, so every way out before that frees
    // it.
    auto entry = std::make_unique<KelBackdropColorEvent>(KelColor(Rgb332ToColor(rgb)));
    {
        // This guard must end before the entry is handed to the track or freed.
        KelAccessGuard entryGuard(entry.get(), this);
        entry->MoveTo(at, true);
        entry->ApplyPlaneMask(m_root->GetPlaneMask());
    }
    {
        // Removing the old entry and inserting the new one share this step. The time is compared
        // because the entry found need not start exactly at this time.
        KelUndoScope step(*m_root, kMsgMemory);
        // An entry at the same time makes way for the new one.
        if (KelBackdropColorEvent* old = op.FindBackdropColor(at); old && old->GetTime() == at)
            op.DeleteBackdropColor(old);
        // Ownership is given up only when the insertion succeeded; otherwise the entry is freed at
        // the end of the method.
        if (op.InsertTrackItem(entry.get(), true))
            entry.release();
    }
    UpdateLayout();
}

void KelGraphicsTrackView::OnBackdropColorModify()
{
    KelTrack* track = m_pane ? m_pane->GetGraphicsTrack() : nullptr;
    if (!track || !m_root)
        return;
    KelGraphicsEventOperator op(*track, this);
    const std::int64_t unit = m_pane->GetTimeUnit();
    const auto now = static_cast<std::uint32_t>(std::max<std::int64_t>(0, m_currentTime));
    const auto at = static_cast<std::uint32_t>(unit * (now / unit));
    // The plane mask stops the command only when an entry lies at the rounded time. The operator
    // below gets the time unrounded.
    if (op.FindBackdropColorAt(at) && (m_root->GetPlaneMask() & 1u) == 0)
        return;
    if (op.ModifyBackdropColor(this, now))
        UpdateLayout();
}

void KelGraphicsTrackView::OnBackdropColorDelete()
{
    KelTrack* track = m_pane ? m_pane->GetGraphicsTrack() : nullptr;
    if (!track || !track->IsSelected() || !m_root)
        return;
    KelAccessGuard trackGuard(track, this);
    KelGraphicsEventOperator op(*track, this);
    const std::int64_t unit = m_pane->GetTimeUnit();
    const auto at = static_cast<std::uint32_t>(unit * (std::max<std::int64_t>(0, m_currentTime) / unit));
    KelBackdropColorEvent* entry = op.FindBackdropColorAt(at);
    if (!entry || (m_root->GetPlaneMask() & 1u) == 0)
        return;
    // Declared outside the block so that the answer outlives the busy hold, which covers the entry
    // only while the question is open.
    int answer = kKelAnswerCancel;
    {
        KelBusyHold busy(entry);
        answer = KelMessageBoxId(kMsgDeleteBackdrop, KelMsgIcon::Question, KelMsgButtons::OkCancel);
    }
    if (answer != kKelAnswerOk)
        return;
    try {
        // Declared before the entry's guard and therefore destroyed after it: the guard lets go
        // while the step still keeps the entry alive.
        KelUndoScope step(*m_root, kMsgMemory);
        // The step keeps the removed entry, so the guard may give its link back after the removal.
        KelAccessGuard entryGuard(entry, this);
        op.DeleteBackdropColor(entry);
        UpdateLayout();
    } catch (const std::bad_alloc&) {
        // By now the guard and the step have been unwound, so the layout is built from what they
        // left. Other exceptions pass on to the caller.
        UpdateLayout();
    }
}

void KelGraphicsTrackView::OnCsvFileEventSelect()
{
    const KelGraphicsViewServices& services = KelGetGraphicsViewServices();
    if (!m_pane || !services.chooseEventKinds)
        return;
    std::map<std::uint32_t, int> chosen;
    // The dialog gets the mask of kinds to offer and fills the map; a false answer exports
    // nothing.
    if (services.chooseEventKinds(this, m_pane->GetCsvKindMask(), chosen))
        m_pane->ExportCsvOfKinds(chosen);
}

void KelGraphicsTrackView::OnGraphicsTrackInformation()
{
    // The cast gives null for a missing track and for one of another type, so one test covers
    // both.
    auto* track = m_pane ? dynamic_cast<KelGraphicsTrack*>(m_pane->GetGraphicsTrack()) : nullptr;
    if (!track || !track->IsSelected())
        return;
    {
        KelAccessGuard guard(track, this);
        track->EditProperties();
    }
    UpdateLayout();
}

void KelGraphicsTrackView::RepaintNow()
{
    // Refresh only marks the window as needing paint; Update then paints it at once instead of
    // waiting for the event loop.
    Refresh();
    Update();
}

void KelGraphicsTrackView::RemoveTimeMark(std::uint32_t time)
{
    if (m_ruler)
        m_ruler->RemoveMark(time);
}
