// The pane's clipboard, file and layout commands: copy and the pastes, the attribute pastes, the event
// file and CSV exports, the auto layout, the block's editor, the block split and merge dialogs and the
// attribute sheets, each on the pane's selection; and the snapshot the view's command rules read.
#include "views/graphics/pane/KelGraphicsPaneBase.h"

#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelModelClipboard.h"
#include "core/KelModelRegistry.h"
#include "core/KelTextString.h"
#include "core/KelTrack.h"
#include "core/KelUndoScope.h"
#include "core/font/KelGlyphRenderer.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelEvent.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsEventEditor.h"
#include "graphics/KelGraphicsEventObject.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "resources/strings/KelMessages.h"
#include "views/graphics/pane/KelGraphicsCommandRules.h"
#include "views/graphics/pane/KelGraphicsPaneHost.h"
#include "views/graphics/pane/KelGraphicsViewServices.h"
#include "views/graphics/pane/KelPaneCommandConstants.h"
#include "views/graphics/pane/KelPaneScopes.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

// These ids travel from GetPasteSpecialChoices to PasteAsChosen, which folds the six into three
// commands. An id offered by the first but unknown to the second falls into its default case and
// does nothing, so the two must change together.
constexpr std::uint32_t kChoicePasteColor = 9005;
constexpr std::uint32_t kChoicePasteWithObjects = 9006;
constexpr std::uint32_t kChoicePasteEvents = 9007;
constexpr std::uint32_t kChoicePasteBlockWithObjects = 9008;
constexpr std::uint32_t kChoicePasteBlocks = 9009;
constexpr std::uint32_t kChoicePasteColorToBlock = 9010;

const char* const kLayoutSection = "Auto layout";

// The result can be null, and so each caller tests it before use.
KelModelClipboard* ClipboardOf(const KelDataRoot* root)
{
    return KelRegistryOf(root).GetClipboard();
}

// Reads the first twelve bytes as three little-endian words, byte by byte, so neither the host's
// byte order nor the buffer's alignment matters. What each word holds differs between event data
// and block data; GetPasteSpecialChoices picks the words by format.
bool ReadHeader(const std::vector<std::uint8_t>& data, std::array<std::uint32_t, 3>& header)
{
    // On short data the header is left untouched, so the caller must go by the result and not by
    // the words.
    if (data.size() < 12)
        return false;
    for (std::size_t word = 0; word < 3; ++word) {
        std::uint32_t value = 0;
        // The byte at offset i is shifted by 8 * i bits: bytes 01 02 00 00 give 1 + (2 << 8) =
        // 513.
        for (std::size_t i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(data[word * 4 + i]) << (8 * i);
        header[word] = value;
    }
    return true;
}

// Goes by the event's class and not by its kind bits: an event that is no text source gives null.
// The string stays the property of the event, so the pointer must not be kept across a change to
// it.
const std::string* TextOf(const KelEvent& event)
{
    const auto* text = dynamic_cast<const KelTextEventSource*>(&event);
    return text ? &text->GetTextString() : nullptr;
}

} // namespace

// ---- the command rules' snapshot ----

void KelGraphicsPaneBase::GatherCommandState(KelGraphicsCommandState& s, std::int64_t currentTime) const
{
    // Counters and kind masks below are added to what the snapshot already holds, so the caller
    // must pass a fresh one. Nothing in the pane or the document is changed here.
    KelTrack* track = GetGraphicsTrack();
    if (m_root) {
        s.undo = m_root->HasGroups(1);
        s.redo = m_root->HasGroups(2);
        s.plane0 = (m_root->GetPlaneMask() & 1u) != 0;
    }
    s.track = track != nullptr;
    s.trackSelected = track && track->IsSelected();
    const std::int64_t unit = GetTimeUnit();
    const std::int64_t offset = GetContentsOffset();
    // A negative view time counts as 0; the time is later cast to unsigned, where it would turn
    // into a huge value.
    const std::int64_t now = std::max<std::int64_t>(0, currentTime);
    // Compares in whole time units by rounding both sides down; the division is sound because
    // GetTimeUnit gives at least 1. With unit 40, offset 80, now 1010 and d 3000 the sum 4090
    // becomes 40 * 102 = 4080, and that is held against the limit rounded the same way.
    const auto fits = [&](std::int64_t d) {
        return unit * (kKelPaneTimeLimit / unit) >= unit * ((now + offset + d) / unit);
    };
    s.limit0 = fits(0);
    // Asks for 3000 ms of room beyond the current time, the least length FitBlockToEvents leaves a
    // block with.
    s.limit3000 = fits(3000);
    if (track) {
        // The lookup uses the start of the unit the time lies in: with unit 40, time 1010 is
        // looked up as 1000. The contents' offset plays no part here, unlike in the limit checks.
        const std::int64_t rounded = unit * (now / unit);
        s.backdropBefore =
            KelGraphicsEventOperator(*track, this).FindBackdropColorAt(static_cast<std::uint32_t>(rounded)) !=
            nullptr;
    }
    s.busy = IsAnyObjectBusy();
    s.blockRows = GetBlockRowCount();
    s.eventItems = GetEventItemCount();
    // Without a root the mask is 0, so no kind can count as shown below.
    const std::uint32_t planes = m_root ? m_root->GetPlaneMask() : 0;
    const KelEventItem* firstText = nullptr;
    KelForEach(m_items, [&](const KelEventItem& item) {
        if (!item.IsSelected())
            return;
        ++s.selectedItems;
        // Only the low 16 bits of the kind are gathered for selected items, while the whole-block
        // masks further down take the kind unmasked.
        s.selectedKinds |= item.GetEvent().GetKind() & 0xFFFF;
        // Keeps the first match in item order. This is a bit test, so a kind with further bits set
        // also passes.
        if (!firstText && (item.GetEvent().GetKind() & 2))
            firstText = &item;
    });
    // A row is touched when it is selected or holds a selected event, but it is a whole block only
    // when it is selected and holds none. Take row A selected, row B selected with a selected
    // event, and row C unselected with a selected event: that makes three touched rows and one
    // whole block.
    KelForEach(m_rows, [&](const KelBlockRow& row) {
        const bool hasSelected = row.HasSelectedEvent();
        if (row.IsSelected() || hasSelected)
            ++s.touchedRows;
        if (!row.IsSelected() || hasSelected)
            return;
        ++s.wholeBlocks;
        for (const KelEvent* event : row.GetBlock().GetEvents()) {
            const std::uint32_t kind = event->GetKind();
            s.wholeBlockKinds |= kind;
            // An event that is no display object has no plane to test; its kind enters
            // wholeBlockKinds but not the shown kinds.
            const auto* shown = dynamic_cast<const KelDisplayObject*>(event);
            if (shown && (KelPlaneMaskBit(shown->GetDisplayPlane()) & planes) != 0)
                s.wholeBlockShownKinds |= kind;
        }
    });
    if (const KelBlockRow* row = GetFirstSelectedBlockRow())
        s.firstRowEvents = row->GetBlock().GetEventCount();
    // The split and merge facts describe only the first selected text item, however many are
    // selected. Without one, both keep the values the caller passed in.
    if (firstText) {
        const KelEvent& event = firstText->GetEvent();
        // Counts characters rather than bytes, since a single character may take several bytes and
        // still cannot be split.
        if (const std::string* text = TextOf(event))
            s.splitTextChars = KelTextString(*text).CountChars() > 1;
        // The count includes the event itself, so more than one means another such event lies in
        // the same block.
        if (KelBlock* block = event.GetParent())
            s.mergeTextPartner = KelEventGroupAccessor(*block).CountEvents(2) > 1;
    }
}

KelBlock* KelGraphicsPaneBase::GetTargetBlock() const
{
    if (const KelBlockRow* row = GetFirstSelectedBlockRow())
        return &row->GetBlock();
    // This fallback lets a block command work when only events are selected; a selected row wins
    // even if the selected events lie in other rows.
    if (const KelEventItem* item = GetFirstSelectedEventItem(kKelPaneAllGraphicsKinds))
        return &item->GetRow().GetBlock();
    return nullptr;
}

// Hands out event pointers rather than items, so the list does not depend on the pane's items
// staying as they are. It can be empty although items are selected, because items that are not
// graphics are left out.
std::vector<KelEvent*> KelGraphicsPaneBase::GetSelectedEvents() const
{
    std::vector<KelEvent*> events;
    KelForEach(m_items, [&](const KelEventItem& item) {
        if (item.IsSelected() && item.IsGraphics())
            events.push_back(&item.GetEvent());
    });
    return events;
}

// Goes by the row's own flag alone: a row that merely holds a selected event is not included,
// though GetTargetBlock would find its block.
std::vector<KelBlock*> KelGraphicsPaneBase::GetSelectedBlocks() const
{
    std::vector<KelBlock*> blocks;
    KelForEach(m_rows, [&](const KelBlockRow& row) {
        if (row.IsSelected())
            blocks.push_back(&row.GetBlock());
    });
    return blocks;
}

void KelGraphicsPaneBase::ShowBannerNotice(bool lifted)
{
    if (!lifted)
        return;
    // The scope has to stay alive until the message returns, so that the box belongs to the pane's
    // host.
    KelMessageOwnerScope owner(m_view);
    KelMessageBoxId(kKelPaneMsgBanner, KelMsgIcon::Warning);
}

// ---- copy and paste ----

bool KelGraphicsPaneBase::CopySelection()
{
    // Mode 0 means there is nothing to copy, mode 1 copies the selected events, and the remaining
    // modes copy the selected rows' blocks. The same value later decides which clipboard format is
    // written, so data and format cannot drift apart.
    const int mode = GetSelectionMode();
    KelTrack* track = GetGraphicsTrack();
    if (mode == 0 || !track)
        return false;
    KelGraphicsEventOperator op(*track, this);
    std::vector<std::uint8_t> data;
    if (mode == 1) {
        const std::vector<KelEvent*> events = GetSelectedEvents();
        if (events.empty())
            return false;
        data = op.CopyEventsToGlobal(events);
    } else {
        const std::vector<KelBlock*> blocks = GetSelectedBlocks();
        if (blocks.empty())
            return false;
        data = op.CopyBlocksToGlobal(blocks);
    }
    // An empty buffer here means the copy itself failed, since empty selections have already
    // returned without a message.
    if (data.empty()) {
        KelMessageBoxId(kKelPaneMsgMemory, KelMsgIcon::Error);
        return false;
    }
    KelModelClipboard* clipboard = ClipboardOf(m_root);
    // Only what the clipboard took counts as copied: a cut deletes nothing else.
    return clipboard && (mode == 1 ? clipboard->WriteEventData(data) : clipboard->WriteBlockData(data));
}

// The result is true on every path, including when the clipboard holds neither format, so it does
// not tell whether something was pasted.
bool KelGraphicsPaneBase::Paste()
{
    KelModelClipboard* clipboard = ClipboardOf(m_root);
    const std::uint32_t formats = clipboard ? clipboard->GetAvailableFormats() : 0;
    // Blocks take precedence: when both formats are present, the event data is not looked at.
    if (formats & KelModelClipboard::kBlock) {
        KelBlock* block = PasteBlocksHere();
        if (m_view)
            m_view->RefreshLayout();
        // The row is looked up after the refresh, so the scroll uses the row as it is laid out
        // now. With no pasted block or no row for it, the view stays where it is.
        if (const KelBlockRow* row = block ? FindBlockRow(block) : nullptr)
            ScrollBlockRowIntoView(*row);
    } else if (formats & KelModelClipboard::kEvent) {
        KelEvent* event = PasteEventsHere();
        if (m_view)
            m_view->RefreshLayout();
        if (const KelEventItem* item = event ? FindEventItem(event) : nullptr)
            ScrollEventItemIntoView(*item);
    }
    return true;
}

// Pastes at the view's current time and returns the last block made, which Paste scrolls to. It
// does not refresh the layout; that is left to the caller.
KelBlock* KelGraphicsPaneBase::PasteBlocksHere()
{
    KelModelClipboard* clipboard = ClipboardOf(m_root);
    KelTrack* track = GetGraphicsTrack();
    std::vector<std::uint8_t> data;
    if (!clipboard || !track || !clipboard->ReadBlockData(data)) {
        KelMessageBoxId(kKelPaneMsgMemory, KelMsgIcon::Error);
        return nullptr;
    }
    KelGraphicsEventOperator op(*track, this);
    std::vector<KelBlock*> pasted;
    // Clamped before the unsigned cast below, where -1 would become 4294967295. Without a host the
    // blocks go in at time 0.
    const std::int64_t time = m_view ? std::max<std::int64_t>(0, m_view->GetCurrentTime()) : 0;
    if (!op.PasteBlocks(data, static_cast<std::uint32_t>(time), &pasted)) {
        KelMessageBoxId(kKelPaneMsgMemory, KelMsgIcon::Error);
        return nullptr;
    }
    // The operator keeps this fact from its own paste, so it must be asked after the paste and on
    // the same operator.
    ShowBannerNotice(op.WasBannerLifted());
    return pasted.empty() ? nullptr : pasted.back();
}

KelEvent* KelGraphicsPaneBase::PasteEventsHere()
{
    KelModelClipboard* clipboard = ClipboardOf(m_root);
    KelTrack* track = GetGraphicsTrack();
    std::vector<std::uint8_t> data;
    if (!clipboard || !track || !clipboard->ReadEventData(data)) {
        KelMessageBoxId(kKelPaneMsgMemory, KelMsgIcon::Error);
        return nullptr;
    }
    const KelBlockRow* row = GetFirstSelectedBlockRow();
    // Events need a block to go into. Having no selected row, or no data, ends quietly here,
    // whereas an unreadable clipboard has already brought a message.
    if (data.empty() || !row)
        return nullptr;
    KelGraphicsEventOperator op(*track, this);
    std::vector<KelEvent*> inserted;
    // The result code only picks the message below. What is returned rests on the inserted list,
    // so events entered there are handed back whatever the code.
    const int result = op.PasteEvents(row->GetBlock(), data, &inserted);
    {
        KelMessageOwnerScope owner(m_view);
        if (result == KelGraphicsEventOperator::kPasteMemory)
            KelMessageBoxId(kKelPaneMsgMemory, KelMsgIcon::Error);
        else if (result == KelGraphicsEventOperator::kPasteNoXvScript)
            KelMessageBoxId(kKelPaneMsgNoMoreScripts, KelMsgIcon::Error);
    }
    ShowBannerNotice(op.WasBannerLifted());
    return inserted.empty() ? nullptr : inserted.back();
}

bool KelGraphicsPaneBase::PasteWithObjects()
{
    KelModelClipboard* clipboard = ClipboardOf(m_root);
    KelTrack* track = GetGraphicsTrack();
    const std::uint32_t formats = clipboard ? clipboard->GetAvailableFormats() : 0;
    // Nothing to paste counts as done, without a message. Past this point the clipboard is known
    // to exist, because formats is nonzero only when there is one.
    if (!track || !(formats & (KelModelClipboard::kBlock | KelModelClipboard::kEvent)))
        return true;
    KelGraphicsEventOperator op(*track, this);
    std::vector<std::uint8_t> data;
    bool pasted = false;
    if (formats & KelModelClipboard::kBlock) {
        const std::int64_t time = m_view ? std::max<std::int64_t>(0, m_view->GetCurrentTime()) : 0;
        // The data is read first and the paste runs only if that succeeded; either failure leads
        // to the one message below.
        pasted = clipboard->ReadBlockData(data) && op.PasteBlocksAt(data, static_cast<std::uint32_t>(time));
    } else {
        const KelBlockRow* row = GetFirstSelectedBlockRow();
        // The row is tested before it is dereferenced. Unlike in PasteEventsHere, a missing row or
        // empty data counts as a failed paste and is reported.
        pasted = clipboard->ReadEventData(data) && !data.empty() && row &&
                 op.PasteEventsToBlock(row->GetBlock(), data);
    }
    if (!pasted) {
        KelMessageBoxId(kKelPaneMsgMemory, KelMsgIcon::Error);
        return false;
    }
    ShowBannerNotice(op.WasBannerLifted());
    if (m_view)
        m_view->RefreshLayout();
    return true;
}

void KelGraphicsPaneBase::PasteText()
{
    const KelBlockRow* row = GetFirstSelectedBlockRow();
    if (!row || !m_root)
        return;
    KelBlock& block = row->GetBlock();
    // Opened before the accessor touches the block, so that the paste is recorded in this undo
    // step. The scope lasts until the method returns and thus covers the refresh too.
    KelUndoScope step(*m_root, kKelPaneMsgMemory);
    KelEventGroupAccessor(block, this).PasteText(m_view ? m_view->GetDialogParent() : nullptr);
    if (m_view)
        m_view->RefreshLayout();
}

// Needs event data on the clipboard. The targets are the selected graphics events, and the layout
// is not refreshed here.
void KelGraphicsPaneBase::PasteAttributesToEvents()
{
    KelModelClipboard* clipboard = ClipboardOf(m_root);
    KelTrack* track = GetGraphicsTrack();
    std::vector<std::uint8_t> data;
    if (!clipboard || !track || !clipboard->ReadEventData(data)) {
        KelMessageBoxId(kKelPaneMsgMemory, KelMsgIcon::Error);
        return;
    }
    if (!KelGraphicsEventOperator(*track, this).PasteAttributes(GetSelectedEvents(), data))
        KelMessageBoxId(kKelPaneMsgMemory, KelMsgIcon::Error);
}

void KelGraphicsPaneBase::PasteAttributesToBlocks()
{
    KelModelClipboard* clipboard = ClipboardOf(m_root);
    KelTrack* track = GetGraphicsTrack();
    std::vector<std::uint8_t> data;
    if (!clipboard || !track || !clipboard->ReadEventData(data)) {
        KelMessageBoxId(kKelPaneMsgMemory, KelMsgIcon::Error);
        return;
    }
    // Events of all selected blocks are gathered into one list, selected or not, and handed over
    // in a single call. The source is still event data, not block data, although the targets are
    // chosen by block.
    std::vector<KelEvent*> events;
    for (KelBlock* block : GetSelectedBlocks())
        events.insert(events.end(), block->GetEvents().begin(), block->GetEvents().end());
    if (!KelGraphicsEventOperator(*track, this).PasteAttributes(events, data))
        KelMessageBoxId(kKelPaneMsgMemory, KelMsgIcon::Error);
}

// Offers only what would apply to the current selection. Event data is tried first; block data is
// considered when there is none or when it is too short to hold a header.
std::vector<std::uint32_t> KelGraphicsPaneBase::GetPasteSpecialChoices() const
{
    std::vector<std::uint32_t> choices;
    KelModelClipboard* clipboard = ClipboardOf(m_root);
    KelTrack* track = GetGraphicsTrack();
    if (!clipboard || !track)
        return choices;
    const KelGraphicsEventOperator op(*track, this);
    const KelBlockRow* row = GetFirstSelectedBlockRow();
    std::array<std::uint32_t, 3> header{};
    std::vector<std::uint8_t> data;
    if (clipboard->ReadEventData(data) && ReadHeader(data, header)) {
        if (header[2] == 1) {
            // A colour choice needs a third word of 1 and a mask for the first word. Selected
            // events go before selected blocks, so at most one of the two colour choices is
            // offered.
            if (const std::optional<std::uint32_t> mask = KelPasteAttributeMask(header[0])) {
                if (IsEventKindSelected(*mask))
                    choices.push_back(kChoicePasteColor);
                else if (SelectedBlocksHoldKind(*mask, 0))
                    choices.push_back(kChoicePasteColorToBlock);
            }
        }
        // The tests from here on are independent of the colour choice, so event data can yield up
        // to three choices. The row is checked ahead of the limit test, which dereferences it.
        if (HasSelection() && (header[1] & 3) != 0 && row && op.CheckPasteObjectLimit(row->GetBlock(), data))
            choices.push_back(kChoicePasteWithObjects);
        if (row && op.CanPasteEvents(row->GetBlock(), data))
            choices.push_back(kChoicePasteEvents);
    } else if (clipboard->ReadBlockData(data) && ReadHeader(data, header)) {
        // For block data the same two bits are tested in the first word, where event data has them
        // in the second.
        if ((header[0] & 3) != 0 && op.CheckPasteBlockObjectLimit(data))
            choices.push_back(kChoicePasteBlockWithObjects);
        if (op.CanPasteBlocks(data))
            choices.push_back(kChoicePasteBlocks);
    }
    return choices;
}

// The id selects only the command. Paste and PasteWithObjects decide again between blocks and
// events from the formats on the clipboard at that moment.
void KelGraphicsPaneBase::PasteAsChosen(std::uint32_t choice)
{
    switch (choice) {
    case kChoicePasteColor:
    case kChoicePasteColorToBlock:
        PasteAttributesToSelection();
        break;
    case kChoicePasteWithObjects:
    case kChoicePasteBlockWithObjects:
        PasteWithObjects();
        break;
    case kChoicePasteEvents:
    case kChoicePasteBlocks:
        Paste();
        break;
    default:
        break;
    }
}

// ---- files ----

bool KelGraphicsPaneBase::ExportEvtFile()
{
    return ExportSelectedEvents(false);
}

bool KelGraphicsPaneBase::ExportCsv()
{
    return ExportSelectedEvents(true);
}

// True means the export was called with at least one event, not that a file was written: a
// cancelled or failed export is not reported back.
bool KelGraphicsPaneBase::ExportSelectedEvents(bool csv)
{
    const std::vector<KelEvent*> events = GetSelectedEvents();
    KelTrack* track = GetGraphicsTrack();
    if (events.empty() || !track)
        return false;
    KelGraphicsEventOperator op(*track, this);
    KelWindowRef parent = m_view ? m_view->GetDialogParent() : nullptr;
    if (csv)
        op.ExportEventCsv(parent, events);
    else
        op.ExportEventFile(parent, events);
    return true;
}

// Looks at every item of the pane, not just the selected ones, and gathers the kinds that have
// something to export.
std::uint32_t KelGraphicsPaneBase::GetCsvKindMask() const
{
    std::uint32_t mask = 0;
    KelForEach(m_items, [&](const KelEventItem& item) {
        const std::uint32_t kind = item.GetEvent().GetKind() & 0xFFFF;
        // Kinds 2 and 32 count only if at least one such item has text left. If the sole item of
        // kind 2 is empty, one of kind 32 has text and there is one of kind 4, the mask is 32 + 4
        // = 36.
        if (kind == 2 || kind == 32) {
            const std::string* text = TextOf(item.GetEvent());
            if (!text)
                return;
            // Emptiness is judged after both conversions, so a text that escapes to nothing does
            // not count even if its raw string is not empty.
            const std::string emoji = KelTextString(*text).ToEmojiNotation();
            if (KelTextString(emoji).EscapeForCsv().empty())
                return;
        }
        mask |= kind;
    });
    return mask;
}

// ---- layout, blocks and sheets ----

void KelGraphicsPaneBase::AutoLayout()
{
    KelGraphicsViewServices& services = KelGetGraphicsViewServices();
    KelTrack* track = GetGraphicsTrack();
    // Both services are needed, the dialog and the loader, so the command does nothing unless both
    // are set.
    if (!track || !m_root || !services.chooseLayoutStyle || !services.loadLayoutStyle)
        return;
    KelLayoutStyleChoice choice;
    choice.parameterTypes.fill(1);
    if (m_view) {
        // Read into a separate buffer, so that a failed read leaves the defaults of 1 set above
        // intact.
        KelParamTypeFlags stored{};
        if (m_view->ReadSettingBytes(kLayoutSection, "Paramter Type", stored.data(), stored.size()))
            choice.parameterTypes = stored;
        choice.selectParameterType = m_view->ReadSettingInt(kLayoutSection, "Select Parameter Type", 0);
        choice.styleFile = m_view->ReadSettingString(kLayoutSection, "Select Style file type");
        choice.styleName = m_view->ReadSettingString(kLayoutSection, "Select Style name type");
    }
    // The track counts as held while the style dialog runs and the layout is laid.
    KelBusyHold busy(track);
    // A cancelled dialog returns before anything is saved, so the stored settings stay as they
    // were.
    if (!services.chooseLayoutStyle(m_view ? m_view->GetDialogParent() : nullptr, choice))
        return;
    if (m_view) {
        // Saved before the style is loaded, so the choice is remembered even when loading fails.
        // Keys must match the ones read above letter for letter, spelling included, or stored
        // choices are no longer found.
        m_view->WriteSettingInt(kLayoutSection, "Select Parameter Type", choice.selectParameterType);
        m_view->WriteSettingBytes(kLayoutSection, "Paramter Type", choice.parameterTypes.data(),
                                  choice.parameterTypes.size());
        m_view->WriteSettingString(kLayoutSection, "Select Style file type", choice.styleFile);
        m_view->WriteSettingString(kLayoutSection, "Select Style name type", choice.styleName);
    }
    const std::unique_ptr<KelAutoLayoutStyle> style = services.loadLayoutStyle(choice);
    if (!style) {
        KelMessageBoxId(kKelPaneMsgIllegalFormat, KelMsgIcon::Information);
        return;
    }
    const bool byType = choice.selectParameterType != 0;
    {
        // One undo scope spans all blocks laid out, and its braces close it before the view is
        // refreshed.
        KelUndoScope step(*m_root, kKelPaneMsgMemory);
        switch (GetSelectionMode()) {
        case 1:
            KelForEach(m_items, [&](const KelEventItem& item) {
                if (!item.IsSelected())
                    return;
                KelBlock& block = item.GetRow().GetBlock();
                KelAccessGuard guard(&block, this);
                // The second argument tells the style which selection it serves: true for selected
                // events, false for whole blocks. The guard on the block is held just for this
                // call.
                style->Apply(block, true, byType, choice.parameterTypes);
            });
            break;
        case 2:
            for (KelBlock* block : GetSelectedBlocks()) {
                KelAccessGuard guard(block, this);
                style->Apply(*block, false, byType, choice.parameterTypes);
            }
            break;
        default:
            break;
        }
    }
    if (m_view)
        m_view->RefreshLayout();
    // Row flags are brought in line with the selected events only after the refresh, and the
    // status is updated last, so that it reads the settled selection.
    SyncRowSelection();
    UpdateBlockStatus();
}

bool KelGraphicsPaneBase::EditBlock()
{
    KelBlock* block = GetTargetBlock();
    if (!block || !m_root)
        return false;
    // Held for as long as the editor is open. Because the block comes from GetTargetBlock,
    // selected events are enough here, while splitting and merging need a selected row.
    KelAccessGuard guard(block, this);
    return block->OpenEditor(m_root->GetDocument());
}

void KelGraphicsPaneBase::SplitBlock()
{
    RunBlockDialog(KelGetGraphicsViewServices().splitBlock, true);
}

void KelGraphicsPaneBase::MergeBlocks()
{
    RunBlockDialog(KelGetGraphicsViewServices().mergeBlocks, false);
}

void KelGraphicsPaneBase::RunBlockDialog(const KelBlockDialog& dialog, bool guardTrack)
{
    const KelBlockRow* row = GetFirstSelectedBlockRow();
    KelTrack* track = GetGraphicsTrack();
    // An unset service arrives as an empty function and ends the command here; calling it would
    // throw.
    if (!row || !track || !dialog)
        return;
    // The block is kept instead of the row, because the rows are built again once the dialog has
    // made its change.
    KelBlock* block = &row->GetBlock();
    bool done = false;
    {
        // The split makes blocks of the track; the merge changes the block.
        KelAccessGuard objectGuard(guardTrack ? static_cast<KelDataObject*>(track) : block, this);
        // Both guards end with these braces, the root's first, so neither is held while
        // FinishBlockChange rebuilds the rows.
        KelAccessGuard rootGuard(m_root, this);
        done = dialog(m_view ? m_view->GetDialogParent() : nullptr, *block, this);
    }
    if (done)
        FinishBlockChange(block);
}

void KelGraphicsPaneBase::FinishBlockChange(KelBlock* block)
{
    // The rows must be rebuilt before anything else uses them: the layout and repaint show the new
    // ones, and SelectBlock looks for the block among them.
    Rebuild();
    if (m_view) {
        m_view->RefreshLayout();
        m_view->RepaintNow();
    }
    if (block)
        SelectBlock(block);
}

void KelGraphicsPaneBase::EditAttributes(int page)
{
    std::vector<KelEvent*> events;
    KelForEach(m_items, [&](const KelEventItem& item) {
        // Filters by the event's second flag and not by IsGraphics, so this list can differ from
        // that of GetSelectedEvents.
        if (item.IsSelected() && item.GetEvent().GetSecondFlag())
            events.push_back(&item.GetEvent());
    });
    if (events.empty())
        return;
    KelWindowRef parent = m_view ? m_view->GetDialogParent() : nullptr;
    // A single event gets the editor of its own block, with the requested page. Several events go
    // to the operator's shared sheet, which is not given the page.
    if (events.size() == 1) {
        KelEvent* event = events.front();
        KelBlock* block = event->GetParent();
        KelAccessGuard eventGuard(event, this);
        KelAccessGuard blockGuard(block, this);
        KelGraphicsEventEditor editor(block);
        {
            // The block counts as busy only while the sheet is open. The braces release it before
            // FlushHook runs, whereas both access guards still hold then.
            KelBusyHold busy(block);
            editor.EditEvent(event, parent, page);
        }
        editor.FlushHook();
    } else if (KelTrack* track = GetGraphicsTrack()) {
        KelGraphicsEventOperator(*track, this).EditAttributes(parent, events, {});
    }
    // The editor's outcome is not looked at, so layout, status and repaint follow even when the
    // sheet changed nothing.
    if (m_view)
        m_view->RefreshLayout();
    UpdateSelectionStatus();
    if (m_view)
        m_view->RepaintNow();
}
