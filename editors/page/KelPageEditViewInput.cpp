// The mouse, keys and timers of the page edit views: hover cursors, the three drags, the drop, holding
// the button to split a text, the context menu.
#include "editors/page/KelPageEditView.h"

#include "app/commands/KelMenuBuilder.h"
#include "app/controls/KelTrackingToolTip.h"
#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelTextString.h"
#include "core/KelUndoScope.h"
#include "core/font/KelFont.h"
#include "core/font/KelGlyphRenderer.h"
#include "editors/page/KelPageViewHost.h"
#include "editors/page/model/KelPageRules.h"
#include "editors/page/model/KelTextSplitScan.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelEditFailure.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsEventBase.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/KelTextBlockEvent.h"
#include "graphics/KelTextEvent.h"
#include "platform/KelCodePage.h"

#include <wx/menu.h>

#include <algorithm>

namespace {

// Added on all four sides of the area TrackSteps repaints, to leave room for what is drawn around
// a step's point.
constexpr int kStepMargin = 10;
// Used by SplitHeldText when the font has no glyph table, or one whose width or height is not
// above zero, so that the scan still gets a usable cell size.
constexpr KelSize kNoUserFontCell{12, 12};

// Keeps dragged positions inside the page's coordinate limits; TrackMouse applies it to the event
// and TrackSteps to the dragged step.
int ClampCoordinate(int value)
{
    return std::clamp(value, kKelPageCoordMin, kKelPageCoordMax);
}

wxStockCursor WxCursor(KelDisplayObject::Cursor cursor)
{
    switch (cursor) {
    case KelDisplayObject::Cursor::SizeNwSe:
        return wxCURSOR_SIZENWSE;
    case KelDisplayObject::Cursor::SizeNeSw:
        return wxCURSOR_SIZENESW;
    case KelDisplayObject::Cursor::SizeAll:
        return wxCURSOR_SIZING;
    default:
        return wxCURSOR_ARROW;
    }
}

// Packs the modifier keys into one number, so PressLeft and PressKey can take plain values instead
// of a wxWidgets event.
int KeyFlags(const wxKeyboardState& state)
{
    return (state.ShiftDown() ? KelPageEditView::kKeyShift : 0) |
           (state.ControlDown() ? KelPageEditView::kKeyControl : 0) |
           (state.AltDown() ? KelPageEditView::kKeyAlt : 0);
}

// An event that is no KelGraphicsEventBase gives an empty rectangle, so callers need no test for
// it.
KelRect DisplayRectOf(const KelEvent& event)
{
    const auto* graphics = dynamic_cast<const KelGraphicsEventBase*>(&event);
    return graphics ? graphics->GetDisplayRect() : KelRect{};
}

} // namespace

void KelPageEditView::BindHandlers()
{
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
        DoubleClick(e.GetPosition());
        e.Skip();
    });
    // Puts the point that PressRight stored for AddStepAtPoint back to the origin once the button
    // comes up.
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) {
        m_stepPoint = {0, 0};
        e.Skip();
    });
    Bind(wxEVT_KEY_DOWN, &KelPageEditView::OnKeyDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &KelPageEditView::OnCaptureLost, this);
    // Two timers share this handler. The repaint timer is known by its id, and any other timer is
    // taken for the one that splits a held text.
    Bind(wxEVT_TIMER, [this](wxTimerEvent& e) {
        if (e.GetId() == kRepaintTimerId) {
            RepaintTimerFired();
        } else {
            HoldTimerFired();
        }
    });
    BindCommands();
}

// ---- the window's mouse messages ----

void KelPageEditView::HandleLeftDown(wxMouseEvent& event)
{
    SetFocus();
    PressLeft(KeyFlags(event), event.GetPosition());
    event.Skip();
}

void KelPageEditView::HandleMouseMove(wxMouseEvent& event)
{
    MoveMouse(event.GetPosition());
    event.Skip();
}

void KelPageEditView::HandleLeftUp(wxMouseEvent& event)
{
    ReleaseLeft(event.GetPosition());
    event.Skip();
}

void KelPageEditView::HandleRightDown(wxMouseEvent& event)
{
    PressRight(event.GetPosition());
    event.Skip();
}

// wxWidgets expects a window that captures the mouse to handle this event. The capture is already
// gone at this point, which is why CancelDrag asks HasCapture before it releases: a release
// without capture is an error in wxWidgets.
void KelPageEditView::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window took the mouse: the drag ends as a right press ends it.
    if (m_tracking) {
        CancelDrag();
    }
}

void KelPageEditView::PressLeft(int flags, const wxPoint& point)
{
    DestroyTip();
    if (!IsBusy()) {
        OnButtonDown(flags, point.x, point.y);
    }
}

void KelPageEditView::MoveMouse(const wxPoint& point)
{
    if (!IsBusy()) {
        TrackMouse({point.x, point.y});
    }
}

// The capture is released before anything else, so it does not stay behind when the view is busy.
// In that case there is no drop; the current event is just set again.
void KelPageEditView::ReleaseLeft(const wxPoint& point)
{
    if (HasCapture()) {
        ReleaseMouse();
    }
    DestroyTip();
    if (IsBusy()) {
        SetCurrentEvent(m_currentEvent);
    } else {
        Drop({point.x, point.y});
    }
    RefreshMainBars();
}

// The part under the pointer picks the page the editor opens with: a move point leads to the move
// page, anything else to the default one.
void KelPageEditView::DoubleClick(const wxPoint& point)
{
    if (!CanEditCurrent()) {
        return;
    }
    const KelPoint page = ClientToPage(point.x, point.y);
    const auto* graphics = dynamic_cast<const KelGraphicsEventBase*>(m_currentEvent);
    const int part = graphics ? graphics->HitTest(page.x, page.y) : kKelHitNone;
    EditEvent(m_currentEvent, part == kKelHitMovePoint ? kKelPageMove : kKelPageDefault);
}

// The right button has two uses. During a drag it cancels the drag; otherwise it stores the point
// for AddStepAtPoint and opens the context menu. The point is stored before the menu opens, since
// a command chosen there may read it.
void KelPageEditView::PressRight(const wxPoint& point)
{
    const bool dragging = m_currentEvent && m_currentEvent->GetSecondFlag() && !IsBusy() && m_tracking;
    if (!dragging) {
        m_stepPoint = {point.x, point.y};
        RefreshMainBars();
        ShowContextMenu({point.x, point.y});
        return;
    }
    CancelDrag();
}

// Until the drop a drag changes just the outline, the tip values and copies of the steps, so
// nothing in the event has to be undone and a repaint brings back the old picture.
void KelPageEditView::CancelDrag()
{
    if (HasCapture()) {
        ReleaseMouse();
    }
    m_splitTimer.Stop();
    DestroyTip();
    // Read before ResetDrag, which clears the flag.
    const bool wasDragging = m_tracking;
    ResetDrag();
    if (wasDragging) {
        Refresh(false);
    }
}

// m_currentStep points into m_stepDrag, so the two are always cleared together here; emptying the
// list alone would leave a dangling pointer.
void KelPageEditView::ResetDrag()
{
    m_moved = false;
    m_tracking = false;
    m_stepDrag.clear();
    m_currentStep = nullptr;
    m_dragPart = kKelDragNone;
}

// ---- starting a drag ----

void KelPageEditView::BeginDrag(const KelPoint& client, int part, const KelPoint& grabbed)
{
    KelDisplayObject* object = CurrentObject();
    if (!object) {
        return;
    }
    const KelPoint page = ClientToPage(client.x, client.y);
    const KelRect own = DisplayRectOf(*m_currentEvent);
    m_stepDrag.clear();
    m_currentStep = nullptr;
    m_dragPart = part;
    if (part == kKelDragSteps) {
        const KelMoveEntry* hit = object->FindMoveEntryAt(page.x, page.y);
        for (const auto& step : object->GetMoveStepList()) {
            m_stepDrag.push_back(std::make_unique<KelMoveEntry>(*step));
            // The hit is a step of the object, but the drag must move its copy, so the match is
            // made by address and the copy just added is remembered.
            if (step.get() == hit) {
                m_currentStep = m_stepDrag.back().get();
            }
        }
        if (!m_currentStep) {
            // No step under the point after all: the whole event moves.
            m_stepDrag.clear();
            m_dragPart = kKelDragWhole;
        }
    }
    // The distance from the grabbed point to the pointer, in page units. A press at 105, 62 on
    // something grabbed at 100, 60 gives 5, 2; when the pointer later reaches 125, 72, the grabbed
    // point goes to 120, 70 and does not jump to the pointer.
    m_grabOffset = {page.x - grabbed.x, page.y - grabbed.y};
    m_pressPoint = client;
    m_dragRect = PageRectToClient(own);
    if (m_currentStep) {
        m_cursorX = m_currentStep->x;
        m_cursorY = m_currentStep->y;
    } else {
        const KelPoint at = object->GetCoordinates();
        m_cursorX = at.x;
        m_cursorY = at.y;
    }
    m_tipWidth = own.Width();
    m_tipHeight = own.Height();
    m_tipLineSpace = 0;
    if (const auto* block = dynamic_cast<const KelTextBlockEvent*>(m_currentEvent)) {
        m_tipLineSpace = block->GetSpacing();
    }
    m_moved = false;
    m_tracking = true;
    if (!HasCapture()) {
        CaptureMouse();
    }
    const wxPoint screen = ClientToScreen(wxPoint(client.x, client.y - kTipLift));
    OpenTip({screen.x, screen.y});
    // A text can be split by holding the button still, so its drag also starts the hold timer.
    // HoldTimerFired gives up if the pointer has moved by then.
    if (m_currentEvent->GetKind() == kKelEventKindText) {
        m_splitTimer.StartOnce(kSplitHoldMs);
    }
    RefreshDragArea(m_dragRect);
}

// ---- moving the mouse ----

void KelPageEditView::Hover(const KelPoint& client)
{
    if (!m_currentEvent || !ValidateCurrentEvent()) {
        SetCursor(wxCursor(wxCURSOR_ARROW));
        return;
    }
    const KelPoint page = ClientToPage(client.x, client.y);
    const auto* graphics = dynamic_cast<const KelGraphicsEventBase*>(m_currentEvent);
    const KelDisplayObject* object = CurrentObject();
    if (!graphics || !object) {
        SetCursor(wxCursor(wxCURSOR_ARROW));
        return;
    }
    SetCursor(wxCursor(WxCursor(object->SetDragCursor(graphics->HitTest(page.x, page.y)))));
}

// Without a running drag this is just the hover. In a drag it moves the outline and the tip values
// and leaves the event itself alone. Drop calls it once more with the release point, so
// m_dragRect, m_cursorX and m_cursorY are up to date when they are stored.
void KelPageEditView::TrackMouse(const KelPoint& client)
{
    KelDisplayObject* object = CurrentObject();
    const bool dragging = object && m_currentEvent->GetSecondFlag() && m_tracking;
    if (!dragging) {
        Hover(client);
        return;
    }
    // Once set, the flag stays set for the whole drag, even if the pointer comes back to the press
    // point. A text is then no longer split by holding.
    if (client != m_pressPoint) {
        m_moved = true;
    }
    if (m_dragPart == kKelDragSteps) {
        TrackSteps(client);
        return;
    }
    // The old outline's area is shown again from the buffer with the new outline, in one paint.
    RefreshDragArea(m_dragRect);

    const int m = std::max(1, m_zoom);
    const KelSize area = GetAreaSize();
    const std::uint32_t flags = object->GetCoordinateFlags();
    const KelRect reference = ClientRectToPage(m_dragRect);
    KelPoint page = ClientToPage(client.x, client.y);
    if (m_dragPart == kKelDragWhole) {
        page = {page.x - m_grabOffset.x, page.y - m_grabOffset.y};
        // The position goes from page to event coordinates, is clamped there and comes back to the
        // page. The outline thus stops where the stored coordinates reach their limit and shows
        // what the drop will store.
        const KelPoint stored =
            PageToEvent(*m_currentEvent, flags, page.x, page.y, area.cx, area.cy, reference);
        page = EventToPage(*m_currentEvent, flags, ClampCoordinate(stored.x), ClampCoordinate(stored.y),
                           area.cx, area.cy, reference);
    }
    const KelPoint at = PageToClient(page.x, page.y);
    int lineSpace = m_tipLineSpace;
    // A text block also works out its line spacing during the drag. In both branches the returned
    // part replaces m_dragPart, so the next move carries on with the part reported here.
    if (const auto* block = dynamic_cast<const KelTextBlockEvent*>(m_currentEvent)) {
        m_dragPart = block->ApplyDragWithSpacing(m_dragPart, m_dragRect, at.x, at.y, m, &lineSpace);
    } else {
        m_dragPart = object->ApplyDrag(m_dragPart, m_dragRect, at.x, at.y, m, 0);
    }

    // The outline may differ from the pointer's position after ApplyDrag, so the coordinates for
    // the tip and the drop are taken back from the outline.
    const KelRect moved = ClientRectToPage(m_dragRect);
    const KelPoint cursor =
        PageToEvent(*m_currentEvent, flags, moved.left, moved.top, area.cx, area.cy, moved);
    m_cursorX = cursor.x;
    m_cursorY = cursor.y;
    m_tipWidth = moved.Width();
    m_tipHeight = moved.Height();
    if (m_currentEvent->GetKind() == kKelEventKindTextBlock) {
        m_tipLineSpace = lineSpace;
    }

    if (m_dragPart == kKelDragWhole) {
        const wxPoint scroll = GetScrollPosition();
        const wxSize total = GetTotalSize();
        const wxSize clientSize = GetClientSize();
        const KelRect scrollable{0, 0, std::max(total.x, clientSize.x), std::max(total.y, clientSize.y)};
        const KelRect scrolled = m_dragRect.Offset(scroll.x, scroll.y);
        // The union equals the scrollable area exactly when the outline lies inside it. With an
        // area 800 wide and an outline from 750 to 850, the union is 850 wide, so the scroll sizes
        // are extended. The comparison uses scrolled coordinates, whereas ExtendScrollSizes is
        // given client ones, hence the offset back.
        if (KelUnionRect(scrolled, scrollable) != scrollable) {
            ExtendScrollSizes(KelUnionRect(m_dragRect, scrollable.Offset(-scroll.x, -scroll.y)));
        }
        const KelPoint pointer = Scrolled(client);
        EnsureVisible(pointer.x, pointer.y);
    }
    RefreshDragArea(m_dragRect);
    Update();
    if (m_tipWindow) {
        m_tipWindow->TrackPosition(ClientToScreen(wxPoint(m_dragRect.left, m_dragRect.top)));
    }
}

// Moves the copy of one step and repaints the area that spans the event and its steps. The old
// area is marked for repainting before m_dragRect is replaced and the new one after it, or the
// former position would stay on the screen.
void KelPageEditView::TrackSteps(const KelPoint& client)
{
    if (!m_currentStep) {
        return;
    }
    RefreshDragArea(m_dragRect);
    const KelSize area = GetAreaSize();
    const KelRect own = DisplayRectOf(*m_currentEvent);
    const KelPoint page = ClientToPage(client.x, client.y);
    // Uses the step's own coordinate flags, which can differ from those of the event and of other
    // steps.
    const KelPoint stored =
        PageToEvent(*m_currentEvent, m_currentStep->coordinateFlags, page.x - m_grabOffset.x,
                    page.y - m_grabOffset.y, area.cx, area.cy, own);
    m_currentStep->x = ClampCoordinate(stored.x);
    m_currentStep->y = ClampCoordinate(stored.y);
    m_cursorX = m_currentStep->x;
    m_cursorY = m_currentStep->y;

    KelRect covered = own;
    for (const auto& step : m_stepDrag) {
        const KelPoint at =
            EventToPage(*m_currentEvent, step->coordinateFlags, step->x, step->y, area.cx, area.cy, own);
        // Each step counts as a rectangle of one unit, because a bare point would have no extent
        // in the union.
        covered = KelUnionRect(covered, {at.x, at.y, at.x + 1, at.y + 1});
    }
    // If the covered area ends at 201 in client coordinates, the repainted one ends at 211. The
    // margin is added after the conversion, so it stays 10 client pixels at any zoom.
    const KelRect drawn = KelNormalizeRect(PageRectToClient(covered));
    m_dragRect = {drawn.left - kStepMargin, drawn.top - kStepMargin, drawn.right + kStepMargin,
                  drawn.bottom + kStepMargin};
    RefreshDragArea(m_dragRect);
    Update();

    const KelPoint stepPage = EventToPage(*m_currentEvent, m_currentStep->coordinateFlags, m_currentStep->x,
                                          m_currentStep->y, area.cx, area.cy, own);
    const KelPoint stepClient = PageToClient(stepPage.x, stepPage.y);
    const KelPoint stepScrolled = Scrolled(stepClient);
    const wxSize total = GetTotalSize();
    const wxSize clientSize = GetClientSize();
    const KelRect scrollable{0, 0, std::max(total.x, clientSize.x), std::max(total.y, clientSize.y)};
    if (!scrollable.Contains(stepScrolled.x, stepScrolled.y)) {
        const wxPoint scroll = GetScrollPosition();
        ExtendScrollSizes(KelUnionRect(scrollable.Offset(-scroll.x, -scroll.y),
                                       {stepClient.x, stepClient.y, stepClient.x + 1, stepClient.y + 1}));
    }
    EnsureVisible(stepScrolled.x, stepScrolled.y);
    const int m = std::max(1, m_zoom);
    m_tipWidth = m_dragRect.Width() / m;
    m_tipHeight = m_dragRect.Height() / m;
    if (m_tipWindow) {
        m_tipWindow->TrackPosition(ClientToScreen(wxPoint(client.x, client.y - kTipLift)));
    }
}

// ---- the drop ----

void KelPageEditView::Drop(const KelPoint& client)
{
    m_splitTimer.Stop();
    TrackMouse(client);
    KelDisplayObject* object = CurrentObject();
    if (object && m_currentEvent->GetSecondFlag() && m_tracking) {
        KelAccessGuard guard(m_currentEvent, &m_ownerLink);
        m_moved = false;
        m_tracking = false;
        RefreshDragArea(m_dragRect);
        Update();
        // Compares the release point with the press point instead of using m_moved. A drag that
        // ends exactly where it began therefore stores nothing.
        const bool moved = client != m_pressPoint;
        const std::uint32_t kind = m_currentEvent->GetKind();
        if (moved && m_dragPart == kKelDragWhole) {
            DropWhole(*object);
        } else if (!moved && m_dragPart == kKelDragSteps) {
            Refresh(false);
        } else if (moved && m_dragPart == kKelDragSteps) {
            DropSteps(*object);
        } else if (moved && m_dragPart >= kKelHitTopLeft && m_dragPart <= kKelHitBottomLeft) {
            if (kind == kKelEventKindRectangle) {
                DropRectangle(*m_currentEvent);
            } else if (kind == kKelEventKindTextBlock) {
                DropTextBlock(*m_currentEvent);
            }
        }
    }
    ResetDrag();
    SetCurrentEvent(m_currentEvent);
    UpdateScrollSizes();
    ScrollToSelection();
}

// Stores the coordinates TrackMouse left in m_cursorX and m_cursorY. With the host's setting on,
// the move steps shift by the same distance on the page: an event going from 100, 50 to 130, 40
// takes a step at 200, 80 to 230, 70.
void KelPageEditView::DropWhole(KelDisplayObject& object)
{
    if (!m_dataRoot) {
        return;
    }
    const int m = std::max(1, m_zoom);
    const KelSize area = GetAreaSize();
    // Placed at the origin, since just the size is wanted. Every conversion below uses this one
    // rectangle, so the difference between the two positions is not distorted by a change of
    // reference.
    const KelRect reference{0, 0, m_dragRect.Width() / m, m_dragRect.Height() / m};
    const std::uint32_t flags = object.GetCoordinateFlags();
    const bool synchronize = GetHost().GetDragModeMoveInfo();
    KelRunStep(*m_dataRoot, [&] {
        m_currentEvent->RecordBeforeChange();
        if (synchronize) {
            const KelPoint now = object.GetCoordinates();
            const KelPoint from =
                EventToPage(*m_currentEvent, flags, now.x, now.y, area.cx, area.cy, reference);
            const KelPoint to =
                EventToPage(*m_currentEvent, flags, m_cursorX, m_cursorY, area.cx, area.cy, reference);
            for (const auto& step : object.GetMoveStepList()) {
                // The shift is added in page coordinates, as the steps may be stored under other
                // flags than the event; each is converted to the page and back with its own.
                const KelPoint at = EventToPage(*m_currentEvent, step->coordinateFlags, step->x, step->y,
                                                area.cx, area.cy, reference);
                const KelPoint stored =
                    PageToEvent(*m_currentEvent, step->coordinateFlags, at.x + to.x - from.x,
                                at.y + to.y - from.y, area.cx, area.cy, reference);
                step->x = stored.x;
                step->y = stored.y;
            }
        }
        // Comes after the loop, because the old coordinates are needed to work out the distance.
        // Set earlier, it would make the two positions equal and leave the steps where they were.
        object.SetCoordinates(m_cursorX, m_cursorY);
    });
    const std::uint32_t kind = m_currentEvent->GetKind();
    if (kind == kKelEventKindImageTile || kind == kKelEventKindBitmapTile) {
        Refresh(false);
    }
}

void KelPageEditView::DropSteps(KelDisplayObject& object)
{
    if (!m_dataRoot) {
        return;
    }
    // Replaces the object's steps with the dragged copies in their old order. The event is
    // recorded before the first step is removed, so the record still holds the former list.
    KelRunStep(*m_dataRoot, [&] {
        m_currentEvent->RecordBeforeChange();
        while (!object.GetMoveStepList().empty()) {
            object.RemoveMoveStep(object.GetMoveStepList().front().get());
        }
        for (auto& step : m_stepDrag) {
            object.AddMoveStep(std::move(step));
        }
    });
    // The copies have been handed over to the object, so the list and the pointer into it are
    // cleared before the repaint.
    m_stepDrag.clear();
    m_currentStep = nullptr;
    Refresh(false);
}

void KelPageEditView::DropRectangle(KelEvent& event)
{
    auto* rectangle = dynamic_cast<KelRectangleEvent*>(&event);
    if (!rectangle || !m_dataRoot) {
        return;
    }
    const KelSize area = GetAreaSize();
    KelRect r = ClientRectToPage(m_dragRect);
    // Keeps the size at 1 or more: an outline from 40 to 40, or one pulled across to 30, ends at
    // 41. The coordinates are worked out after this, from the corrected rectangle.
    r.right = r.left + std::max(1, r.Width());
    r.bottom = r.top + std::max(1, r.Height());
    const KelPoint cursor =
        PageToEvent(event, rectangle->GetCoordinateFlags(), r.left, r.top, area.cx, area.cy, r);
    m_cursorX = cursor.x;
    m_cursorY = cursor.y;
    KelRunStep(*m_dataRoot, [&] {
        rectangle->SetCoordinates(m_cursorX, m_cursorY);
        rectangle->SetSize({r.Width(), r.Height()});
    });
}

void KelPageEditView::DropTextBlock(KelEvent& event)
{
    auto* block = dynamic_cast<KelTextBlockEvent*>(&event);
    if (!block || !m_dataRoot) {
        return;
    }
    const int m = std::max(1, m_zoom);
    // Each edge is divided before the subtraction, so the width is that of the edges in page
    // units. At zoom 2, edges at 21 and 100 give 50 - 10 = 40, whereas halving the difference of
    // 79 would give 39.
    const int width = m_dragRect.right / m - m_dragRect.left / m;
    const int height = m_dragRect.bottom / m - m_dragRect.top / m;
    const int areaWidth = GetAreaSize().cx;
    KelRunStep(*m_dataRoot, [&] {
        block->SetCoordinates(m_cursorX, m_cursorY);
        block->SetBlockWidth(KelResizedTextBlockWidth(block->GetBlockWidth(), width, areaWidth));
        // The line count and the cell height are read after the new width is set, so the spacing
        // is worked out from the block as resized.
        const int lines = static_cast<int>(block->GetLines().size());
        const int cell = KelGlyphRenderer(*block).GetCellSize().cy;
        block->SetSpacing(KelResizedTextBlockSpacing(height, lines, cell));
    });
}

// ---- holding the button on a text ----

void KelPageEditView::HoldTimerFired()
{
    m_splitTimer.Stop();
    auto* text = dynamic_cast<KelTextEvent*>(m_currentEvent);
    const bool can = text && m_currentEvent->GetSecondFlag() && !IsBusy() && m_tracking && !m_moved &&
                     m_currentEvent->GetKind() == kKelEventKindText && m_dragPart != kKelDragSteps &&
                     m_dataRoot && text->GetDisplayConfig() && text->GetFont();
    if (!can) {
        return;
    }
    SplitHeldText();
    if (m_currentEvent) {
        KelAccessGuard guard(m_currentEvent, &m_ownerLink);
        m_currentEvent->SetSelected(true);
    }
    DestroyTip();
    if (HasCapture()) {
        ReleaseMouse();
    }
    m_moved = false;
    m_tracking = false;
    m_dragPart = kKelDragNone;
    if (!m_singleBlock) {
        RefreshPage();
    }
    UpdateScrollSizes();
    ScrollToSelection();
    Refresh(false);
}

// Cuts the text at the pressed point: the event keeps the first part, and a clone inserted right
// behind it takes the second. The clone is placed so that its characters stay where they stood on
// the page.
void KelPageEditView::SplitHeldText()
{
    auto* text = dynamic_cast<KelTextEvent*>(m_currentEvent);
    KelBlock* block = m_currentEvent->GetParent();
    if (!text || !block) {
        return;
    }
    const KelSize area = GetAreaSize();
    const KelRect own = text->GetDisplayRect();
    const KelPoint held = ClientToPage(m_pressPoint.x, m_pressPoint.y);
    const bool vertical = text->GetParamValueA() == 1;
    KelFont* font = text->GetFont();
    KelSize userCell = kNoUserFontCell;
    if (const KelFontGlyphTable* table = font->GetGlyphTable()) {
        if (table->GetGlyphWidth() > 0 && table->GetGlyphHeight() > 0) {
            userCell = {table->GetGlyphWidth(), table->GetGlyphHeight()};
        }
    }
    // A copy, because the event's text is replaced below while the catch block needs the full text
    // to put back.
    const std::string whole = text->GetTextString();
    // The scan runs along the writing direction, so it gets the distance from the top edge for
    // vertical text and from the left edge for horizontal. A press that gives no split leaves the
    // event unchanged.
    const KelTextSplit split =
        KelScanTextSplit(whole, vertical ? held.y - own.top : held.x - own.left, vertical,
                         font->GetCellSize(), userCell, &KelIsSystemLeadByte);
    if (!split.IsSplit()) {
        return;
    }
    const std::uint32_t flags = text->GetCoordinateFlags();
    const KelPoint coordinates = text->GetCoordinates();
    const KelPoint start = EventToPage(*text, flags, coordinates.x, coordinates.y, area.cx, area.cy, own);
    // The second part starts where the first ends. From 100, 40 with an advance of 36 it begins at
    // 136, 40 in horizontal text and at 100, 76 in vertical text.
    const KelPoint at =
        vertical ? KelPoint{start.x, start.y + split.advance} : KelPoint{start.x + split.advance, start.y};
    // The wipe steps are divided by the character counts of the two parts, counted with
    // KelTextString because a character can take more than one byte.
    const KelDisplayObject::WipeSequenceList steps = text->GetWipeSequenceList();
    const KelWipeSequenceSplit wipes = KelSplitWipeSequence(steps, KelTextString(split.first).CountChars(),
                                                            KelTextString(split.second).CountChars());
    KelTextEvent* second = nullptr;
    bool inserted = false;
    const bool done = KelRunStep(*m_dataRoot, [&] {
        KelAccessGuard blockGuard(block, &m_ownerLink);
        KelAccessGuard eventGuard(text, &m_ownerLink);
        try {
            std::unique_ptr<KelEvent> clone = text->Clone();
            second = dynamic_cast<KelTextEvent*>(clone.get());
            if (!second) {
                throw std::bad_alloc();
            }
            KelAccessGuard cloneGuard(second, &m_ownerLink);
            block->InsertEventAfterEvent(text, clone.get(), true);
            clone.release();
            inserted = true;
            // The text is set before the position, since PageToEvent takes the display rectangle
            // and that has to be the one of the shortened text.
            second->SetText(split.second);
            const KelPoint placed =
                PageToEvent(*second, flags, at.x, at.y, area.cx, area.cy, second->GetDisplayRect());
            second->SetCoordinates(placed.x, placed.y);
            KelEventGroupAccessor rows(*block, &m_ownerLink);
            second->SetTrackViewRow(rows.GetNextTrackViewRow(), true);
            second->SetTimeEditPos(rows.GetNextTimeEditPos(), true);
            second->SetSecondFlag(text->GetSecondFlag());
            text->SetText(split.first);
            // The first part is shorter now too, so its old page position is converted again with
            // the new rectangle; the former stored coordinates might place it elsewhere.
            const KelPoint kept =
                PageToEvent(*text, flags, start.x, start.y, area.cx, area.cy, text->GetDisplayRect());
            text->SetCoordinates(kept.x, kept.y);
            text->SetWipeSequenceList(wipes.first);
            second->SetWipeSequenceList(wipes.second);
        } catch (...) {
            if (inserted) {
                delete block->RemoveEvent(second);
            } else {
                delete second;
            }
            text->SetText(whole);
            throw;
        }
    });
    (void)done;
}

// ---- keys ----

void KelPageEditView::OnKeyDown(wxKeyEvent& event)
{
    if (!PressKey(event.GetKeyCode(), 1, KeyFlags(event))) {
        event.Skip();
    }
}

// Offers the key to OnKey first, then to the shortcuts here and finally to HandlePlayKey. True
// means the key was used; on false OnKeyDown skips the event, so wxWidgets goes on with it. A busy
// view uses no keys.
bool KelPageEditView::PressKey(int key, int repeat, int flags)
{
    if (IsBusy()) {
        return false;
    }
    if (OnKey(key, repeat, flags)) {
        return true;
    }
    // The letters act only without Ctrl and Alt, so Ctrl+C does not centre the event but goes on
    // to HandlePlayKey. Shift makes no difference, as key-down events report letters in upper case
    // either way.
    const bool plain = (flags & (kKeyControl | kKeyAlt)) == 0;
    switch (key) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (CanEditCurrent()) {
            EditAttributes();
            return true;
        }
        break;
    case WXK_DELETE:
        RunCommand(32854);
        return true;
    case 'D':
        if (plain) {
            RunCommand(32854);
            return true;
        }
        break;
    case 'A':
        if (plain) {
            RunCommand(32853);
            return true;
        }
        break;
    case 'C':
        if (plain) {
            AlignCenter();
            return true;
        }
        break;
    case 'L':
        if (plain) {
            AlignLeft();
            return true;
        }
        break;
    case 'R':
        if (plain) {
            AlignRight();
            return true;
        }
        break;
    default:
        break;
    }
    // A new event is made up from the key and the flags, because this method gets plain values and
    // has no wxWidgets event to pass on.
    wxKeyEvent play(wxEVT_KEY_DOWN);
    play.m_keyCode = key;
    play.m_controlDown = (flags & kKeyControl) != 0;
    play.m_shiftDown = (flags & kKeyShift) != 0;
    return HandlePlayKey(play);
}

// ---- the context menu ----

wxMenu* KelPageEditView::BuildContextMenu() const
{
    auto label = [](std::uint32_t id) { return KelMenuLabel(id); };
    auto* menu = new wxMenu;
    auto* create = new wxMenu;
    // The label number is the command id plus 200000, so 32819 takes label 232819.
    for (int id : {32819, 40008, 40397, 32857, 32871, 32870, 32892, 32865}) {
        create->Append(id, label(200000 + id));
    }
    menu->AppendSubMenu(create, label(199013));
    menu->Append(32853, label(539002));
    auto* steps = new wxMenu;
    steps->Append(40181, label(240181));
    steps->Append(40179, label(240179));
    // Has to be a check item, because the update handler in BindCommands sets a mark for this id.
    steps->AppendCheckItem(40284, label(240284));
    menu->AppendSubMenu(steps, label(539003));
    menu->AppendSeparator();
    menu->Append(32848, label(232848));
    menu->Append(32849, label(232849));
    menu->AppendSeparator();
    menu->Append(32846, label(232846));
    menu->Append(32841, label(232841));
    menu->Append(32842, label(232842));
    return menu;
}
