// The pane's selection gestures, repaints of single rows and items, scrolling the selection into view
// and the drag tooltip's text.
#include "views/graphics/pane/KelGraphicsPaneBase.h"

#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "graphics/KelEvent.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "views/graphics/pane/KelGraphicsPaneHost.h"

#include <algorithm>
#include <cstdio>

namespace {

// Puts the corners in order, so that containment and intersection tests can rely on left <= right
// and top <= bottom: {30, 5, 10, 20} becomes {10, 5, 30, 20}.
KelRowRect Normalized(const KelRowRect& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

// Shared edges count as inside, so a rectangle equal to the outer one passes.
bool Inside(const KelRowRect& inner, const KelRowRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Both arguments must be real rectangles. A zeroed one would stretch the result to the origin, so
// callers that accumulate have to start from their first rectangle.
KelRowRect UnionOf(const KelRowRect& a, const KelRowRect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace

// Repaints the bar with 4 extra pixels on the left and right; top and bottom are taken as they
// are. Does nothing without a view.
void KelGraphicsPaneBase::InvalidateEventItem(const KelEventItem& item, bool now)
{
    if (!m_view)
        return;
    const KelRowRect r = item.GetPaneBarRect();
    m_view->InvalidatePaneRect(r.left - 4, r.top, r.right + 4, r.bottom, now);
}

void KelGraphicsPaneBase::InvalidateBlockRow(const KelBlockRow& row, bool now)
{
    if (!m_view)
        return;
    const KelRowRect r = row.GetRect();
    m_view->InvalidatePaneRect(r.left - 4, r.top, r.right + 4, r.bottom, now);
}

// An event that has no item in the pane is silently ignored.
void KelGraphicsPaneBase::InvalidateEvent(const KelEvent* event, bool now)
{
    if (const KelEventItem* item = FindEventItem(event))
        InvalidateEventItem(*item, now);
}

// Passes true for `now`, unlike the selection code here, which passes false.
void KelGraphicsPaneBase::InvalidateBlock(const KelBlock* block)
{
    KelForEach(m_rows, [&](const KelBlockRow& row) {
        if (&row.GetBlock() == block)
            InvalidateBlockRow(row, true);
    });
}

// Only adds: rows with a selected event become selected, and rows without one keep their state.
// SyncRowSelection is the variant that also deselects.
void KelGraphicsPaneBase::RefreshSelectedRows()
{
    KelForEach(m_rows, [&](KelBlockRow& row) {
        if (row.HasSelectedEvent()) {
            row.SetSelected(true);
            InvalidateBlockRow(row, false);
        }
    });
}

// Makes the row selection follow the events in both directions, repainting just the rows whose
// state changes. A row selected on its own, without a selected event, loses its selection here.
void KelGraphicsPaneBase::SyncRowSelection()
{
    KelForEach(m_rows, [&](KelBlockRow& row) {
        const bool wanted = row.HasSelectedEvent();
        if (row.IsSelected() != wanted) {
            row.SetSelected(wanted);
            InvalidateBlockRow(row, false);
        }
    });
}

void KelGraphicsPaneBase::ClearSelection()
{
    KelForEach(m_rows, [&](KelBlockRow& row) {
        row.UnselectEvents();
        row.SetSelected(false);
        InvalidateBlockRow(row, false);
    });
    KelForEach(m_backdrops, [](KelBackdropItem& item) { item.SetSelected(false); });
    UpdateBlockStatus();
}

// Toggles what lies under the point and tells whether there was a header or a bar. After
// clearFirst the toggle amounts to selecting; without it, a second click on a selected event
// deselects it. Callers use false to treat the click as one on empty space.
bool KelGraphicsPaneBase::ClickSelect(int x, int y, bool clearFirst)
{
    if (clearFirst)
        ClearSelection();
    if (HitTest(x, y) == kKelPaneHitHeader) {
        if (KelBlockRow* row = GetBlockRowAt(x, y)) {
            row->SetSelected(!row->IsSelected());
            if (row->IsSelected() && m_view)
                m_view->SetEditTarget(&row->GetBlock());
            InvalidateBlockRow(*row, false);
            UpdateBlockStatus();
            return true;
        }
    }
    KelEventItem* hit = nullptr;
    // The loop runs to the end, so where bars overlap, the item latest in the list wins.
    KelForEach(m_items, [&](KelEventItem& item) {
        if (item.IsShown() && KelRectContains(Normalized(item.GetPaneBarRect()), x, y))
            hit = &item;
    });
    if (hit) {
        hit->SetSelected(!hit->IsSelected());
        InvalidateBlockRow(hit->GetRow(), false);
        UpdateEventStatus();
        if (m_view)
            m_view->SetEditTarget(&hit->GetRow().GetBlock());
        // Comes after the toggle, so that a row whose last selected event was just switched off is
        // deselected too.
        SyncRowSelection();
        return true;
    }
    UpdateEventStatus();
    if (m_view)
        m_view->SetEditTarget(nullptr);
    SyncRowSelection();
    return false;
}

// Makes the selection of the shown items match the band: bars it touches are selected, the others
// lose their selection. This lets it be called again for each new size of the band. Hidden items
// keep their state. Returns whether a bar was touched.
bool KelGraphicsPaneBase::RubberBandSelect(const KelRowRect& rect)
{
    KelRowRect band = Normalized(rect);
    // Gives the band at least one pixel in each direction: a band from x = 10 to x = 10 becomes 10
    // to 11.
    band.right += 1;
    band.bottom += 1;
    bool any = false;
    KelForEach(m_items, [&](KelEventItem& item) {
        if (!item.IsShown())
            return;
        KelBlockRow& row = item.GetRow();
        if (!KelRectsIntersect(Normalized(item.GetPaneBarRect()), band)) {
            if (item.IsSelected()) {
                item.SetSelected(false);
                InvalidateEventItem(item, false);
            }
            // The row falls only when none of its events is selected any more. If a later item of
            // the same row lies in the band, that item selects the row again, so the order of the
            // items does not change the outcome.
            if (!row.HasSelectedEvent() && row.IsSelected()) {
                row.SetSelected(false);
                InvalidateBlockRow(row, false);
            }
            return;
        }
        if (!item.IsSelected()) {
            item.SetSelected(true);
            InvalidateEventItem(item, false);
        }
        any = true;
        // Set for each bar touched, so the block of the last one remains the edit target.
        if (m_view)
            m_view->SetEditTarget(&row.GetBlock());
        if (!row.IsSelected()) {
            row.SetSelected(true);
            InvalidateBlockRow(row, false);
        }
    });
    if (!any) {
        UpdateEventStatus();
        if (m_view)
            m_view->SetEditTarget(nullptr);
    }
    UpdateEventStatus();
    return any;
}

// Selects whole blocks, not events: event selections are dropped first.
void KelGraphicsPaneBase::SelectAll()
{
    KelForEach(m_rows, [&](KelBlockRow& row) {
        row.UnselectEvents();
        row.SetSelected(true);
        InvalidateBlockRow(row, false);
    });
    UpdateBlockStatus();
}

// Makes the given block's row the only selected one. A null or unknown block deselects every row,
// leaves the edit target alone and returns false. The selection of events is not touched.
bool KelGraphicsPaneBase::SelectBlock(const KelBlock* block)
{
    bool found = false;
    KelForEach(m_rows, [&](KelBlockRow& row) {
        const bool wanted = &row.GetBlock() == block;
        found = found || wanted;
        if (row.IsSelected() != wanted) {
            row.SetSelected(wanted);
            InvalidateBlockRow(row, false);
        }
    });
    UpdateBlockStatus();
    if (found && m_view)
        m_view->SetEditTarget(const_cast<KelBlock*>(block));
    return found;
}

// One rectangle into view: the least scroll when it fits, centred on its corner when it lies wholly
// outside, else left where it is. `either` takes the scroll when it fits on one axis only.
static void BringIntoView(KelGraphicsPaneHost* view, const KelRowRect& r, bool either)
{
    if (!view)
        return;
    const KelRowRect v = view->GetVisiblePaneRect();
    if (Inside(r, v))
        return;
    // The comparison is strict, so a rectangle exactly as wide or as high as the view does not
    // count as fitting.
    const bool narrower = r.right - r.left < v.right - v.left;
    const bool lower = r.bottom - r.top < v.bottom - v.top;
    // For example, a rectangle 2000 wide and 50 high in a view of 800 by 600 is scrolled to with
    // `either`. Without it, the view moves only if no part of the rectangle is visible.
    if (either ? (narrower || lower) : (narrower && lower))
        view->ScrollToRect(r);
    else if (!KelRectsIntersect(r, v))
        view->CenterOnPoint(r.left, r.top);
}

void KelGraphicsPaneBase::ScrollEventItemIntoView(const KelEventItem& item)
{
    BringIntoView(m_view, Normalized(item.GetPaneBarRect()), false);
}

void KelGraphicsPaneBase::ScrollBlockRowIntoView(const KelBlockRow& row)
{
    BringIntoView(m_view, row.GetRect(), false);
}

// For events, the box around all selected bars is brought into view; for blocks, just the first
// selected row.
void KelGraphicsPaneBase::ScrollSelectionIntoView()
{
    switch (GetSelectionMode()) {
    case 1: {
        bool any = false;
        KelRowRect all{};
        KelForEach(m_items, [&](const KelEventItem& item) {
            if (!item.IsSelected())
                return;
            const KelRowRect r = Normalized(item.GetPaneBarRect());
            // The first bar replaces the zeroed rectangle instead of joining it, which would pull
            // the box to the origin.
            all = any ? UnionOf(all, r) : r;
            any = true;
        });
        BringIntoView(m_view, all, true);
        break;
    }
    case 2:
        if (const KelBlockRow* row = GetFirstSelectedBlockRow())
            ScrollBlockRowIntoView(*row);
        break;
    default:
        break;
    }
}

// Builds the tooltip from the drag mode. Outside modes 1 to 8 it leaves `text` untouched and still
// returns true, so the result does not tell whether a text was written.
bool KelGraphicsPaneBase::FormatStatusText(std::string& text) const
{
    struct Texts {
        const char* ticks;
        const char* ms;
    };
    // Indexed by the drag mode, so the order is fixed and entry 0 is only a filler. The
    // placeholders must match the snprintf calls below: entry 5 takes a double first, the others
    // integers only.
    static const Texts kTexts[] = {
        {nullptr, nullptr},
        {"Change Color Time %d:%d", "Absolute Change Color Time: %d msec"},
        {"GateTime %d:%d", "Absolute Gate Time: %d msec"},
        {"Event %d:%d", "Absolute Event Time: %d msec"},
        {"Block %d:%d", "Absolute Block Time: %d msec"},
        {"Magnification %.3f GateTime %d:%d", "Magnification %.3f Absolute GateTime: %d msec"},
        {"Backdrop Color %d:%d", "Absolute Backdrop Color Time: %d msec"},
        {"Event %d:%d", "Absolute Event Time: %d msec"},
        {"Wipe Sequence Entry Time %d:%d", "Absolute Wipe Sequence Entry Time: %d msec"},
    };
    const int mode = m_drag.mode;
    if (mode < 1 || mode > 8)
        return true;
    const int t = m_drag.statusTime;
    // Measures need a tempo map; without one the milliseconds text is used even in tick mode.
    const bool ticks = GetTimeMode() == kTickMode && GetTempoMap();
    const Texts& row = kTexts[mode];
    char buffer[96];
    if (mode == 5) {
        double magnification = 0;
        // The factor is the dragged width over the row's own: with left at 100, width 200 and the
        // pointer at 350 it is 250 / 200 = 1.25. It stays 0 without a row or with zero width.
        if (m_drag.draggedRow) {
            const int width = m_drag.draggedRow->GetSize().width;
            if (width != 0)
                magnification = static_cast<double>(m_drag.dragX - m_drag.draggedRow->GetLeft()) /
                                static_cast<double>(width);
        }
        if (ticks)
            std::snprintf(buffer, sizeof buffer, row.ticks, magnification, GetMeasureAtTick(t) + 1,
                          static_cast<int>(OffsetInMeasureAtTick(t)) + 1);
        else
            std::snprintf(buffer, sizeof buffer, row.ms, magnification, t);
    } else if (ticks) {
        // Measure and offset are both shown one higher than they are computed: measure 2 with
        // offset 47 reads 3:48.
        std::snprintf(buffer, sizeof buffer, row.ticks, GetMeasureAtTick(t) + 1,
                      static_cast<int>(OffsetInMeasureAtTick(t)) + 1);
    } else {
        std::snprintf(buffer, sizeof buffer, row.ms, t);
    }
    text = buffer;
    return true;
}

void KelGraphicsPaneBase::ModifyBackdropColorAt(int x)
{
    KelTrack* track = GetGraphicsTrack();
    if (!track || !m_root)
        return;
    // Clamped before the cast, as a negative time would turn into a huge unsigned one: -5 would
    // become 4294967291.
    const auto time = static_cast<std::uint32_t>(std::max(0, PixelToTime(x)));
    KelGraphicsEventOperator op(*track, this);
    // With bit 0 of the plane mask clear, an entry already at this time is not opened for editing.
    const bool planeZeroShown = (m_root->GetPlaneMask() & 1u) != 0;
    if (!planeZeroShown && op.FindBackdropColor(time))
        return;
    // The view is refreshed only if the operator reports success.
    if (op.ModifyBackdropColor(m_view ? m_view->GetDialogParent() : nullptr, time) && m_view)
        m_view->RefreshLayout();
}
