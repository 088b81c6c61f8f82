// The commands of the page edit views and their enabling rules: inserting events, the event commands,
// the clipboard with Paste Special, undo and redo, the imports, the planes and the block navigation.
#include "editors/page/KelPageEditView.h"

#include "app/base/KelMessageBox.h"
#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelModelClipboard.h"
#include "core/KelModelRegistry.h"
#include "core/KelTextString.h"
#include "core/KelTrack.h"
#include "editors/page/KelPageViewHost.h"
#include "editors/page/KelPasteSpecialDlg.h"
#include "editors/page/model/KelPageRules.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEditFailure.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelTextEvent.h"

#include <wx/menu.h>

#include <array>

namespace {

// Pairs a menu command with the type code that RunCommand hands to NewEvent. FindInsert looks up a
// row by its id, so the insert commands need no case of their own in the two switches.
struct InsertCommand {
    int id;
    std::uint32_t typeCode;
};

// A row added here is bound through CommandIds, enabled by IsCommandEnabled and run by RunCommand
// without further code. BuildContextMenu keeps its own list of the same ids, so a new row appears
// in the context menu only when its id is added there too. Ids must be unique, since FindInsert
// stops at the first match.
constexpr InsertCommand kInserts[] = {
    {32819, 0x40002}, {40008, 0x40020}, {40397, 0x40400}, {32857, 0x40008},
    {32871, 0x40040}, {32870, 0x40004}, {32892, 0x40080}, {32865, 0x40010},
};

// The values are the ids the menu events arrive with. PressKey and BuildContextMenu write some of
// them as plain numbers, 32854 for kDeleteEvent for instance, so a changed value has to be changed
// there as well. A new id must also go into the list in CommandIds, or BindCommands gives it no
// handler.
enum : int {
    kDeleteEvent = 32854,
    kDelete = 40005,
    kAttribute = 32853,
    kCentering = 32841,
    kAlignLeft = 32846,
    kAlignRight = 32842,
    kSplitText = 32848,
    kMergeText = 32849,
    kStepModify = 40179,
    kStepAdd = 40180,
    kStepAddHere = 40181,
    kSynchronize = 40284,
    kCopy = 57634,
    kCut = 57635,
    kPaste = 57637,
    kPasteSpecial = 40290,
    kPasteText = 32995,
    kUndo = 57643,
    kRedo = 57644,
    kSelectAll = 57642,
    kLoadEvt = 32994,
    kLoadCsv = 40389,
    kLoadCsvBlocks = 40390,
    kPlane0 = 40329,
    kPlane1 = 40331,
    kPlane2 = 40332,
    kNextBlock = 32847,
    kPreviousBlock = 32843,
    kCloseAll = 32851,
    kCloseWindow = 32813,
};

// This and the next two are the forms PasteSpecial offers. The chooser's answer is compared with
// them, and a number that matches none pastes nothing.
constexpr std::uint32_t kFormColors = 9005;
constexpr std::uint32_t kFormWithObjects = 9006;
constexpr std::uint32_t kFormEvents = 9007;
constexpr std::uint32_t kAllKinds = 0x7FF;
constexpr std::uint32_t kPictureFlags = 3;
constexpr std::uint32_t kBannerMessage = 25049;

// Gives null for an id outside kInserts; that is how IsCommandEnabled and RunCommand tell the
// inserts from the commands in their switches. The result points into the constant table and is
// not to be freed.
const InsertCommand* FindInsert(int id)
{
    for (const InsertCommand& insert : kInserts) {
        if (insert.id == id) {
            return &insert;
        }
    }
    return nullptr;
}

// The Object Registration dialog holds the imports back while it is open.
bool IsRegistrationOpen(const KelTrack* track)
{
    // A null track, or one that is no KelGraphicsTrack, makes the cast give null, and the imports
    // are then not held back by this test.
    const auto* graphics = dynamic_cast<const KelGraphicsTrack*>(track);
    return graphics && graphics->IsRegistrationRunning();
}

} // namespace

// While a paste runs its messages belong to the view.
class KelPageEditView::MessageOwnerScope {
public:
    // Keeps the owner found at the start, so a scope opened inside another gives the outer one's
    // owner back when it ends.
    explicit MessageOwnerScope(wxWindow* owner) : m_previous(KelMessageBox::GetModelessOwner())
    {
        KelMessageBox::SetModelessOwner(owner);
    }
    ~MessageOwnerScope()
    {
        // With no earlier owner the setting is cleared, so it does not stay on this view once the
        // paste is over. Running in the destructor covers the early returns of the paste methods
        // as well.
        if (m_previous) {
            KelMessageBox::SetModelessOwner(m_previous);
        } else {
            KelMessageBox::ClearModelessOwner();
        }
    }
    MessageOwnerScope(const MessageOwnerScope&) = delete;
    MessageOwnerScope& operator=(const MessageOwnerScope&) = delete;

private:
    wxWindow* m_previous;
};

// The list is built on the first call and the same vector is returned from then on. It joins the
// ids of kInserts with the named ids; BindCommands binds what it finds here and nothing else.
const std::vector<int>& KelPageEditView::CommandIds()
{
    static const std::vector<int> ids = [] {
        std::vector<int> all;
        for (const InsertCommand& insert : kInserts) {
            all.push_back(insert.id);
        }
        for (int id : {kDeleteEvent, kDelete,    kAttribute,  kCentering,     kAlignLeft,     kAlignRight,
                       kSplitText,   kMergeText, kStepModify, kStepAdd,       kStepAddHere,   kSynchronize,
                       kCopy,        kCut,       kPaste,      kPasteSpecial,  kPasteText,     kUndo,
                       kRedo,        kSelectAll, kLoadEvt,    kLoadCsv,       kLoadCsvBlocks, kPlane0,
                       kPlane1,      kPlane2,    kNextBlock,  kPreviousBlock, kCloseAll,      kCloseWindow}) {
            all.push_back(id);
        }
        return all;
    }();
    return ids;
}

void KelPageEditView::BindCommands()
{
    for (int id : CommandIds()) {
        // The lambdas hold id by value, since the loop variable is gone by the time an event
        // arrives.
        Bind(
            wxEVT_MENU, [this, id](wxCommandEvent&) { RunCommand(id); }, id);
        Bind(
            wxEVT_UPDATE_UI,
            [this, id](wxUpdateUIEvent& e) {
                bool checked = false;
                e.Enable(IsCommandEnabled(id, &checked));
                // wxWidgets takes a check mark only for checkable items, so the mark is passed on
                // for these four ids alone.
                if (id == kSynchronize || id == kPlane0 || id == kPlane1 || id == kPlane2) {
                    e.Check(checked);
                }
            },
            id);
    }
}

// ---- the terms of the rules ----

bool KelPageEditView::CurrentShown() const
{
    return m_currentEvent && m_currentEvent->GetSecondFlag();
}

// A missing data root counts as a limit not met. CanPaste and CanPasteSpecial build on that: once
// this test has passed, m_dataRoot is known to be set when they ask the registry for the
// clipboard.
bool KelPageEditView::IsTimeLimitMet() const
{
    if (!m_dataRoot) {
        return false;
    }
    return KelPassesTimeLimit(*m_dataRoot, GetGraphicsTrack(), GetHost().GetGraphicsViewTime());
}

bool KelPageEditView::IsScoreClipboard() const
{
    return m_dataRoot && KelIsScoreClipboard(*m_dataRoot);
}

// The kind on the clipboard is turned into a mask of the kinds that can take its attributes. A
// mask of 0 means there are none, and the selection is then not looked at.
bool KelPageEditView::PasteAttributeTest(std::uint32_t kind) const
{
    const std::uint32_t kinds = KelPasteAttributeKinds(kind);
    return kinds != 0 && HasSelectedOfKinds(kinds);
}

bool KelPageEditView::HasMoveKind() const
{
    return m_currentEvent && KelIsMoveStepKind(m_currentEvent->GetKind());
}

// This runs for update events, which come again and again, so the plain state tests stand first
// and the clipboard's data is read last, once its format is known to be there. The final word is
// the operator's, which checks the data against the block.
bool KelPageEditView::CanPaste()
{
    if (IsScoreClipboard() || !HasEditTarget() || IsBusy() || !IsTimeLimitMet()) {
        return false;
    }
    KelModelClipboard* clipboard = KelRegistryOf(m_dataRoot).GetClipboard();
    KelBlock* block = m_editor.GetBlock();
    KelTrack* track = GetGraphicsTrack();
    if (!clipboard || !block || !track ||
        (clipboard->GetAvailableFormats() & KelModelClipboard::kEvent) == 0) {
        return false;
    }
    try {
        std::vector<std::uint8_t> data;
        if (!clipboard->ReadEventData(data)) {
            return false;
        }
        return KelGraphicsEventOperator(*track, &m_ownerLink).CanPasteEvents(*block, data);
    } catch (...) {
        // Data another process left damaged: nothing to paste.
        return false;
    }
}

// Judges by the clipboard header alone, without reading the event data. One of the two low bits in
// header[1] is enough: 2 & 3 gives 2 and enables the command, while 4 & 3 gives 0 and leaves it to
// the second test. That one needs header[2] to be 1 and a selected event that can take attributes
// of kind header[0]. PasteSpecial makes the fuller checks.
bool KelPageEditView::CanPasteSpecial()
{
    if (IsScoreClipboard() || !IsTimeLimitMet() || !m_editor.GetBlock() || IsBusy()) {
        return false;
    }
    KelModelClipboard* clipboard = KelRegistryOf(m_dataRoot).GetClipboard();
    std::array<std::uint32_t, 3> header{};
    try {
        if (!clipboard || !clipboard->PeekEventHeader(header)) {
            return false;
        }
    } catch (...) {
        return false;
    }
    return (header[1] & kPictureFlags) != 0 || (header[2] == 1 && PasteAttributeTest(header[0]));
}

// Walks the track's entries in order, carrying the one before. With entries A, B, C and B shown,
// next gives C and previous gives A; from A there is no previous and from C no next, so both give
// null. A view that is not a single-block view has no neighbours.
KelBlock* KelPageEditView::NeighbourBlock(bool next) const
{
    KelBlock* block = m_editor.GetBlock();
    KelTrack* track = block ? block->GetTrack() : nullptr;
    if (!m_singleBlock || !block || !track) {
        return nullptr;
    }
    KelBlock* previous = nullptr;
    bool found = false;
    for (KelTrackEntry* entry : track->GetEntries()) {
        if (found) {
            return dynamic_cast<KelBlock*>(entry);
        }
        if (entry == block) {
            if (!next) {
                return previous;
            }
            found = true;
        }
        // An entry that is no KelBlock stores null here. The walk does not look past such an
        // entry, so a block right behind one has no previous neighbour, just as the cast above
        // gives none for next.
        previous = dynamic_cast<KelBlock*>(entry);
    }
    return nullptr;
}

// Sets the item in the host's menu bar directly, in addition to the answer the update event
// receives. A host without a bar, or a bar without the item, is passed over.
void KelPageEditView::MirrorMenuItem(int commandId, bool enabled) const
{
    if (wxMenuBar* bar = GetHost().GetMenuBar()) {
        if (wxMenuItem* item = bar->FindItem(commandId)) {
            item->Enable(enabled);
        }
    }
}

// ---- enabling ----

bool KelPageEditView::IsCommandEnabled(int id, bool* checked)
{
    bool mark = false;
    bool enabled = false;
    const bool busy = IsBusy();
    const bool shown = CurrentShown();
    const bool single = shown && !busy && !HasSeveralSelected();
    if (FindInsert(id)) {
        enabled = HasEditTarget() && !busy;
    } else {
        switch (id) {
        case kDeleteEvent:
        case kDelete:
            enabled = shown && !busy;
            // Both delete ids update the menu item of kDeleteEvent.
            MirrorMenuItem(kDeleteEvent, enabled);
            break;
        case kAttribute:
            enabled = shown && !busy;
            MirrorMenuItem(id, enabled);
            break;
        case kCentering:
        case kAlignLeft:
        case kAlignRight:
            enabled = single;
            MirrorMenuItem(id, enabled);
            break;
        case kSplitText:
            // The kind is tested before the cast because a failed cast to a reference throws. A
            // text of one character leaves nothing to split off, hence more than 1.
            enabled =
                single && m_currentEvent->GetKind() == kKelEventKindText &&
                KelTextString(dynamic_cast<KelTextEvent&>(*m_currentEvent).GetTextString()).CountChars() > 1;
            MirrorMenuItem(id, enabled);
            break;
        case kMergeText:
            // The count takes in the current text itself, so at least one other text event must be
            // in the block.
            enabled = single && m_currentEvent->GetKind() == kKelEventKindText && m_editor.GetBlock() &&
                      KelEventGroupAccessor(*m_editor.GetBlock()).CountEvents(kKelEventKindText) > 1;
            MirrorMenuItem(id, enabled);
            break;
        case kStepModify:
        case kStepAdd:
        case kStepAddHere:
            enabled = single && HasMoveKind();
            break;
        case kSynchronize:
            // The mark shows the host's setting, and with no current event the command stays
            // available. A current event of a kind without move steps turns both mark and command
            // off here, while the setting in the host stays as it is.
            mark = GetHost().GetDragModeMoveInfo();
            enabled = !busy;
            if (m_currentEvent && !KelIsMoveStepKind(m_currentEvent->GetKind())) {
                mark = false;
                enabled = false;
            }
            break;
        case kCopy:
        case kCut:
            enabled = HasSelectedOfKinds(kAllKinds);
            break;
        case kPaste:
            enabled = CanPaste();
            break;
        case kPasteSpecial:
            enabled = CanPasteSpecial();
            break;
        case kPasteText: {
            KelModelClipboard* clipboard = KelRegistryOf(m_dataRoot).GetClipboard();
            enabled = HasEditTarget() && !busy && clipboard &&
                      (clipboard->GetAvailableFormats() & KelModelClipboard::kText) != 0;
            break;
        }
        case kUndo:
            enabled = m_dataRoot && !busy && m_dataRoot->HasGroups(kKelUndoStack);
            break;
        case kRedo:
            enabled = m_dataRoot && !busy && m_dataRoot->HasGroups(kKelRedoStack);
            break;
        case kSelectAll:
            enabled = HasEditTarget() && !busy && HasShownEvents();
            break;
        case kLoadEvt:
        case kLoadCsv:
            enabled = !IsRegistrationOpen(GetGraphicsTrack()) && HasEditTarget() && !busy;
            MirrorMenuItem(id, enabled);
            break;
        case kLoadCsvBlocks:
            enabled = !IsRegistrationOpen(GetGraphicsTrack());
            MirrorMenuItem(id, enabled);
            break;
        case kPlane0:
        case kPlane1:
        case kPlane2: {
            // The planes map to the bits 1, 2 and 4, the same numbers RunCommand passes to
            // TogglePlane. A plane mask of 5 therefore marks planes 0 and 2 and leaves plane 1
            // unmarked.
            const std::uint32_t bit = id == kPlane0 ? 1u : id == kPlane1 ? 2u : 4u;
            mark = m_dataRoot && (m_dataRoot->GetPlaneMask() & bit) != 0;
            enabled = true;
            break;
        }
        case kNextBlock:
        case kPreviousBlock: {
            const KelBlock* neighbour = NeighbourBlock(id == kNextBlock);
            enabled = neighbour && neighbour->GetBusyCount() == 0;
            MirrorMenuItem(id, enabled);
            break;
        }
        case kCloseAll:
        case kCloseWindow:
            enabled = true;
            break;
        default:
            break;
        }
    }
    if (checked) {
        *checked = mark;
    }
    return enabled;
}

// ---- the work ----

void KelPageEditView::RunCommand(int id)
{
    const bool busy = IsBusy();
    if (const InsertCommand* insert = FindInsert(id)) {
        if (!busy) {
            NewEvent(insert->typeCode);
        }
        // A known insert id ends here even when the view is busy and nothing was inserted.
        return;
    }
    const bool single = CurrentShown() && !busy && !HasSeveralSelected();
    switch (id) {
    case kDeleteEvent:
    case kDelete:
        if (!busy) {
            DeleteSelection();
            DeselectAll();
        }
        break;
    case kAttribute:
        if (CanEditCurrent()) {
            EditAttributes();
        }
        break;
    case kCentering:
        AlignCenter();
        break;
    case kAlignLeft:
        AlignLeft();
        break;
    case kAlignRight:
        AlignRight();
        break;
    case kSplitText:
        SplitText();
        break;
    case kMergeText:
        if (m_currentEvent && !HasSeveralSelected() && m_currentEvent->GetKind() == kKelEventKindText) {
            MergeText();
        }
        break;
    case kStepModify:
        if (single) {
            EditEvent(m_currentEvent, kKelPageMove);
        }
        break;
    case kStepAdd:
        if (single) {
            AddMoveStep(m_currentEvent, 0, 0);
        }
        break;
    case kStepAddHere:
        if (single) {
            AddStepAtPoint();
        }
        break;
    case kSynchronize:
        if (!busy) {
            // DropWhole reads this setting at the drop to decide whether the move steps travel
            // with the event.
            GetHost().SetDragModeMoveInfo(!GetHost().GetDragModeMoveInfo());
        }
        break;
    case kCopy:
        CopySelection();
        break;
    case kCut:
        if (!busy) {
            // The deletion depends on the copy having succeeded, so a failed copy loses no events.
            // The current event is cleared first, so the field does not go on pointing at an event
            // that is about to be deleted.
            if (CopySelection()) {
                m_currentEvent = nullptr;
                DeleteSelection();
                DeselectAll();
            }
        }
        break;
    case kPaste:
        if (!busy) {
            PasteEvents();
        }
        break;
    case kPasteSpecial:
        PasteSpecial();
        break;
    case kPasteText:
        if (!busy) {
            PasteText();
        }
        break;
    case kUndo:
    case kRedo:
        if (!busy) {
            if (id == kUndo) {
                Undo();
            } else {
                Redo();
            }
            Refresh(false);
        }
        break;
    case kSelectAll:
        if (HasEditTarget() && !busy) {
            SelectAll();
        }
        break;
    case kLoadEvt:
        if (!busy) {
            ImportEvtFile();
        }
        break;
    case kLoadCsv:
        if (!busy) {
            ImportEventCsv();
        }
        break;
    case kLoadCsvBlocks:
        if (!busy) {
            ImportEventCsvNewBlocks();
        }
        break;
    case kPlane0:
        TogglePlane(1);
        break;
    case kPlane1:
        TogglePlane(2);
        break;
    case kPlane2:
        TogglePlane(4);
        break;
    case kNextBlock:
    case kPreviousBlock:
        ShowNeighbourBlock(id == kNextBlock);
        break;
    case kCloseAll:
        CloseAllBlockWindows();
        break;
    case kCloseWindow:
        // In a view that is not a single-block view the command does nothing, so the frame holding
        // the whole page stays open.
        if (wxWindow* frame = GetParentFrame(); frame && m_singleBlock) {
            frame->Destroy();
        }
        break;
    default:
        break;
    }
}

// Takes the point where the right button went down, kept by PressRight, from client to page
// coordinates and then to the event's own. The plain kStepAdd command passes 0, 0 to the same
// AddMoveStep instead.
void KelPageEditView::AddStepAtPoint()
{
    const auto* graphics = dynamic_cast<const KelGraphicsEventBase*>(m_currentEvent);
    if (!graphics) {
        return;
    }
    const KelSize area = GetAreaSize();
    const KelPoint page = ClientToPage(m_stepPoint.x, m_stepPoint.y);
    const KelPoint at =
        PageToEvent(*m_currentEvent, 0, page.x, page.y, area.cx, area.cy, graphics->GetDisplayRect());
    AddMoveStep(m_currentEvent, at.x, at.y);
}

void KelPageEditView::SplitText()
{
    if (!CurrentShown() || IsBusy() || !m_currentEvent->GetParent()) {
        return;
    }
    RefreshMainBars();
    KelEventGroupAccessor group(*m_currentEvent->GetParent(), &m_ownerLink);
    // The split is made through the group of the event's parent block, which is why a parent is
    // required above. On success the current event is selected again under an access guard and set
    // as current anew.
    if (group.SplitText(this, *m_currentEvent)) {
        KelAccessGuard guard(m_currentEvent, &m_ownerLink);
        m_currentEvent->SetSelected(true);
        SetCurrentEvent(m_currentEvent);
    }
    RefreshMainBars();
    if (!m_singleBlock) {
        RefreshPage();
    }
}

// Collects the forms the clipboard allows, lets the user choose and then hands over to one of
// three paste methods. Those read the clipboard again themselves; the data read here serves the
// checks alone.
void KelPageEditView::PasteSpecial()
{
    KelBlock* block = m_editor.GetBlock();
    KelTrack* track = block ? block->GetTrack() : nullptr;
    KelModelClipboard* clipboard = KelRegistryOf(m_dataRoot).GetClipboard();
    if (!block || !track || !clipboard || IsBusy()) {
        return;
    }
    std::array<std::uint32_t, 3> header{};
    std::vector<std::uint8_t> data;
    bool readable = false;
    try {
        if (!clipboard->PeekEventHeader(header)) {
            return;
        }
        readable = clipboard->ReadEventData(data);
    } catch (...) {
        return;
    }
    std::vector<std::uint32_t> forms;
    // Marks the block as busy while the checks and the chooser run. The hold ends before the
    // switch below, because PasteAttributesFromClipboard does nothing while IsBusy is true.
    block->AddBusy();
    try {
        KelGraphicsEventOperator checker(*track, &m_ownerLink);
        // Each form is tested separately, so the list can hold from none to three. The first needs
        // just the header and the selection, whereas the other two also need readable data.
        if (header[2] == 1 && PasteAttributeTest(header[0])) {
            forms.push_back(kFormColors);
        }
        if ((header[1] & kPictureFlags) != 0 && readable && checker.CheckPasteObjectLimit(*block, data)) {
            forms.push_back(kFormWithObjects);
        }
        if (readable && checker.CanPasteEvents(*block, data)) {
            forms.push_back(kFormEvents);
        }
    } catch (...) {
        // A damaged blob offers only what the header alone allows.
    }
    int chosen = -1;
    if (m_chooseForm) {
        chosen = m_chooseForm(this, forms);
    } else {
        chosen = KelChoosePasteForm(this, GetHost().GetSettings(), forms);
    }
    block->ReleaseBusy();
    switch (chosen) {
    case kFormColors:
        PasteAttributesFromClipboard();
        break;
    case kFormWithObjects:
        PasteEventsWithObjects();
        break;
    case kFormEvents:
        PasteEvents();
        break;
    default:
        break;
    }
}

// Reports the failure itself, so a caller that gets false just returns; another message there
// would show the user two boxes for one fault.
bool KelPageEditView::ReadClipboardEvents(std::vector<std::uint8_t>& data) const
{
    KelModelClipboard* clipboard = KelRegistryOf(m_dataRoot).GetClipboard();
    if (!clipboard || !clipboard->ReadEventData(data)) {
        KelMessageBoxId(kKelMemoryMessage, KelMsgIcon::Error);
        return false;
    }
    return true;
}

void KelPageEditView::PasteAttributesFromClipboard()
{
    KelBlock* block = m_editor.GetBlock();
    KelTrack* track = block ? block->GetTrack() : nullptr;
    if (!block || !track || !m_currentEvent || IsBusy()) {
        return;
    }
    MessageOwnerScope owner(this);
    std::vector<std::uint8_t> data;
    if (!ReadClipboardEvents(data)) {
        return;
    }
    std::vector<KelEvent*> targets;
    // A single-block view takes its targets from the block's events. Otherwise they come from
    // m_shownEvents, so a selected event missing from that list is left alone.
    if (m_singleBlock) {
        for (KelEvent* event : block->GetEvents()) {
            if (event->IsSelected()) {
                targets.push_back(event);
            }
        }
    } else {
        m_shownEvents.ForEach([&](KelShownEvent& entry) {
            if (entry.event->IsSelected()) {
                targets.push_back(entry.event);
            }
        });
    }
    bool ok = false;
    try {
        // A false result and an exception end in the same message. The page is refreshed in both
        // cases, since some targets may have been changed before the failure.
        ok = KelGraphicsEventOperator(*track, &m_ownerLink).PasteAttributes(targets, data);
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        KelMessageBoxId(kKelMemoryMessage, KelMsgIcon::Error);
    }
    RefreshPage();
    Refresh(false);
}

void KelPageEditView::PasteEventsWithObjects()
{
    KelBlock* block = m_editor.GetBlock();
    KelTrack* track = block ? block->GetTrack() : nullptr;
    if (!block || !track) {
        return;
    }
    MessageOwnerScope owner(this);
    std::vector<std::uint8_t> data;
    if (!ReadClipboardEvents(data)) {
        return;
    }
    // The operator is kept in a variable because WasBannerLifted asks the same object about the
    // paste it has just made.
    KelGraphicsEventOperator paster(*track, &m_ownerLink);
    bool ok = false;
    try {
        ok = paster.PasteEventsToBlock(*block, data);
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        KelMessageBoxId(kKelMemoryMessage, KelMsgIcon::Error);
        return;
    }
    if (paster.WasBannerLifted()) {
        KelMessageBoxId(kBannerMessage, KelMsgIcon::Warning);
    }
    RefreshPage();
    UpdateScrollSizes();
}

// Flips one bit and leaves the others: a mask of 5 with bit 2 becomes 7, and a second call makes
// it 5 again. The new mask is stored first and then applied to the track's events, if there is a
// track.
void KelPageEditView::TogglePlane(std::uint32_t bit)
{
    KelTrack* track = GetGraphicsTrack();
    if (!m_dataRoot) {
        return;
    }
    const std::uint32_t mask = m_dataRoot->GetPlaneMask() ^ bit;
    {
        KelAccessGuard guard(m_dataRoot, &m_ownerLink);
        m_dataRoot->SetPlaneMask(mask);
    }
    if (track) {
        KelGraphicsEventOperator(*track, &m_ownerLink).ApplyEditablePlanes(mask);
    }
    // This test must follow ApplyEditablePlanes: it drops a current event whose flag is off under
    // the new mask, so the edit commands no longer act on it.
    if (m_currentEvent && !m_currentEvent->GetSecondFlag()) {
        m_currentEvent = nullptr;
        SetCurrentEvent(nullptr);
    }
    Refresh(false);
}

void KelPageEditView::ShowNeighbourBlock(bool next)
{
    if (!m_singleBlock || !m_dataRoot) {
        return;
    }
    if (KelBlock* neighbour = NeighbourBlock(next)) {
        ShowBlock(*neighbour, true);
    }
}

// The view's own block comes last, because closing its editor may end this view. The loop works on
// local variables, and no member is read after the final call.
void KelPageEditView::CloseAllBlockWindows()
{
    KelBlock* block = m_editor.GetBlock();
    KelTrack* track = block ? block->GetTrack() : nullptr;
    if (!m_singleBlock || !block || !track || !m_dataRoot) {
        return;
    }
    for (KelTrackEntry* entry : track->GetEntries()) {
        if (auto* other = dynamic_cast<KelBlock*>(entry); other && other != block) {
            other->CloseEditor();
        }
    }
    block->CloseEditor();
}
