// The editing operations of the page at the current time: selecting by mouse and keys, moving by keys,
// the clipboard, deleting, creating, undo and redo, joining texts and the imports. Every change gives the
// changed objects the view's own owner link, so that their hints do not repaint the view by themselves:
// each operation refreshes what it changed.
#include "editors/page/KelPageEditViewAtTime.h"

#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelModelClipboard.h"
#include "core/KelModelRegistry.h"
#include "core/KelTrack.h"
#include "core/KelTrackItem.h"
#include "editors/page/KelPageViewHost.h"
#include "editors/page/model/KelPageRules.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelEditFailure.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsEditSink.h"
#include "graphics/KelGraphicsEventBase.h"
#include "graphics/KelGraphicsEventEditor.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelTextBlockEvent.h"

#include <wx/window.h>

namespace {

constexpr std::uint32_t kUndoContext = 1;
constexpr std::uint32_t kRedoContext = 6;
constexpr int kPageStep = 10;

// Only a display object whose second flag is set qualifies. SelectAll and SelectNextEvent use this
// test; OnButtonDown and MoveByKeys check the same two things themselves, along with a cast to the
// graphics base.
bool IsVisibleGraphics(const KelEvent& event)
{
    return event.GetSecondFlag() && dynamic_cast<const KelDisplayObject*>(&event) != nullptr;
}

void PostLimitsCheck(const KelDataRoot* root)
{
    if (KelGraphicsEditSink* sink = KelRegistryOf(root).GetGraphicsEditSink()) {
        sink->PostLimitsCheck();
    }
}

} // namespace

// ---- selection ----

void KelPageEditViewAtTime::SelectEvent(KelEvent& event, bool selected)
{
    if (event.IsSelected() == selected) {
        return;
    }
    // The guard has to be in place before the flag changes, so that the change carries this view's
    // link. Since the hint then causes no repaint here, the event is invalidated explicitly.
    KelAccessGuard guard(&event, &m_ownerLink);
    event.SetSelected(selected);
    InvalidateEvent(event);
}

void KelPageEditViewAtTime::SelectBlock(KelBlock& block, bool selected)
{
    if (block.IsSelected() == selected) {
        return;
    }
    KelAccessGuard guard(&block, &m_ownerLink);
    // No repaint is asked for, since DrawBuffer paints events and nothing of the block's
    // selection.
    block.SetSelected(selected);
}

// Compares addresses and never reads through event, so it can be asked about an event that may
// already be deleted. It walks the blocks of every graphics track, not only the shown events.
bool KelPageEditViewAtTime::IsInDocument(const KelEvent* event) const
{
    if (!event || !m_dataRoot) {
        return false;
    }
    for (const KelTrack* track : m_dataRoot->GetTracks()) {
        if (track->GetTypeCode() != kKelTrackTypeGraphics) {
            continue;
        }
        for (const KelTrackEntry* entry : track->GetEntries()) {
            if (const auto* block = dynamic_cast<const KelBlock*>(entry)) {
                for (const KelEvent* held : block->GetEvents()) {
                    if (held == event) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

void KelPageEditViewAtTime::DeselectAll()
{
    // An Undo may have replaced the events the list still names: only the document says what is left.
    if (!IsInDocument(m_currentEvent)) {
        m_currentEvent = nullptr;
    }
    ValidateCurrentEvent();
    if (m_currentEvent) {
        SelectEvent(*m_currentEvent, false);
    }
    m_currentEvent = nullptr;
    SetCurrentEvent(nullptr);
    if (!m_dataRoot) {
        return;
    }
    // This goes through all graphics tracks, since blocks and events outside the current time can
    // be selected too. Track items are a separate list and are cleared after it; DeselectOthers
    // leaves them alone.
    DeselectBlocksAndEvents(nullptr);
    for (KelTrack* track : m_dataRoot->GetTracks()) {
        if (track->GetTypeCode() != kKelTrackTypeGraphics) {
            continue;
        }
        for (KelTrackItem* item : track->GetItems()) {
            if (item->IsSelected()) {
                KelAccessGuard guard(item, &m_ownerLink);
                item->SetSelected(false);
            }
        }
    }
}

void KelPageEditViewAtTime::DeselectOthers()
{
    if (!m_dataRoot) {
        return;
    }
    // The current event keeps its selection, but its block does not. With no current event,
    // everything in the blocks is deselected.
    DeselectBlocksAndEvents(m_currentEvent);
    SetCurrentEvent(m_currentEvent);
}

void KelPageEditViewAtTime::DeselectBlocksAndEvents(const KelEvent* keep)
{
    // Reads m_dataRoot unchecked; DeselectAll and DeselectOthers test it first.
    for (KelTrack* track : m_dataRoot->GetTracks()) {
        if (track->GetTypeCode() != kKelTrackTypeGraphics) {
            continue;
        }
        for (KelTrackEntry* entry : track->GetEntries()) {
            if (auto* block = dynamic_cast<KelBlock*>(entry)) {
                SelectBlock(*block, false);
                for (KelEvent* event : block->GetEvents()) {
                    if (event != keep) {
                        SelectEvent(*event, false);
                    }
                }
            }
        }
    }
}

void KelPageEditViewAtTime::SelectAll()
{
    KelEvent* first = nullptr;
    m_shownEvents.ForEach([&](KelShownEvent& entry) {
        if (!IsVisibleGraphics(*entry.event)) {
            return;
        }
        SelectEvent(*entry.event, true);
        // The list runs by absolute start: the first is the earliest.
        if (!first) {
            first = entry.event;
        }
    });
    if (first) {
        m_currentEvent = first;
        SetCurrentEvent(first);
    }
}

// Returns the pointers in list order. The events still belong to their blocks, so the result holds
// only until the document changes. DeleteSelection leaves out busy events, while copying and
// editing attributes take them as well.
std::vector<KelEvent*> KelPageEditViewAtTime::SelectedShownEvents(bool skipBusy) const
{
    std::vector<KelEvent*> events;
    m_shownEvents.ForEach([&](const KelShownEvent& entry) {
        if (entry.event->IsSelected() && (!skipBusy || entry.event->GetBusyCount() == 0)) {
            events.push_back(entry.event);
        }
    });
    return events;
}

// ---- the mouse press ----

void KelPageEditViewAtTime::OnButtonDown(int, int x, int y)
{
    const KelPoint page = ClientToPage(x, y);
    // Front plane first, the reverse of DrawBuffer, so the event seen on top is the one picked;
    // the back plane is tried only when the front one gives neither a candidate nor a step drag.
    for (std::uint32_t plane : {kKelPlaneFront, kKelPlaneBack}) {
        KelEvent* candidate = nullptr;
        bool stepDrag = false;
        m_shownEvents.ForEach([&](KelShownEvent& entry) {
            auto* graphics = dynamic_cast<KelGraphicsEventBase*>(entry.event);
            auto* object = dynamic_cast<KelDisplayObject*>(entry.event);
            // ForEach goes on to the remaining entries, so stepDrag makes the later calls do
            // nothing once a drag has begun.
            if (stepDrag || !graphics || !object || !entry.event->GetSecondFlag() ||
                object->GetDisplayPlane() != plane) {
                return;
            }
            const int part = graphics->HitTest(page.x, page.y);
            // A move point can be grabbed only on an event that is already selected. The drag then
            // starts from the step's own position, converted from its stored coordinate system to
            // the page.
            if (part == kKelHitMovePoint && entry.event->IsSelected()) {
                const KelMoveEntry* step = object->FindMoveEntryAt(page.x, page.y);
                if (step) {
                    m_currentEvent = entry.event;
                    const KelSize area = GetAreaSize();
                    const KelPoint at = EventToPage(*entry.event, step->coordinateFlags, step->x, step->y,
                                                    area.cx, area.cy, graphics->GetDisplayRect());
                    BeginDrag({x, y}, kKelDragSteps, at);
                    stepDrag = true;
                    return;
                }
            }
            if (graphics->GetDisplayRect().Contains(page.x, page.y) || part != kKelHitNone) {
                // Later entries overwrite earlier ones, so the last hit, which DrawBuffer paints
                // on top within the plane, wins. A handle outside the rectangle counts as a hit as
                // well.
                candidate = entry.event;
            } else {
                SelectEvent(*entry.event, false);
            }
        });
        if (stepDrag) {
            return;
        }
        if (!candidate) {
            continue;
        }
        DeselectAll();
        auto* graphics = dynamic_cast<KelGraphicsEventBase*>(candidate);
        KelBlock* block = candidate->GetParent();
        const bool wasSelected = candidate->IsSelected();
        m_currentEvent = candidate;
        SelectEvent(*candidate, true);
        if (block) {
            SelectBlock(*block, true);
        }
        // DeselectAll cleared the current event, and it has been set again before this call. Its
        // parent is the new target, so SetTargetBlock keeps it.
        SetTargetBlock(block);
        m_currentEvent = candidate;
        SetCurrentEvent(candidate);
        int part = graphics->HitTest(page.x, page.y);
        if (part == kKelHitMovePoint && !wasSelected) {
            part = kKelDragWhole;
        }
        // A press inside the rectangle but on no handle moves the event as a whole.
        if (part == kKelHitNone || part == kKelHitMovePoint) {
            part = kKelDragWhole;
        }
        const KelRect own = graphics->GetDisplayRect();
        if (part >= kKelHitTopLeft && part <= kKelHitBottomLeft) {
            const KelRect r = PageRectToClient(own);
            const KelPoint corners[] = {
                {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
            // The corners are listed clockwise from the top left, and the hit codes must run in
            // the same order: kKelHitTopLeft + 2 picks index 2, the bottom right.
            const KelPoint corner = corners[part - kKelHitTopLeft];
            if (IsShownOnScreen()) {
                WarpPointer(corner.x, corner.y);
            }
        }
        BeginDrag({x, y}, part, {own.left, own.top});
        return;
    }
    // Reached when neither plane has a hit. DeselectAll does not touch the target block, which is
    // then selected, so a press on an empty part of the page still leaves a block to edit.
    DeselectAll();
    if (KelBlock* block = GetTargetBlock()) {
        SelectBlock(*block, true);
    }
    Refresh(false);
}

// ---- keys ----

bool KelPageEditViewAtTime::OnKey(int key, int repeat, int flags)
{
    const int n = std::max(1, repeat);
    switch (key) {
    case WXK_BACK:
        // Backspace joins with the previous text, with Shift held with the next one. Join works
        // from the current event, so other selections are dropped first; afterwards a remaining
        // current event is selected again even when no join was possible.
        DeselectOthers();
        if (CanEditCurrent()) {
            Join(m_currentEvent, (flags & kKeyShift) != 0);
        }
        if (m_currentEvent) {
            SelectEvent(*m_currentEvent, true);
            SetCurrentEvent(m_currentEvent);
        }
        ScrollToSelection();
        return true;
    case WXK_TAB:
        SelectNextEvent();
        ScrollToSelection();
        return true;
    case WXK_LEFT:
        MoveByKeys(-n, 0);
        return true;
    case WXK_RIGHT:
        MoveByKeys(n, 0);
        return true;
    case WXK_UP:
        MoveByKeys(0, -n);
        return true;
    case WXK_DOWN:
        MoveByKeys(0, n);
        return true;
    case WXK_PAGEUP:
        MoveByKeys(0, -kPageStep * n);
        return true;
    case WXK_PAGEDOWN:
        MoveByKeys(0, kPageStep * n);
        return true;
    default:
        return false;
    }
}

void KelPageEditViewAtTime::MoveByKeys(int dx, int dy)
{
    if (!CanEditCurrent() || !m_dataRoot) {
        return;
    }
    const bool synchronize = GetHost().GetDragModeMoveInfo();
    const KelSize area = GetAreaSize();
    KelRunStep(*m_dataRoot, [&] {
        m_shownEvents.ForEach([&](KelShownEvent& entry) {
            auto* object = dynamic_cast<KelDisplayObject*>(entry.event);
            auto* graphics = dynamic_cast<KelGraphicsEventBase*>(entry.event);
            if (!object || !graphics || !entry.event->IsSelected() || !entry.event->GetSecondFlag()) {
                return;
            }
            KelAccessGuard guard(entry.event, &m_ownerLink);
            // Invalidated before and after the move, so that both the old and the new place are
            // repainted.
            InvalidateEvent(*entry.event);
            const std::uint32_t flags = object->GetCoordinateFlags();
            const KelRect before = graphics->GetDisplayRect();
            const KelPoint at = object->GetCoordinates();
            // The steps are overwritten through their pointers further down, so the event's
            // earlier state has to be recorded before anything changes.
            if (synchronize && object->GetMoveStepCount() > 0) {
                entry.event->RecordBeforeChange();
            }
            object->SetCoordinatesPoint({KelNudgeCoordinate(KelXSystem(flags), at.x, dx),
                                         KelNudgeCoordinate(KelYSystem(flags), at.y, dy)});
            const KelRect after = graphics->GetDisplayRect();
            if (synchronize) {
                for (const auto& step : object->GetMoveStepList()) {
                    // Each step follows the event's rectangle. Its position is read with the old
                    // rectangle as reference, shifted, and stored with the new one: if left goes
                    // from 100 to 103, a step at page x 150 ends at 153 and is written back in its
                    // own coordinate system. Using the same rectangle for both conversions would
                    // misplace steps whose system depends on the reference.
                    const KelPoint p = EventToPage(*entry.event, step->coordinateFlags, step->x, step->y,
                                                   area.cx, area.cy, before);
                    const KelPoint stored =
                        PageToEvent(*entry.event, step->coordinateFlags, p.x + after.left - before.left,
                                    p.y + after.top - before.top, area.cx, area.cy, after);
                    step->x = stored.x;
                    step->y = stored.y;
                }
            }
            InvalidateEvent(*entry.event);
        });
    });
    Update();
}

void KelPageEditViewAtTime::SelectNextEvent()
{
    // Only shown events and their blocks are cleared; selections elsewhere in the document remain.
    m_shownEvents.ForEach([&](KelShownEvent& entry) {
        SelectEvent(*entry.event, false);
        if (KelBlock* block = entry.event->GetParent()) {
            SelectBlock(*block, false);
        }
    });
    KelEvent* next = nullptr;
    KelEvent* first = nullptr;
    bool passed = false;
    // Takes the first qualifying entry after the current one and wraps round: with A, B and C
    // shown, B leads to C and C to A. Without a current event passed stays false and the first
    // entry is taken.
    m_shownEvents.ForEach([&](KelShownEvent& entry) {
        if (entry.event == m_currentEvent) {
            passed = true;
            return;
        }
        if (!IsVisibleGraphics(*entry.event)) {
            return;
        }
        if (!first) {
            first = entry.event;
        }
        if (passed && !next) {
            next = entry.event;
        }
    });
    if (!next) {
        next = first;
    }
    if (!next) {
        return;
    }
    m_currentEvent = next;
    SelectEvent(*next, true);
    SetCurrentEvent(next);
    if (KelBlock* block = next->GetParent()) {
        SelectBlock(*block, true);
        SetTargetBlock(block);
    }
}

void KelPageEditViewAtTime::JoinNextText(KelEvent* event)
{
    Join(event, true);
}

void KelPageEditViewAtTime::JoinPreviousText(KelEvent* event)
{
    Join(event, false);
}

void KelPageEditViewAtTime::Join(KelEvent* event, bool next)
{
    if (!event || event->GetKind() != kKelEventKindText) {
        return;
    }
    KelEvent* previous = nullptr;
    KelEvent* other = nullptr;
    bool passed = false;
    // Only text events count as neighbours. For the texts T1, T2 and T3 and the event T2, next
    // picks T3, otherwise T1. An event that is not in the list finds no partner.
    m_shownEvents.ForEach([&](KelShownEvent& entry) {
        if (entry.event == event) {
            passed = true;
            if (!next) {
                other = previous;
            }
            return;
        }
        if (entry.event->GetKind() != kKelEventKindText) {
            return;
        }
        if (!passed) {
            previous = entry.event;
        } else if (next && !other) {
            other = entry.event;
        }
    });
    // Both texts must sit in the same block. The nearest text is not skipped when it belongs to
    // another block, even if one of the same block lies beyond it.
    if (other && other->GetParent() == event->GetParent() && event->GetParent()) {
        KelEvent* firstEvent = next ? event : other;
        KelEvent* secondEvent = next ? other : event;
        // DeselectAll sets m_currentEvent to null, so the earlier text is made current below,
        // whether or not the join succeeds.
        DeselectAll();
        KelGraphicsEventEditor joiner(firstEvent->GetParent());
        KelAccessGuard firstGuard(firstEvent, &m_ownerLink);
        KelAccessGuard blockGuard(firstEvent->GetParent(), &m_ownerLink);
        if (joiner.JoinTexts(*firstEvent, *secondEvent)) {
            RefreshPage();
            UpdateScrollSizes();
            Refresh(false);
        }
        m_currentEvent = firstEvent;
    }
    if (m_currentEvent) {
        SelectEvent(*m_currentEvent, true);
        SetCurrentEvent(m_currentEvent);
    }
}

// ---- alignment, text merge ----

void KelPageEditViewAtTime::Align(int mode)
{
    KelBlock* block = GetTargetBlock();
    if (!block || !CanEditCurrent() || HasSeveralSelected()) {
        return;
    }
    // AlignCenter, AlignLeft and AlignRight pass the modes 0, 1 and 2.
    KelEventGroupAccessor(*block, &m_ownerLink).Align(mode, *m_currentEvent);
    RefreshPage();
    UpdateScrollSizes();
    ScrollToSelection();
}

void KelPageEditViewAtTime::AlignCenter()
{
    Align(0);
}

void KelPageEditViewAtTime::AlignRight()
{
    Align(2);
}

void KelPageEditViewAtTime::AlignLeft()
{
    Align(1);
}

void KelPageEditViewAtTime::MergeText()
{
    if (!m_currentEvent || m_currentEvent->GetKind() != kKelEventKindText || HasSeveralSelected() ||
        !m_currentEvent->GetParent()) {
        return;
    }
    if (KelEventGroupAccessor(*m_currentEvent->GetParent(), &m_ownerLink).MergeText(this, *m_currentEvent)) {
        SelectEvent(*m_currentEvent, true);
        SetCurrentEvent(m_currentEvent);
    }
    RefreshPage();
    UpdateScrollSizes();
    ScrollToSelection();
}

// ---- the clipboard and deleting ----

bool KelPageEditViewAtTime::CopySelection()
{
    KelBlock* block = GetTargetBlock();
    // The target block's track is preferred; without a block, or with one that has no track,
    // GetGraphicsTrack supplies it.
    KelTrack* track = block && block->GetTrack() ? block->GetTrack() : GetGraphicsTrack();
    KelModelClipboard* clipboard = KelRegistryOf(m_dataRoot).GetClipboard();
    if (!track) {
        return false;
    }
    const std::vector<std::uint8_t> data =
        KelGraphicsEventOperator(*track, &m_ownerLink).CopyEventsToGlobal(SelectedShownEvents(false));
    // Empty data counts as a failure and is reported, while a missing clipboard only returns
    // false.
    if (data.empty()) {
        KelMessageBoxId(kKelMemoryMessage, KelMsgIcon::Error);
        return false;
    }
    return clipboard && clipboard->WriteEventData(data);
}

void KelPageEditViewAtTime::PasteEvents()
{
    PasteFromClipboard();
    RefreshAll();
}

void KelPageEditViewAtTime::DeleteSelection()
{
    // Dropped first, since the current event can be among the deleted ones.
    m_currentEvent = nullptr;
    const std::vector<KelEvent*> doomed = SelectedShownEvents(true);
    if (m_dataRoot && !doomed.empty()) {
        KelRunStep(*m_dataRoot, [&] {
            for (KelEvent* event : doomed) {
                if (KelBlock* block = event->GetParent()) {
                    // The guard is on the block and not on the event: the block is what changes,
                    // and the event may be gone by the time the guard ends.
                    KelAccessGuard guard(block, &m_ownerLink);
                    block->DeleteEvent(event, true);
                }
            }
        });
    }
    // The list held the deleted events: it goes before anything reads it again.
    RefreshPage();
    UpdateScrollSizes();
    Refresh(false);
    PostLimitsCheck(m_dataRoot);
}

void KelPageEditViewAtTime::PasteText()
{
    KelBlock* block = GetTargetBlock();
    if (!block || !m_dataRoot) {
        return;
    }
    KelRunStep(*m_dataRoot, [&] { KelEventGroupAccessor(*block, &m_ownerLink).PasteText(this); });
    RefreshAll();
}

// ---- creating, the sheets ----

void KelPageEditViewAtTime::NewEvent(std::uint32_t typeCode)
{
    KelBlock* block = GetTargetBlock();
    // HasEditTarget adds the demand that the current time lies within the target block.
    if (!HasEditTarget() || !block) {
        return;
    }
    // The busy count is raised while the editor works and has to be released once for each raise;
    // a return placed between the two would leave the block busy.
    block->AddBusy();
    RefreshMainBars();
    m_editor.NewEvent(typeCode, this);
    RefreshMainBars();
    block->ReleaseBusy();
    RefreshAll();
    ScrollToSelection();
}

void KelPageEditViewAtTime::AddMoveStep(KelEvent* event, int x, int y)
{
    KelBlock* block = event ? event->GetParent() : nullptr;
    // A null event gives a null block, so the test stops before GetKind is called on it.
    if (!block || !KelIsMoveStepKind(event->GetKind())) {
        return;
    }
    KelGraphicsEventEditor editor(block);
    block->AddBusy();
    editor.AddMoveStep(event, this, x, y);
    block->ReleaseBusy();
    RefreshAll();
    // Comes after RefreshAll, because that drops m_currentEvent when the event is no longer shown;
    // null is then passed on.
    SetCurrentEvent(m_currentEvent);
}

void KelPageEditViewAtTime::EditEvent(KelEvent* event, int page)
{
    KelBlock* block = event ? event->GetParent() : nullptr;
    if (!block) {
        return;
    }
    KelGraphicsEventEditor editor(block);
    block->AddBusy();
    editor.EditEvent(event, this, page);
    block->ReleaseBusy();
    RefreshAll();
    SetCurrentEvent(m_currentEvent);
}

void KelPageEditViewAtTime::EditAttributes()
{
    const std::vector<KelEvent*> selected = SelectedShownEvents(false);
    // One selected event gets its own editor, as EditEvent opens it; several are handed together
    // to the track's operator.
    if (selected.size() == 1) {
        EditEvent(selected.front(), kKelPageDefault);
        return;
    }
    KelTrack* track = GetGraphicsTrack();
    if (selected.empty() || !track) {
        return;
    }
    KelGraphicsEventOperator(*track, &m_ownerLink).EditAttributes(this, selected, {});
    RefreshAll();
    SetCurrentEvent(m_currentEvent);
}

// ---- undo and redo ----

void KelPageEditViewAtTime::Undo()
{
    StepHistory(true);
}

void KelPageEditViewAtTime::Redo()
{
    StepHistory(false);
}

void KelPageEditViewAtTime::StepHistory(bool undo)
{
    if (!m_dataRoot) {
        return;
    }
    KelRunShowingFailure([&] {
        // The guard lives only inside the lambda, so it ends before the page is refreshed. Its
        // context tells undo and redo apart.
        KelAccessGuard guard(m_dataRoot, &m_ownerLink, undo ? kUndoContext : kRedoContext);
        if (undo) {
            m_dataRoot->Undo();
        } else {
            m_dataRoot->Redo();
        }
    });
    RefreshPage();
    // Must follow RefreshPage, which makes the parent of a current event that is still shown the
    // target again. The null target also clears a current event that has a parent.
    SetTargetBlock(nullptr);
    UpdateScrollSizes();
    PostLimitsCheck(m_dataRoot);
}

// ---- imports ----

void KelPageEditViewAtTime::ImportEvtFile()
{
    if (!GetTargetBlock()) {
        return;
    }
    m_editor.ImportEvtFile(this);
    RefreshAll();
}

void KelPageEditViewAtTime::ImportEventCsv()
{
    KelBlock* block = GetTargetBlock();
    // One test covers both a missing block and a block without a track, so block can be
    // dereferenced below.
    KelTrack* track = block ? block->GetTrack() : nullptr;
    if (!track) {
        return;
    }
    KelGraphicsEventOperator(*track, &m_ownerLink).ImportEventCsv(this, *block);
    RefreshAll();
}

void KelPageEditViewAtTime::ImportEventCsvNewBlocks()
{
    // Unlike ImportEventCsv this needs no target block, only a graphics track.
    if (KelTrack* track = GetGraphicsTrack()) {
        KelGraphicsEventOperator(*track, &m_ownerLink).ImportEventCsvNewBlocks(this);
        RefreshAll();
    }
}
