/*
 * Keeps an owned, ordered list of chart lanes for a track and carries out drawing, selection,
 * stacking and reordering by walking that list. AppendRowAt prepares a lane and returns the top
 * for the next one, so a caller can chain calls to fill a track. Heights and tops are stored in
 * the lanes themselves: after rows change order or height, StackRows has to run before hit tests
 * and drawing match the new order. The drawing methods move the device's viewport origin and put
 * it back before they finish.
 */
#include "sound/KelChartTrack.h"

#include "sound/KelOwnedList.h"
#include "sound/KelRootTempoMap.h"
#include "sound/KelTempoMap.h"

#include <vector>

namespace {

// Copies the row pointers in list order, so a caller can empty or refill the list while it works
// through them. The list remains the owner.
std::vector<KelTrackChartLane*> Rows(const KelLaneList& list)
{
    std::vector<KelTrackChartLane*> rows;
    KelTypedPtrListIterator<KelTrackChartLane> it(list);
    for (KelTrackChartLane* row = nullptr; it.Next(row);) {
        rows.push_back(row);
    }
    return rows;
}

bool Contains(const KelTrackChartLane& row, int y)
{
    // Both edges count. With rows at 0 to 40 and 40 to 80, y 40 lies in both: SelectRowsAt selects
    // the two of them, while GetRowAt answers the first.
    return row.GetTop() <= y && y <= row.GetTop() + row.GetHeight();
}

} // namespace

KelLaneTrack::~KelLaneTrack()
{
    DeleteRows();
}

void KelLaneTrack::AppendRow(KelTrackChartLane* row)
{
    m_rows.Append(row);
}

int KelLaneTrack::AppendRowAt(KelTrackChartLane* row, int channel, int top, bool buildItems)
{
    AppendRow(row);
    row->SetChannel(channel);
    row->SetTempoMap(KelFindTempoMap(GetDataRoot()));
    row->SetPosition(0, top);
    // Only the x of the origin is set; the row keeps its own y.
    row->SetOrigin(kKelLaneRowOriginX, row->GetOrigin().y);
    if (buildItems) {
        // Runs after the channel, tempo map, position and origin are set, so the items are built
        // with the row's final settings. The height is read afterwards and includes any change
        // made by the rebuild.
        row->RebuildItems();
    }
    return top + row->GetHeight();
}

void KelLaneTrack::DeleteRows()
{
    KelDeleteEach(m_rows);
}

void KelLaneTrack::DrawRows(KelChartDc& dc, const KelChartViewport* view, int /*unused*/, int yOffset)
{
    const KelChartPoint origin = dc.GetViewportOrigin();
    for (KelTrackChartLane* row : Rows(m_rows)) {
        const KelRowPoint rowOrigin = row->GetOrigin();
        // Computed from the saved origin each time, so offsets do not add up from row to row. A
        // device origin of (0, 100), a row origin of (25, 0), a top of 40 and no yOffset give (25,
        // 140), and the row then draws relative to its own top.
        dc.SetViewportOrigin({origin.x + rowOrigin.x, origin.y + rowOrigin.y + row->GetTop() + yOffset});
        row->Draw(dc, view);
    }
    dc.SetViewportOrigin(origin);
}

int KelLaneTrack::GetRowsHeight() const
{
    int height = 0;
    for (const KelTrackChartLane* row : Rows(m_rows)) {
        height += row->GetHeight();
    }
    return height;
}

void KelLaneTrack::SetRowsTimeMode(int mode)
{
    for (KelTrackChartLane* row : Rows(m_rows)) {
        // The mode is set before the rebuild so that the new items are built under it.
        row->SetTimeMode(mode);
        row->RebuildItems();
    }
}

void KelLaneTrack::ClearRowSelection()
{
    for (KelTrackChartLane* row : Rows(m_rows)) {
        row->SetSelected(false);
    }
}

void KelLaneTrack::SelectRowsAt(int y)
{
    for (KelTrackChartLane* row : Rows(m_rows)) {
        row->SetSelected(Contains(*row, y));
    }
}

void KelLaneTrack::StackRows()
{
    int top = 0;
    for (KelTrackChartLane* row : Rows(m_rows)) {
        row->SetTop(top);
        top += row->GetHeight();
    }
}

void KelLaneTrack::SetViewMode(int /*chartMode*/, int timeMode)
{
    SetRowsTimeMode(timeMode);
}

KelTrackChartLane* KelLaneTrack::GetRowAt(int y) const
{
    for (KelTrackChartLane* row : Rows(m_rows)) {
        if (Contains(*row, y)) {
            return row;
        }
    }
    return nullptr;
}

KelTrackChartLane* KelLaneTrack::GetRowByIndex(int index) const
{
    KelTrackChartLane* row = nullptr;
    // The list counts from 1, the callers from 0. A negative index is refused before the lookup,
    // and a failed lookup answers null.
    return index >= 0 && m_rows.GetAt(index + 1, row) ? row : nullptr;
}

KelTrackChartLane* KelLaneTrack::GetSelectedRow() const
{
    for (KelTrackChartLane* row : Rows(m_rows)) {
        if (row->IsSelected()) {
            return row;
        }
    }
    return nullptr;
}

void KelLaneTrack::MoveRow(KelTrackChartLane* row, KelTrackChartLane* target, bool after)
{
    // Without this return the loop would skip the row and never meet the target, and the row would
    // drop out of the list.
    if (row == target) {
        return;
    }
    // Rebuilds the list from a copy, putting the row back when the target comes by; the target
    // must therefore be in the list, or the row is not added again. Moving A after C turns A, B, C
    // into B, C, A. The tops stay as they were until StackRows runs.
    const std::vector<KelTrackChartLane*> old = Rows(m_rows);
    m_rows.RemoveAll();
    for (KelTrackChartLane* r : old) {
        if (r == row) {
            continue;
        }
        if (r == target && !after) {
            m_rows.Append(row);
        }
        m_rows.Append(r);
        if (r == target && after) {
            m_rows.Append(row);
        }
    }
}

void KelLaneTrack::MoveRowBefore(KelTrackChartLane* row, KelTrackChartLane* target)
{
    MoveRow(row, target, false);
}

void KelLaneTrack::MoveRowAfter(KelTrackChartLane* row, KelTrackChartLane* target)
{
    MoveRow(row, target, true);
}

void KelLaneTrack::SetRowsLeft(int x)
{
    for (KelTrackChartLane* row : Rows(m_rows)) {
        row->SetLeft(x);
    }
}

KelChartPoint KelLaneTrack::GetRowPosition(int index) const
{
    const KelTrackChartLane* row = GetRowByIndex(index);
    return row != nullptr ? KelChartPoint{row->GetLeft(), row->GetTop()} : KelChartPoint{};
}

void KelLaneTrack::DrawChannelHeader(KelChartDc& dc, KelChartInfoPane& pane, const KelChartViewport& view,
                                     int yOffset) const
{
    const KelChartPoint origin = dc.GetViewportOrigin();
    // Cells outside the drawn area are skipped: their text is the costly part of a scroll's strip.
    KelChartRect box;
    // Read before the loop moves the origin, because the row tops compared with it are relative to
    // the origin at entry. When there is no clip box, every cell is drawn.
    const bool clipped = dc.GetClipBox(box);
    for (const KelTrackChartLane* row : Rows(m_rows)) {
        const int top = row->GetTop() + yOffset;
        if (clipped && (top >= box.bottom || top + row->GetHeight() <= box.top)) {
            continue;
        }
        dc.SetViewportOrigin({origin.x, origin.y + top});
        pane.DrawHeaderCell(dc, {0, 0, pane.GetWidth(), row->GetHeight()}, GetHeaderLabel(*row),
                            IsSelected());
    }
    dc.SetViewportOrigin(origin);
    if (IsSelected()) {
        // The frame takes its top from the view rather than from yOffset, and is drawn after the
        // origin is restored. The second frame lies one pixel inside the first.
        const int top = view.GetTrackTop(*this);
        const int bottom = top + GetRowsHeight();
        dc.DrawFrame({0, top, pane.GetWidth(), bottom});
        dc.DrawFrame({1, top + 1, pane.GetWidth() - 1, bottom - 1});
    }
}
