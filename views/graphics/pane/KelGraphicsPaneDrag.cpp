// Drags of the graphics pane: how each starts from the hit code, follows the pointer with its outlines
// and tooltip, is cancelled, and is committed as one undo step.
#include "views/graphics/pane/KelGraphicsPaneBase.h"

#include "content/info/KelContentsInfoPart.h"
#include "core/KelAccessGuard.h"
#include "core/KelChunkBuffer.h"
#include "core/KelDataRoot.h"
#include "core/KelTimebase.h"
#include "core/KelTrack.h"
#include "core/KelUndoScope.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelEvent.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelGraphicsEventBase.h"
#include "graphics/KelGraphicsEventObject.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "views/graphics/pane/KelGraphicsPaneHost.h"

#include <algorithm>
#include <cmath>

namespace {

// The highest time a drag may write. The limit checks divide it by the time unit before comparing,
// and lower it by the contents offset, so the bound really used is a whole number of units below
// this value.
constexpr std::int64_t kTimeLimit = 0x1FFFFF;
// FitBlockToEvents and both scale drags bring a shorter block up to this length.
constexpr std::uint32_t kMinBlockLength = 3000;
constexpr std::uint32_t kMemoryMessage = 25028;
// In pixels, and counted for each axis on its own. Only the event drag, mode 3, uses it.
constexpr int kDeadZone = 12;

// Only the right and bottom edges move in; left and top stay where they were, so a tip placed by
// the left edge of a shrunk outline still stands at the real edge.
KelRowRect Shrunk(const KelRowRect& r, int by)
{
    return {r.left, r.top, r.right - by, r.bottom - by};
}

// All four edges move out by the same amount, so the middle of the rectangle stays put. TrackDrag
// relies on that when it centres a mark on its time.
KelRowRect Inflated(const KelRowRect& r, int by)
{
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// This bit lies above the low 16 bits of the type code, which MoveEventToBlock switches on, so the
// two tests do not disturb each other.
bool IsGraphicsEvent(const KelEvent& event)
{
    return (event.GetTypeCode() & 0x40000u) != 0;
}

// Gives null for an event that is not a display object, so callers test the result before they
// touch planes or wipes.
KelDisplayObject* DisplayOf(KelEvent& event)
{
    return dynamic_cast<KelDisplayObject*>(&event);
}

} // namespace

// Rounds the time down to a whole unit, then checks that its end, span later, stays within the
// limit less the offset. With unit 10, span 5000 and offset 1000, time 2095000 would end at
// 2100000, past 2096150, so the result is 2092150 - 1000 = 2091150. When span and offset together
// exceed the limit the result is negative, which is why the block and backdrop drags clamp it to
// 0.
std::int64_t KelGraphicsPaneBase::HoldInTimeLimit(std::int64_t time, std::int64_t span, int unit,
                                                  std::int64_t offset)
{
    const std::int64_t whole = unit * (time / unit);
    if (kTimeLimit / unit - offset / unit < (whole + span) / unit)
        return unit * ((kTimeLimit - span) / unit) - offset;
    return whole;
}

// The chunk counts in time units, so its second word is multiplied by the unit to match the other
// times here. Without a root or a chunk nothing is held back and the offset is 0.
std::int64_t KelGraphicsPaneBase::GetContentsOffset() const
{
    KelChunkBuffer* chunk = m_root ? KelFindContentsChunk(*m_root) : nullptr;
    return chunk ? static_cast<std::int64_t>(GetTimeUnit()) * chunk->GetSecondWord() : 0;
}

// Never below 1, because the callers divide by it. Without a graphics track the unit is 1, and
// rounding to the unit then changes nothing.
int KelGraphicsPaneBase::GetTimeUnit() const
{
    const KelTrack* track = GetGraphicsTrack();
    const int unit = track ? TimebaseCodeToMs(track->GetTimebase()) : 1;
    return std::max(unit, 1);
}

// Invalidates the place the outlines hold at this moment. Code that changes them therefore calls
// it twice: before, so that the old place is painted over, and after, so that the new one appears.
void KelGraphicsPaneBase::RefreshOutlines()
{
    if (!m_view)
        return;
    if (m_outlines.empty())
        return;
    // One rectangle round them all: a paint shows the box of what was invalidated anyway, and one
    // invalidation a move costs less than one an outline.
    KelRowRect box = m_outlines.front().current;
    for (const KelDragOutline& outline : m_outlines) {
        box.left = std::min(box.left, outline.current.left);
        box.top = std::min(box.top, outline.current.top);
        box.right = std::max(box.right, outline.current.right);
        box.bottom = std::max(box.bottom, outline.current.bottom);
    }
    m_view->RefreshOverlayRect(box);
}

// The shift is relative to the current place, not to the press, so callers pass the difference
// from the last position and then store the new one. The start rectangles stay as they were.
void KelGraphicsPaneBase::OffsetOutlines(int dx, int dy)
{
    RefreshOutlines();
    for (KelDragOutline& outline : m_outlines) {
        outline.current.left += dx;
        outline.current.right += dx;
        outline.current.top += dy;
        outline.current.bottom += dy;
    }
    RefreshOutlines();
}

// Works from the start rectangles, not the current ones, so rounding does not pile up over many
// pointer moves. With anchor 100 and ratio 1.5, an outline that began at 120 to 160 is drawn at
// 130 to 190. With fromLeft the anchor is the fixed right side: anchor 300 and ratio 1.2 turn 200
// to 300 into 180 to 300.
void KelGraphicsPaneBase::ScaleOutlines(int anchor, double ratio, bool fromLeft)
{
    RefreshOutlines();
    for (KelDragOutline& outline : m_outlines) {
        const KelRowRect& s = outline.start;
        const int right = std::max(anchor, anchor + static_cast<int>(std::trunc((s.right - anchor) * ratio)));
        int left = anchor + static_cast<int>(std::trunc((s.left - anchor) * ratio));
        // Truncation and small ratios must not carry an edge across the anchor: a left edge stays
        // on the side of the anchor that it is scaled from.
        left = fromLeft ? std::min(left, anchor) : std::max(left, anchor);
        outline.current = {left, s.top, right, s.bottom};
    }
    RefreshOutlines();
}

// Modes as StartDrag sets them: 1 colour mark, 2 event end, 3 event bars, 4 block rows, 5 right
// edge of a block, 6 backdrop colour, 7 event start, 8 one wipe sequence entry, 9 left edge of a
// block. Modes with no hit code of their own borrow a similar one, and anything else gives 0. A
// new mode needs a case here, in TrackDrag and in EndDrag.
int KelGraphicsPaneBase::GetDragCursorHit() const
{
    switch (m_drag.mode) {
    case 1:
    case 2:
    case 6:
    case 8:
        return kKelPaneHitGate;
    case 3:
    case 4:
        return kKelPaneHitBar;
    case 5:
        return kKelPaneHitScaleRight;
    case 7:
        return kKelPaneHitStart;
    case 9:
        return kKelPaneHitScaleLeft;
    default:
        return 0;
    }
}

// Builds the drag and its outlines in locals and stores them only at the end, so a false return
// leaves m_drag and m_outlines as they were. The selection may already be cleared by then.
bool KelGraphicsPaneBase::StartDrag(int flags, int x, int y)
{
    int code = HitTest(x, y);
    const bool control = (flags & 8) != 0;
    // With control held the small handles give way to the bar beneath them, so the press starts a
    // drag of whole events, the one mode EndCopyDrag can drop as copies. Where no event lies under
    // the pointer no drag starts.
    if (control && (code == kKelPaneHitGate || code == kKelPaneHitColorMark || code == kKelPaneHitStart ||
                    code == kKelPaneHitWipeEntry))
        code = HasEventItemAt(x, y) ? kKelPaneHitBar : kKelPaneHitNone;
    KelPaneDragState drag;
    drag.pressX = x;
    drag.pressY = y;
    // Both axes begin inside the dead zone; TrackDrag lets each go the first time the pointer
    // leaves it.
    drag.nearPressX = drag.nearPressY = true;
    std::vector<KelDragOutline> outlines;
    const auto add = [&](const KelRowRect& r) { outlines.push_back({r, r}); };
    // What a time loses when it is turned into a pixel and back. Added again after PixelToTime, it
    // lets an edge that has not moved keep its exact time. If a pixel stood for 50 and both
    // conversions rounded down, 1234 would become pixel 24, then 1200, and the offset would be 34.
    const auto snapFrom = [&](std::int64_t t) {
        return static_cast<std::int32_t>(t - PixelToTime(TimeToPixel(t)));
    };
    int tipX = 0;
    int tipY = 0;
    switch (code) {
    case kKelPaneHitGate:
    case kKelPaneHitStart: {
        ClearSelection();
        KelEventItem* item = GetEventItemAt(x, y);
        if (!item)
            return false;
        KelEventAccessor access(item->GetEvent());
        // The gate is the end of the event and drags as mode 2; otherwise the start is dragged as
        // mode 7. Status time, snap offset and tip all follow the edge that moves.
        const bool gate = code == kKelPaneHitGate;
        drag.mode = gate ? 2 : 7;
        drag.draggedItem = item;
        add(item->GetPaneBarRect());
        drag.statusTime =
            static_cast<std::int32_t>(gate ? access.GetAbsoluteEndTime() : access.GetAbsoluteStartTime());
        drag.snapOffset = snapFrom(drag.statusTime);
        tipX = gate ? item->GetPaneBarRect().right : item->GetPaneBarRect().left;
        tipY = item->GetPaneBarRect().top;
        break;
    }
    case kKelPaneHitColorMark: {
        ClearSelection();
        KelEventItem* item = GetEventItemAtColorMark(x, y);
        if (!item)
            return false;
        drag.mode = 1;
        drag.draggedItem = item;
        add(Inflated(item->GetPaneColorMarkRect(), 1));
        drag.statusTime = static_cast<std::int32_t>(KelEventAccessor(item->GetEvent()).GetAbsoluteWipeTime());
        drag.snapOffset = snapFrom(drag.statusTime);
        tipX = outlines[0].current.left;
        tipY = outlines[0].current.top - 2;
        break;
    }
    case kKelPaneHitWipeEntry: {
        ClearSelection();
        KelEventItem* item = GetEventItemAtWipeEntry(x, y);
        if (!item)
            return false;
        // The entry number indexes the list of times, so it is checked against both ends of the
        // list before the mark's rectangle or the status time is taken from it.
        const int entry = item->GetWipeEntryAtRowPoint(x, y);
        const std::vector<std::uint32_t> times = item->GetWipeEntryTimes();
        if (entry < 0 || entry >= static_cast<int>(times.size()))
            return false;
        drag.mode = 8;
        drag.draggedItem = item;
        drag.draggedWipeEntry = entry;
        add(Shrunk(item->GetPaneWipeEntryMarkRect(times[entry]), 2));
        drag.statusTime = static_cast<std::int32_t>(times[entry]);
        drag.snapOffset = snapFrom(drag.statusTime);
        tipX = outlines[0].current.left;
        tipY = outlines[0].current.top - 2;
        break;
    }
    case kKelPaneHitBar: {
        KelEventItem* item = GetEventItemAt(x, y);
        if (!item)
            return false;
        // Pressing an event that is already selected keeps the selection, so the other selected
        // events travel along. Pressing an unselected one drops the selection first, unless
        // control is held.
        if (!item->IsSelected() && !control)
            ClearSelection();
        drag.mode = 3;
        drag.draggedItem = item;
        drag.draggedRow = &item->GetRow(); // the source row
        // The pressed item is left out here and added after the loop, so it gets exactly one
        // outline whether or not it is selected.
        KelForEach(m_items, [&](KelEventItem& other) {
            if (other.IsSelected() && &other != item)
                add(Shrunk(other.GetPaneBarRect(), 2));
        });
        add(Shrunk(item->GetPaneBarRect(), 2));
        drag.statusTime = static_cast<std::int32_t>(item->GetStartTime());
        drag.snapOffset = snapFrom(drag.statusTime);
        drag.dragX = item->GetPaneBarRect().left;
        drag.dragY = item->GetPaneBarRect().top;
        break;
    }
    case kKelPaneHitHeader: {
        KelBlockRow* row = GetBlockRowAt(x, y);
        if (!row)
            return false;
        // The same rule as for bars: a selected row takes the other selected rows with it, an
        // unselected one goes alone unless control is held.
        if (!row->IsSelected() && !control)
            ClearSelection();
        drag.mode = 4;
        drag.draggedRow = row;
        add(Shrunk(row->GetRect(), 2));
        KelForEach(m_rows, [&](KelBlockRow& other) {
            if (other.IsSelected() && &other != row)
                add(other.GetRect());
        });
        drag.statusTime = static_cast<std::int32_t>(row->GetBlockTime());
        drag.snapOffset = snapFrom(drag.statusTime);
        drag.dragX = row->GetRect().left;
        drag.dragY = row->GetRect().top;
        break;
    }
    case kKelPaneHitScaleRight:
    case kKelPaneHitScaleLeft: {
        ClearSelection();
        KelBlockRow* row = GetBlockRowAt(x, y);
        if (!row)
            return false;
        const bool right = code == kKelPaneHitScaleRight;
        drag.mode = right ? 5 : 9;
        drag.draggedRow = row;
        add(Shrunk(row->GetRect(), 2));
        // Dragging the right edge stretches the events with the block, so their bars are outlined
        // too. Dragging the left edge leaves the graphics events at their absolute times, and the
        // row outline is enough.
        if (right) {
            KelForEach(row->GetItems(), [&](KelEventItem& item) {
                if (item.IsGraphics() && item.IsShown())
                    add(item.GetPaneBarRect());
            });
        }
        drag.statusTime = static_cast<std::int32_t>(row->GetBlockEndTime());
        // Each scale drag takes its own snap offset: from the edge it moves.
        drag.snapOffset = snapFrom(right ? row->GetBlockEndTime() : row->GetBlockTime());
        drag.dragX = right ? row->GetRect().right : row->GetRect().left;
        drag.dragY = row->GetRect().bottom + 24;
        break;
    }
    case kKelPaneHitBackdrop: {
        // Backdrop marks can be dragged only while bit 0 of the plane mask is set.
        if (!m_root || (m_root->GetPlaneMask() & 1u) == 0)
            return false;
        ClearSelection();
        KelBackdropItem* item = GetBackdropItemAtX(x);
        if (!item)
            return false;
        drag.mode = 6;
        drag.draggedBackdrop = item;
        const KelRowRect visible = m_view ? m_view->GetVisiblePaneRect() : KelRowRect{0, 0, 0, 0x7FFF};
        // A line two pixels wide through the visible height of the pane. Without a view the height
        // falls back to a large fixed range.
        add({item->GetLeft(), visible.top, item->GetLeft() + 2, visible.bottom});
        drag.statusTime = static_cast<std::int32_t>(item->GetTime());
        drag.snapOffset = snapFrom(drag.statusTime);
        drag.dragX = item->GetLeft();
        drag.dragY = visible.top;
        break;
    }
    default:
        return false;
    }
    // These modes keep the distance from the pointer to the dragged edge, so that the edge does
    // not jump to the pointer. A bar at 100 pressed at 130 has grip 30, and the pointer at 150
    // then puts its left edge at 120 before snapping.
    if (drag.mode == 3 || drag.mode == 4 || drag.mode == 5 || drag.mode == 6 || drag.mode == 9) {
        drag.gripX = x - drag.dragX;
        drag.gripY = y - drag.dragY;
        tipX = drag.dragX;
        tipY = drag.dragY;
    }
    // The first call invalidates the outlines about to be replaced, the second the new ones.
    RefreshOutlines();
    m_outlines = std::move(outlines);
    m_drag = drag;
    RefreshOutlines();
    if (m_view)
        m_view->ShowDragTip(tipX, tipY);
    return true;
}

// Changes only the drag state, the outlines, the row highlight and the tip; events and blocks stay
// untouched until the drop. EndDrag later commits from statusTime, dragX and dragY, so what is
// stored here decides the result. False means that there is nothing to drag.
bool KelGraphicsPaneBase::TrackDrag(int x, int y)
{
    KelPaneDragState& d = m_drag;
    const auto towards = [&](int px, int top, int bottom) {
        if (m_view) {
            m_view->ScrollTowardsPoint(px, top);
            m_view->ScrollTowardsPoint(px, bottom);
        }
    };
    const auto tip = [&](int px, int py) {
        if (m_view)
            m_view->MoveDragTip(px, py);
    };
    switch (d.mode) {
    case 1:
    case 8: {
        if (!d.draggedItem || m_outlines.empty())
            return false;
        KelEventAccessor access(d.draggedItem->GetEvent());
        // A wipe mark stays between the start and the end of its event. Unlike the event edges it
        // is not snapped to the grid.
        const std::int64_t t =
            std::clamp<std::int64_t>(static_cast<std::int64_t>(PixelToTime(x)) + d.snapOffset,
                                     access.GetAbsoluteStartTime(), access.GetAbsoluteEndTime());
        d.statusTime = static_cast<std::int32_t>(t);
        tip(m_outlines[0].current.left, m_outlines[0].current.top - 2);
        const KelRowRect bar = d.draggedItem->GetPaneBarRect();
        towards(TimeToPixel(t), bar.top, bar.bottom);
        const KelRowRect& first = m_outlines[0].current;
        // Puts the middle of the mark on the time. A mark at 10 to 20 whose time lies at pixel 40
        // moves by 40 - 15 = 25, to 35 to 45.
        OffsetOutlines(TimeToPixel(t) - (first.left + first.right) / 2, 0);
        return true;
    }
    case 2: {
        if (!d.draggedItem || m_outlines.empty())
            return false;
        KelEventAccessor access(d.draggedItem->GetEvent());
        std::int64_t t = SnapToGrid(static_cast<std::int64_t>(PixelToTime(x + 1)) + d.snapOffset);
        // The end stays at least 1 past the start, so the event cannot be dragged to zero or
        // negative length.
        t = std::max<std::int64_t>(t, access.GetAbsoluteStartTime() + 1);
        d.statusTime = static_cast<std::int32_t>(t);
        tip(m_outlines[0].current.right, m_outlines[0].current.top);
        const KelRowRect bar = d.draggedItem->GetPaneBarRect();
        towards(TimeToPixel(t), bar.top, bar.bottom);
        RefreshOutlines();
        // Only the right edge moves, since the start of the event is fixed in this mode.
        const int dx = TimeToPixel(t) - m_outlines[0].current.right;
        for (KelDragOutline& outline : m_outlines)
            outline.current.right += dx;
        RefreshOutlines();
        return true;
    }
    case 7: {
        if (!d.draggedItem || m_outlines.empty())
            return false;
        KelEvent& event = d.draggedItem->GetEvent();
        KelEventAccessor access(event);
        // The start may not pass the end, nor the wipe time or the first wipe sequence step where
        // the event has one. The sequence value counts from the event's start, so the start is
        // added before comparing.
        std::int64_t limit = access.GetAbsoluteEndTime();
        if (d.draggedItem->HasWipe())
            limit = std::min<std::int64_t>(access.GetAbsoluteWipeTime(), limit);
        else if (d.draggedItem->HasWipeSequence())
            limit = std::min<std::int64_t>(access.GetAbsoluteStartTime() + access.GetFirstWipeSequenceValue(),
                                           limit);
        std::int64_t t = SnapToGrid(static_cast<std::int64_t>(PixelToTime(x + 1)) + d.snapOffset);
        t = std::clamp<std::int64_t>(t, 0, limit);
        d.statusTime = static_cast<std::int32_t>(t);
        RefreshOutlines();
        m_outlines[0].current.left = TimeToPixel(t);
        tip(m_outlines[0].current.left, m_outlines[0].current.top);
        const KelRowRect bar = d.draggedItem->GetPaneBarRect();
        towards(TimeToPixel(t), bar.top, bar.bottom);
        RefreshOutlines();
        return true;
    }
    case 3: {
        // The row is looked up with the real pointer position, before the dead zone below replaces
        // x and y. The row the drag came from is never made the target, so a null target means a
        // move within the own block.
        const int code = HitTest(x, y);
        KelBlockRow* under = GetBlockRowAt(x, y);
        if (code == kKelPaneHitNone || !under) {
            if (d.targetRow) {
                d.targetRow->SetHighlighted(false);
                InvalidateBlockRow(*d.targetRow, false);
                d.targetRow = nullptr;
            }
        } else if (under != d.draggedRow && under != d.targetRow) {
            if (d.targetRow) {
                d.targetRow->SetHighlighted(false);
                InvalidateBlockRow(*d.targetRow, false);
            }
            d.targetRow = under;
            under->SetHighlighted(true);
            InvalidateBlockRow(*under, false);
        }
        // Within 12 pixels of the press the pointer holds to it, until it once leaves the band.
        if (d.nearPressX && std::abs(x - d.pressX) <= kDeadZone)
            x = d.pressX;
        else
            d.nearPressX = false;
        // Because the axes let go separately, a sideways drag that stays within 12 pixels of the
        // press height leaves the events at their height.
        if (d.nearPressY && std::abs(y - d.pressY) <= kDeadZone)
            y = d.pressY;
        else
            d.nearPressY = false;
        // The clamp comes after the snap, so the left edge cannot end up before pixel 0.
        const int left = std::max(0, SnapPixel(x - d.gripX));
        // Uses the previous dragX and dragY to get the shift, so both must be updated after this
        // call, not before.
        OffsetOutlines(left - d.dragX, (y - d.gripY) - d.dragY);
        d.dragX = left;
        d.dragY = y - d.gripY;
        // At pixel 0 the snap offset is dropped. Otherwise a bar pushed fully to the left would
        // keep the remainder of its old time and could not reach the beginning.
        d.statusTime = static_cast<std::int32_t>(
            SnapToGrid(static_cast<std::int64_t>(PixelToTime(left)) + (left != 0 ? d.snapOffset : 0)));
        tip(d.dragX, d.dragY);
        if (m_view)
            m_view->ScrollTowardsPoint(x, y);
        return true;
    }
    case 4:
    case 6: {
        const int left = std::max(0, SnapPixel(x - d.gripX));
        // Block rows and backdrop marks move only sideways; dragY keeps its value from the press.
        OffsetOutlines(left - d.dragX, 0);
        d.dragX = left;
        d.statusTime = static_cast<std::int32_t>(
            SnapToGrid(static_cast<std::int64_t>(PixelToTime(left)) + (left != 0 ? d.snapOffset : 0)));
        tip(d.dragX, d.dragY);
        if (m_view)
            m_view->ScrollTowardsPoint(x, y);
        return true;
    }
    case 5: {
        if (!d.draggedRow)
            return false;
        const KelRowRect row = d.draggedRow->GetRect();
        // At least one pixel of width is kept, so the ratio below stays above zero.
        d.dragX = std::max(row.left + 1, SnapPixel(x - d.gripX));
        d.statusTime = PixelToTime(d.dragX) + d.snapOffset;
        const int width = std::max(1, row.right - row.left);
        // New width over old width, with the left edge fixed: a row from 100 to 300 dragged to 400
        // gives 300 / 200 = 1.5. The row's own rectangle does not change during the drag, so the
        // ratio always refers to the original width.
        const double ratio = static_cast<double>(d.dragX - row.left) / width;
        tip(d.dragX, d.dragY);
        if (m_view)
            m_view->ScrollTowardsPoint(x, y);
        ScaleOutlines(row.left, ratio, false);
        return true;
    }
    case 9: {
        if (!d.draggedRow)
            return false;
        const KelRowRect row = d.draggedRow->GetRect();
        int left = SnapPixel(x - d.gripX);
        if (!(left < row.right - 2))
            left = row.right - 1;
        left = std::max(left, 0);
        // The edge stops at the leftmost graphics bar. Those events keep their absolute times in
        // this drag, so a block starting later than one of them could not hold it.
        KelForEach(d.draggedRow->GetItems(), [&](const KelEventItem& item) {
            if (item.IsGraphics())
                left = std::min(left, item.GetPaneBarRect().left);
        });
        d.dragX = left;
        d.statusTime = PixelToTime(left) + (left < row.right - 2 ? d.snapOffset : 0);
        const int width = std::max(1, row.right - row.left);
        // Here the right edge is fixed: a row from 100 to 300 dragged to 60 gives 240 / 200 = 1.2.
        const double ratio = static_cast<double>(row.right - d.dragX) / width;
        tip(d.dragX, d.dragY);
        if (m_view)
            m_view->ScrollTowardsPoint(x, y);
        // The row outline was shrunk by 2 when the drag began, so right - 2 is its real right edge
        // and stays still under the scaling.
        ScaleOutlines(row.right - 2, ratio, true);
        return true;
    }
    default:
        return false;
    }
}

// Ends the drag without a commit. TrackDrag has changed no event, so there is nothing to undo;
// only the outlines, the highlight and the drag state have to go.
void KelGraphicsPaneBase::CancelDrag(int x, int y)
{
    TrackDrag(x, y);
    // Comes before the outlines are cleared, because the box to repaint is taken from them.
    RefreshOutlines();
    ClearOutlines();
    if (m_drag.draggedItem)
        InvalidateEventItem(*m_drag.draggedItem, false);
    if (m_drag.targetRow) {
        m_drag.targetRow->SetHighlighted(false);
        InvalidateBlockRow(*m_drag.targetRow, false);
    }
    if (m_drag.draggedRow)
        InvalidateBlockRow(*m_drag.draggedRow, false);
    if (m_drag.draggedBackdrop && m_view)
        m_view->RefreshLayout();
    // Reset last, since the lines above still read the item, row and backdrop pointers from it.
    m_drag = KelPaneDragState{};
}

// Sets the length to the latest event end, so the block can shrink as well as grow. Events at 500
// for 2000 and at 1000 for 4000 give 5000; a single one at 0 for 800 gives the minimum, 3000. An
// empty block keeps its length. No snapshot is taken here, so callers record the block first.
void KelGraphicsPaneBase::FitBlockToEvents(KelBlock& block)
{
    if (block.GetEvents().empty())
        return;
    KelAccessGuard guard(&block, this);
    std::uint32_t length = 0;
    for (const KelEvent* event : block.GetEvents())
        length = std::max(length, event->GetDisplayTime() + event->GetLifetime());
    block.SetLifetime(std::max(length, kMinBlockLength));
}

// Hands the finished drag to the commit and leaves the pane without one, so m_drag holds no
// pointers to items or rows when the commit rebuilds them. The returned copy still holds them and
// must be used up before Rebuild. EndCopyDrag relies on this too.
KelPaneDragState KelGraphicsPaneBase::TakeDrag()
{
    const KelPaneDragState d = m_drag;
    RefreshOutlines();
    ClearOutlines();
    if (d.targetRow) {
        d.targetRow->SetHighlighted(false);
        InvalidateBlockRow(*d.targetRow, false);
    }
    m_drag = KelPaneDragState{};
    return d;
}

// Takes the drag first, so outlines and highlight disappear even when nothing is committed. Each
// mode then works out its result, gives up if the rows would no longer stack, and otherwise
// changes the data and sets changed, which alone triggers the rebuild below.
void KelGraphicsPaneBase::EndDrag(bool moved)
{
    const KelPaneDragState d = TakeDrag();
    if (!moved || !m_root) {
        // A press that never left its place changes nothing.
        return;
    }
    const int unit = GetTimeUnit();
    const std::int64_t offsetD = GetContentsOffset();
    KelEvent* event = d.draggedItem ? &d.draggedItem->GetEvent() : nullptr;
    KelBlock* block = event ? event->GetParent() : nullptr;
    bool changed = false;
    switch (d.mode) {
    case 1:
    case 8:
        if (event && block) {
            KelUndoScope step(*m_root, kMemoryMessage);
            KelAccessGuard blockGuard(block, this);
            KelAccessGuard eventGuard(event, this);
            // Recorded before the first setter runs, so the snapshot holds the block as it was
            // before the drop.
            block->RecordSnapshot();
            KelEventAccessor access(*event);
            if (d.mode == 1) {
                access.SetAbsoluteWipeTime(static_cast<std::uint32_t>(d.statusTime));
            } else {
                const std::int64_t start = access.GetAbsoluteStartTime();
                // Sequence steps are stored relative to the event's start and may not go past its
                // length. With start 1000 and length 500, a drop at 1700 gives 700, which is cut
                // to 500.
                const std::int64_t value = std::min<std::int64_t>(d.statusTime - start, event->GetLifetime());
                access.SetWipeSequenceStepTime(d.draggedWipeEntry, static_cast<std::int32_t>(value));
            }
            FitBlockToEvents(*block);
            changed = true;
        }
        break;
    case 2:
    case 7:
        if (event && block) {
            std::vector<KelRowRect> rects = CollectRowRects();
            // Only the end can run into the time limit, so only mode 2 is held and rounded to the
            // unit. The start was already kept between 0 and the event's end in TrackDrag.
            const std::int64_t g = d.mode == 2 ? HoldInTimeLimit(d.statusTime, 0, unit, offsetD)
                                               : static_cast<std::int64_t>(d.statusTime);
            // These modes do not set draggedRow, so the row is found through the block. Its
            // rectangle is stretched to take in the new edge before the stacking test.
            KelForEach(m_rows, [&](const KelBlockRow& row) {
                if (&row.GetBlock() != block)
                    return;
                for (KelRowRect& r : rects) {
                    if (r == row.GetRect()) {
                        r.right = std::max(r.right, TimeToPixel(g));
                        r.left = std::min(r.left, TimeToPixel(g));
                    }
                }
            });
            // Leaves before the undo scope opens, so a refused drop adds no step and changed stays
            // false.
            if (!CanStackRects(rects))
                break;
            KelUndoScope step(*m_root, kMemoryMessage);
            KelAccessGuard blockGuard(block, this);
            KelAccessGuard eventGuard(event, this);
            block->RecordSnapshot();
            KelEventAccessor access(*event);
            if (d.mode == 2)
                access.SetAbsoluteEndTime(static_cast<std::uint32_t>(g));
            else
                access.MoveStartKeepingEnd(static_cast<std::uint32_t>(g));
            FitBlockToEvents(*block);
            changed = true;
        }
        break;
    case 3:
        if (event)
            changed = DropMovedEvents(d);
        break;
    case 4:
        if (d.draggedRow) {
            // How far the dragged row moved, without its snap offset, which is added to each row
            // below. A block at 1234 with offset 34, dropped on the pixel for 1400, gives 166, and
            // 1234 + 34 + 166 = 1434.
            const std::int64_t c =
                static_cast<std::int64_t>(PixelToTime(d.dragX)) - d.draggedRow->GetBlockTime();
            std::vector<std::pair<KelBlock*, std::int64_t>> moves;
            std::vector<KelRowRect> rects;
            KelForEach(m_rows, [&](KelBlockRow& row) {
                KelRowRect r = row.GetRect();
                if (row.IsSelected() || &row == d.draggedRow) {
                    const std::int64_t t = row.GetBlockTime();
                    const std::int64_t e = row.GetBlockEndTime();
                    // Each block is held on its own, with its length as the span, so that its end
                    // stays within the limit. One block may therefore stop at the limit or at 0
                    // while the others move the full distance.
                    const std::int64_t to = std::max<std::int64_t>(
                        0, HoldInTimeLimit(t + d.snapOffset + c, e - t, unit, offsetD));
                    moves.emplace_back(&row.GetBlock(), to);
                    const int dx = TimeToPixel(to) - TimeToPixel(t);
                    r.left += dx;
                    r.right += dx;
                }
                // Rows that do not move are added as well, since the stacking test needs the whole
                // layout.
                rects.push_back(r);
            });
            if (!CanStackRects(rects))
                break;
            KelUndoScope step(*m_root, kMemoryMessage);
            for (auto& [moving, to] : moves) {
                KelAccessGuard guard(moving, this);
                moving->SetStartTime(static_cast<std::uint32_t>(to), false);
            }
            changed = true;
        }
        break;
    case 5:
        if (d.draggedRow)
            changed = ScaleBlockFromRight(d, unit, offsetD);
        break;
    case 6:
        if (d.draggedBackdrop) {
            KelTrack* track = GetGraphicsTrack();
            if (!track)
                break;
            std::int64_t c = SnapToGrid(static_cast<std::int64_t>(PixelToTime(d.dragX)) +
                                        (d.dragX != 0 ? d.snapOffset : 0));
            c = std::max<std::int64_t>(0, HoldInTimeLimit(c, 0, unit, offsetD));
            const std::uint32_t from = d.draggedBackdrop->GetTime();
            // A mark dropped on its own time changes nothing, so the pane is not rebuilt.
            if (c == from)
                break;
            KelGraphicsEventOperator op(*track, this);
            KelBackdropColorEvent* entry =
                c < from ? op.FindBackdropColor(from) : op.FindBackdropColorAt(from);
            if (entry) {
                op.MoveBackdropColor(*entry, static_cast<std::uint32_t>(c));
                changed = true;
            }
        }
        break;
    case 9:
        if (d.draggedRow)
            changed = ScaleBlockFromLeft(d, unit, offsetD);
        break;
    default:
        break;
    }
    if (changed) {
        // No item may point at what the commit replaced or deleted.
        Rebuild();
        LayoutRows();
    }
    UpdateSelectionStatus();
    if (m_view) {
        m_view->SetEditTarget(nullptr);
        if (changed)
            m_view->RefreshLayout();
    }
}

// Works in two passes: first every new time and row is computed and the result tested, then the
// data changes. A false return therefore leaves all events as they were. EndDrag calls it only
// with a dragged item.
bool KelGraphicsPaneBase::DropMovedEvents(const KelPaneDragState& d)
{
    KelEventItem* dragged = d.draggedItem;
    KelBlock* target = d.targetRow ? &d.targetRow->GetBlock() : nullptr;
    const std::int64_t s = dragged->GetStartTime();
    const std::int64_t p =
        static_cast<std::int64_t>(PixelToTime(d.dragX)) + (d.dragX != 0 ? d.snapOffset : 0);
    const std::int64_t draggedTime = SnapToGrid(p);
    // The other selected events move by this distance. Towards another block it is the unsnapped
    // distance, while the dragged event itself takes the snapped time; within the own block the
    // snapped position is used for both.
    const std::int64_t offset = target ? p - s
                                       : (d.dragX != 0 ? SnapToGrid(PixelToTime(d.dragX)) + d.snapOffset - s
                                                       : SnapToGrid(PixelToTime(0)) - s);
    struct Move {
        KelEventItem* item;
        std::int64_t time;
        std::int32_t row;
    };
    std::vector<Move> moves;
    std::vector<KelRowRect> rects = CollectRowRects();
    const auto widen = [&](const KelBlockRow& row, std::int64_t from, std::int64_t to, std::int32_t viewRow) {
        const KelRowRect own = row.GetRect();
        for (KelRowRect& r : rects) {
            if (r == own) {
                r.left = std::min(r.left, TimeToPixel(std::max<std::int64_t>(0, from)));
                r.right = std::max(r.right, TimeToPixel(to));
                r.bottom = std::max(r.bottom, r.top + row.GetOrigin().y + viewRow + 33);
            }
        }
    };
    // Vertical travel of the dragged bar since the press; with a target row the other bars move by
    // the same amount and keep their spacing.
    const int dy = d.dragY - dragged->GetPaneBarRect().top;
    KelForEach(m_items, [&](KelEventItem& item) {
        if (!item.IsSelected() && &item != dragged)
            return;
        const std::int64_t time = &item == dragged ? draggedTime : item.GetStartTime() + offset;
        std::int32_t row = 0;
        if (target) {
            // Turns a place in the pane into a height inside the target row. A bar at 140 moved by
            // 100, over a row with top 200 and origin 10, gets 240 - 200 - 10 = 30.
            row = item.GetPaneBarRect().top + dy - d.targetRow->GetTop() - d.targetRow->GetOrigin().y;
        } else if (&item == dragged) {
            row = d.dragY - item.GetRow().GetTop() - item.GetRow().GetOrigin().y;
        } else {
            // Without a target each event stays in its own row and takes the same change of height
            // as the dragged one.
            const std::int32_t change = d.dragY - dragged->GetRow().GetTop() -
                                        dragged->GetRow().GetOrigin().y - dragged->GetRowOffset();
            row = item.GetRowOffset() + change;
        }
        // Heights above the row's origin become 0, so events that lay at different heights can
        // meet there.
        row = std::max(row, 0);
        moves.push_back({&item, std::max<std::int64_t>(0, time), row});
        widen(target ? *d.targetRow : item.GetRow(), time, time + item.GetEvent().GetLifetime(), row);
    });
    if (moves.empty() || !CanStackRects(rects))
        return false;
    {
        KelUndoScope step(*m_root, kMemoryMessage);
        std::vector<KelBlock*> recorded;
        // Several moved events may share a block, so each source block is recorded once. The
        // target follows below, unless it is already among them.
        for (const Move& m : moves) {
            KelBlock* block = m.item->GetEvent().GetParent();
            if (block && std::find(recorded.begin(), recorded.end(), block) == recorded.end()) {
                KelAccessGuard guard(block, this);
                block->RecordSnapshot();
                recorded.push_back(block);
            }
        }
        if (target && std::find(recorded.begin(), recorded.end(), target) == recorded.end()) {
            KelAccessGuard guard(target, this);
            target->RecordSnapshot();
        }
    }
    dragged->SetSelected(true);
    for (const Move& m : moves) {
        KelEvent& event = m.item->GetEvent();
        // An event that changes block is replaced by a copy and the original deleted, so event
        // must not be used after this call. Events already in the target, or dropped without one,
        // keep their identity and only get a new time and height.
        if (target && event.GetParent() != target) {
            MoveEventToBlock(*target, event, static_cast<std::uint32_t>(m.time), m.row);
            continue;
        }
        KelAccessGuard guard(&event, this);
        KelEventAccessor(event).SetAbsoluteStartTime(static_cast<std::uint32_t>(m.time));
        if (auto* graphics = dynamic_cast<KelGraphicsEventBase*>(&event))
            graphics->SetTrackViewRow(m.row, true);
    }
    return true;
}

// Moves by cloning: the copy goes into the target, then the original is deleted from its block. If
// the kind is not listed, the clone fails or the event has no block, nothing happens and the
// original stays, time included.
void KelGraphicsPaneBase::MoveEventToBlock(KelBlock& target, KelEvent& event, std::uint32_t time,
                                           std::int32_t row)
{
    // Only the kinds a block of the track can hold as its own move; the others stay where they are.
    switch (event.GetTypeCode() & 0xFFFFu) {
    case 2:
    case 4:
    case 8:
    case 16:
    case 32:
    case 64:
    case 128:
    case 1024:
        break;
    default:
        return;
    }
    KelBlock* source = event.GetParent();
    // The copy belongs to this pointer until it is released into InsertEventSorted, so the early
    // return below leaks nothing.
    std::unique_ptr<KelEvent> copy = event.Clone();
    if (!copy || !source)
        return;
    // Both blocks change, one gaining an event and the other losing one, so both are guarded.
    KelAccessGuard targetGuard(&target, this);
    KelAccessGuard sourceGuard(source, this);
    if (auto* graphics = dynamic_cast<KelGraphicsEventBase*>(copy.get()))
        graphics->SetTrackViewRow(std::max(row, 0), false);
    // Out of any block while its time is set, so that nothing re-sorts it into one.
    copy->SetParent(nullptr);
    // Display times count from the start of the block. For a block at 5000, time 5200 becomes 200
    // and 4800 becomes 0; without the test the unsigned subtraction would wrap to a huge value.
    copy->SetDisplayTime(time > target.GetStartTime() ? time - target.GetStartTime() : 0, false, &target);
    // Set again from the display plane and the root's plane mask. Both scale drags pass over
    // events whose second flag is off.
    if (KelDisplayObject* shown = DisplayOf(*copy); shown && m_root)
        copy->SetSecondFlag((m_root->GetPlaneMask() & KelPlaneMaskBit(shown->GetDisplayPlane())) != 0);
    copy->SetSelected(event.IsSelected());
    target.InsertEventSorted(copy.release(), true, true);
    source->DeleteEvent(&event, true);
}

// Stretches or squeezes the events around the block's start by new width over old width. For a row
// from 100 to 300 dragged to 400 the ratio is 1.5, and an event at 1000 lasting 400 goes to 1500
// and lasts 600. Fractions are cut off.
bool KelGraphicsPaneBase::ScaleBlockFromRight(const KelPaneDragState& d, int unit, std::int64_t offsetD)
{
    KelBlockRow& row = *d.draggedRow;
    KelBlock& block = row.GetBlock();
    int dragX = d.dragX;
    const std::int64_t b = static_cast<std::int64_t>(PixelToTime(dragX)) + (dragX != 0 ? d.snapOffset : 0);
    // An edge past the limit is pulled back before the ratio is taken, so the scaled times follow
    // the held edge and not the raw pointer.
    if (kTimeLimit / unit - offsetD / unit < (unit * (b / unit)) / unit)
        dragX = TimeToPixel(unit * (kTimeLimit / unit) - offsetD);
    const KelRowRect r = row.GetRect();
    std::vector<KelRowRect> rects = CollectRowRects();
    for (KelRowRect& rect : rects) {
        if (rect == r)
            rect.right = dragX;
    }
    // The width test also protects the division below from a zero or negative width.
    if (!CanStackRects(rects) || r.right <= r.left)
        return false;
    const double ratio = static_cast<double>(dragX - r.left) / (r.right - r.left);
    const auto scaled = [&](std::uint32_t v) { return static_cast<std::uint32_t>(std::trunc(v * ratio)); };
    KelUndoScope step(*m_root, kMemoryMessage);
    KelAccessGuard guard(&block, this);
    block.RecordSnapshot();
    // A copy of the list: a new display time sorts the event again inside the block.
    const std::vector<KelEvent*> events(block.GetEvents().begin(), block.GetEvents().end());
    for (KelEvent* event : events) {
        // Events with the second flag off keep both time and length.
        if (!event->GetSecondFlag())
            continue;
        KelAccessGuard eventGuard(event, this);
        event->SetDisplayTime(scaled(event->GetDisplayTime()), false, &block);
        // Other kinds of event are only moved; length and wipes are scaled for graphics events
        // alone.
        if (!IsGraphicsEvent(*event))
            continue;
        // The inner bound counts a zero length as 1, the outer one keeps truncation from reaching
        // 0: length 3 at ratio 0.2 gives 0.6, cut to 0 and raised to 1.
        event->SetLifetime(
            std::max<std::uint32_t>(1, scaled(std::max<std::uint32_t>(1, event->GetLifetime()))));
        if (KelDisplayObject* shown = DisplayOf(*event)) {
            if (shown->GetWipeDesignation() == 1)
                shown->SetWipeTime(std::min<std::uint32_t>(scaled(shown->GetWipeTime()),
                                                           static_cast<std::uint32_t>(unit) * 16511u));
            // Runs after the new length is set, because each step is capped by it. Unequal
            // truncation could otherwise leave a step just past the event's end.
            if (shown->GetWipeSequenceDesignation() == 1) {
                auto list = shown->GetWipeSequenceList();
                for (auto& value : list)
                    value = std::min<std::uint32_t>(scaled(value), event->GetLifetime());
                shown->SetWipeSequenceList(list);
            }
        }
    }
    if (block.GetLength() < kMinBlockLength)
        block.SetLifetime(kMinBlockLength);
    return true;
}

// Moves the start of the block while its end stays. Display times shift by the opposite amount, so
// shown graphics events keep their absolute times; unlike the drag of the right edge, nothing is
// stretched.
bool KelGraphicsPaneBase::ScaleBlockFromLeft(const KelPaneDragState& d, int unit, std::int64_t offsetD)
{
    KelBlockRow& row = *d.draggedRow;
    KelBlock& block = row.GetBlock();
    const std::int64_t b =
        static_cast<std::int64_t>(PixelToTime(d.dragX)) + (d.dragX != 0 ? d.snapOffset : 0);
    // The start lands on the dragged edge rounded down to the unit, held within the limit as the other
    // drags hold theirs; the outline showed the edge there.
    std::int64_t e = std::max<std::int64_t>(0, unit * (b / unit));
    if (kTimeLimit / unit - offsetD / unit < e / unit)
        e = unit * (kTimeLimit / unit) - offsetD;
    const std::int64_t oldStart = block.GetStartTime();
    const std::int64_t oldLength = block.GetLength();
    // Positive when the block grows to the left, negative when it shrinks.
    const std::int64_t f = oldStart - e;
    std::vector<KelRowRect> rects = CollectRowRects();
    const KelRowRect r = row.GetRect();
    for (KelRowRect& rect : rects) {
        if (rect == r)
            rect.left = std::min(rect.left, TimeToPixel(d.statusTime));
    }
    if (!CanStackRects(rects))
        return false;
    KelUndoScope step(*m_root, kMemoryMessage);
    KelAccessGuard guard(&block, this);
    block.RecordSnapshot();
    std::int64_t shift = f;
    // Too short a result keeps the end and puts the start 3000 before it. A block at 10000 of
    // length 5000 dragged to 13000 would be 2000 long; it starts at 12000 instead with shift
    // -2000, and an event at 2500 moves to 500, still 12500 in absolute time.
    if (oldLength + f < kMinBlockLength) {
        block.SetStartTime(
            static_cast<std::uint32_t>(std::max<std::int64_t>(0, oldStart + oldLength - kMinBlockLength)),
            false);
        block.SetLifetime(kMinBlockLength);
        shift = kMinBlockLength - oldLength;
    } else {
        // In the plain case the same block dragged to 8000 gets length 7000 and shift 2000; the
        // event at 2500 moves to 4500, again 12500 in absolute time.
        block.SetStartTime(static_cast<std::uint32_t>(e), false);
        block.SetLifetime(static_cast<std::uint32_t>(oldLength + f));
    }
    // A copy of the list: a new display time sorts the event again inside the block.
    const std::vector<KelEvent*> events(block.GetEvents().begin(), block.GetEvents().end());
    for (KelEvent* event : events) {
        // Events passed over here keep their display time, so they travel with the start of the
        // block.
        if (!IsGraphicsEvent(*event) || !event->GetSecondFlag())
            continue;
        KelAccessGuard eventGuard(event, this);
        // Computed with a sign because the shift can be negative, then held at 0 so that no event
        // begins before its block.
        const std::int64_t t =
            std::max<std::int64_t>(0, static_cast<std::int64_t>(event->GetDisplayTime()) + shift);
        event->SetDisplayTime(static_cast<std::uint32_t>(t), false, &block);
    }
    return true;
}
