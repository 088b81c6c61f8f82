/*
 * Keeps the graphics pane's picture of a track: a row for each block, an item for each event and
 * an item for each backdrop-colour entry. Rebuild makes them from the document, LayoutRows then
 * gives them their places, and the hit tests and limit checks read the rectangles that result. The
 * three lists hold raw pointers that the pane itself deletes. Selection queries walk the same
 * lists, and the scale setters pass each change to the items as well as to the pane, because every
 * item carries its own copy of the settings.
 */
#include "views/graphics/pane/KelGraphicsPaneBase.h"

#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "core/KelTrackIterator.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelBlock.h"
#include "graphics/KelControlEventObject.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrackParams.h"
#include "views/graphics/pane/KelGraphicsPaneHost.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint32_t kGraphicsTrackType = 0x40000;

// The last key pressed anywhere in the program: a repeat is the same key again.
int g_lastKey = -1;

// The first (or last) item of a list in list order that meets the test.
template <class T, class P> T* FindFirst(const KelTypedPtrList<T>& list, P&& test)
{
    T* found = nullptr;
    KelForEach(list, [&](T& item) {
        if (!found && test(item))
            found = &item;
    });
    return found;
}

template <class T, class P> T* FindLast(const KelTypedPtrList<T>& list, P&& test)
{
    // Each match overwrites the one before, which leaves the last in list order.
    T* found = nullptr;
    KelForEach(list, [&](T& item) {
        if (test(item))
            found = &item;
    });
    return found;
}

// The list does not own its objects here, so they are deleted first. Until RemoveAll its pointers
// dangle, and nothing may read the list in between.
template <class T> void DeleteAll(KelTypedPtrList<T>& list)
{
    KelForEach(list, [](T& item) { delete &item; });
    list.RemoveAll();
}

// Stacks rectangles in list order: each starts at top 8 and moves below every earlier one whose
// rectangle, raised by 8, it meets, starting the walk again after each move.
void StackRect(KelRowRect& rect, const std::vector<KelRowRect>& earlier)
{
    const int height = rect.bottom - rect.top;
    rect.top = kKelRowGap;
    rect.bottom = rect.top + height;
    // With an earlier row at 8 to 58 in the same columns, a rectangle 50 high starts at 8, meets
    // it and moves to 66 to 116. The walk restarts because the new place may meet a row that was
    // already passed over.
    for (bool moved = true; moved;) {
        moved = false;
        for (const KelRowRect& other : earlier) {
            // Raising the top also keeps the gap on the upper side: a rectangle that would end
            // less than 8 above an earlier row counts as meeting it and goes below.
            const KelRowRect raised{other.left, other.top - kKelRowGap, other.right, other.bottom};
            if (KelRectsIntersect(raised, rect)) {
                rect.top = other.bottom + kKelRowGap;
                rect.bottom = rect.top + height;
                moved = true;
                break;
            }
        }
    }
}

// A row's size is measured from its items: rows that start right of or below the point are not.
bool RowContains(const KelBlockRow& row, int x, int y)
{
    return x >= row.GetLeft() && y >= row.GetTop() && KelRectContains(row.GetRect(), x, y);
}

} // namespace

// Only the references are stored here; the lists stay empty until Rebuild runs.
KelGraphicsPaneBase::KelGraphicsPaneBase(KelDataRoot* root, KelGraphicsPaneHost* view,
                                         const KelPaneTextMeasure& measure)
    : m_root(root), m_view(view), m_measure(measure)
{
}

KelGraphicsPaneBase::~KelGraphicsPaneBase()
{
    ClearItems();
}

void KelGraphicsPaneBase::ClearItems()
{
    // A press or drag in progress ends first: nothing of it may point at the items freed here.
    EndPress();
    ResetDrag();
    DeleteAll(m_rows);
    // Event items stand both in m_items and in their row's own list. The pane deletes them through
    // m_items alone.
    DeleteAll(m_items);
    DeleteAll(m_backdrops);
    ClearOutlines();
}

KelTrack* KelGraphicsPaneBase::GetGraphicsTrack() const
{
    // The result may be null, with no root or no such track, and callers test for it.
    if (!m_root)
        return nullptr;
    return KelTrackIterator(*m_root, kGraphicsTrackType).GetFirst();
}

void KelGraphicsPaneBase::CopyScaleTo(KelTrackChartRow& row, bool linkToView)
{
    row.CopyFrom(*this);
    // The row must also derive from KelOwnerLink, as the reference cast throws std::bad_cast
    // otherwise. The view's link is exchanged in after the pane's owner link, so the order of the
    // two calls matters.
    auto& link = dynamic_cast<KelOwnerLink&>(row);
    link.ExchangeLink(GetOwnerLink());
    if (linkToView)
        link.ExchangeLink(reinterpret_cast<KelLinkValue>(m_view));
}

void KelGraphicsPaneBase::SortRows()
{
    KelPtrListSorter(m_rows).Sort(&KelCompareBlockRows);
}

void KelGraphicsPaneBase::SortBackdrops()
{
    KelPtrListSorter(m_backdrops).Sort(&KelCompareBackdropItems);
}

// Appends to the lists without clearing them, so a second call without ClearItems would double
// every row.
void KelGraphicsPaneBase::BuildBlockRows()
{
    KelTrack* track = GetGraphicsTrack();
    if (!track)
        return;
    for (KelTrackEntry* entry : track->GetEntries()) {
        auto* block = dynamic_cast<KelBlock*>(entry);
        if (!block)
            continue;
        // The unique_ptr holds the row while its scale is copied, so a throw there does not leak
        // it. From Append on, the list is responsible for it.
        auto row = std::make_unique<KelBlockRow>(*block);
        CopyScaleTo(*row, true);
        KelBlockRow* rowPtr = row.release();
        m_rows.Append(rowPtr);
        for (KelEvent* event : block->GetEvents()) {
            auto item = std::make_unique<KelEventItem>(*event, *rowPtr);
            // The item takes its scale from the row, but its link is the pane's owner link and not
            // the view link given to the row.
            item->CopyFrom(*rowPtr);
            item->ExchangeLink(GetOwnerLink());
            KelEventItem* itemPtr = item.release();
            m_items.Append(itemPtr);
            rowPtr->GetItems().Append(itemPtr);
        }
    }
    // Only m_rows is sorted. m_items keeps the order of the track's entries, which is the order
    // the first and last item searches go by.
    SortRows();
}

void KelGraphicsPaneBase::BuildBackdropItems()
{
    KelTrack* track = GetGraphicsTrack();
    if (!track)
        return;
    int number = 0;
    for (KelTrackItem* trackItem : track->GetItems()) {
        auto* control = dynamic_cast<KelControlEventObject*>(trackItem);
        auto* entry = dynamic_cast<KelBackdropColorEvent*>(trackItem);
        if (!control || !entry || control->GetControlKind() != kKelControlKindBackdropColor)
            continue;
        // The number rises only for accepted entries, so it counts them from 0 in track order. The
        // sort below rearranges the list, so the number is not a list index.
        auto item = std::make_unique<KelBackdropItem>(*entry, number++);
        CopyScaleTo(*item, false);
        item->SetHeight(GetHeight());
        m_backdrops.Append(item.release());
    }
    SortBackdrops();
}

void KelGraphicsPaneBase::Rebuild()
{
    // Clearing comes first because both builders only append. The new items have no places in the
    // pane until LayoutRows runs.
    ClearItems();
    BuildBlockRows();
    BuildBackdropItems();
}

KelRowRect KelGraphicsPaneBase::LayoutRows()
{
    // Stacking depends on the order, since each row gives way to those already placed, so the sort
    // must come before the walk.
    SortRows();
    KelRowRect all{};
    bool any = false;
    std::vector<KelRowRect> placed;
    KelForEach(m_rows, [&](KelBlockRow& row) {
        // The row measures itself before it is stacked, as StackRect keeps the height it is given.
        // StackRect also discards the old top, so earlier layouts do not influence this one.
        row.Layout(m_measure);
        KelRowRect rect = row.GetRect();
        StackRect(rect, placed);
        row.SetTop(rect.top);
        // The rectangle is read again after the move, so that later rows are stacked against the
        // row's real place.
        rect = row.GetRect();
        placed.push_back(rect);
        // The first row seeds the union. Starting from the zero rectangle would pull its left and
        // top to 0. With no rows the zero rectangle is returned, and backdrop items do not count.
        if (!any) {
            all = rect;
            any = true;
        } else {
            all = {std::min(all.left, rect.left), std::min(all.top, rect.top),
                   std::max(all.right, rect.right), std::max(all.bottom, rect.bottom)};
        }
    });
    KelForEach(m_backdrops, [&](KelBackdropItem& item) { item.SetPosition(TimeToPixel(item.GetTime()), 0); });
    SortBackdrops();
    return all;
}

KelBlock* KelGraphicsPaneBase::FindOrCreateBlockAt(std::uint32_t time)
{
    KelTrack* track = GetGraphicsTrack();
    if (!track)
        return nullptr;
    for (KelTrackEntry* entry : track->GetEntries()) {
        auto* block = dynamic_cast<KelBlock*>(entry);
        // Both ends are included: a block at 1000 with length 500 covers 1000 to 1500. Where a
        // second block starts at 1500, the one earlier in the track is taken.
        if (block && block->GetStartTime() <= time && time <= block->GetStartTime() + block->GetLength())
            return block;
    }
    // The block is made in the document only. No row is added here, and m_blockCreated records
    // that a block was made.
    KelBlock* created = KelGraphicsEventOperator(*track, this).CreateBlockAt(time);
    m_blockCreated = true;
    return created;
}

// The step grows with the key's repeat count and is at least 1. At count 30 it is 1 in tick mode
// with snap and 8 without; otherwise it is 2 for a grid step above 100, 5 for 2 to 100, and 11
// below 2.
int KelGraphicsPaneBase::GetNudgeStep() const
{
    const auto count = static_cast<unsigned>(m_keyRepeat);
    if (GetTimeMode() == kTickMode)
        return static_cast<int>(GetSnap() ? count / 50 + 1 : count / 4 + 1);
    if (GetGridStep() > 100)
        return static_cast<int>(count / 30 + 1);
    if (GetGridStep() >= 2)
        return static_cast<int>(count / 7 + 1);
    return static_cast<int>(count / 3 + 1);
}

void KelGraphicsPaneBase::CountKeyDown(int key)
{
    // The last key is shared by all panes while the count belongs to this one. A release is not
    // noticed, so pressing the same key twice also counts as a repeat. The cap bounds the step
    // that GetNudgeStep derives.
    if (key == g_lastKey) {
        m_keyRepeat = std::min(m_keyRepeat + 1, kMaxKeyRepeat);
    } else {
        g_lastKey = key;
        m_keyRepeat = 1;
    }
}

int KelGraphicsPaneBase::GetEventItemCount() const
{
    int count = 0;
    KelForEach(m_rows, [&](const KelBlockRow& row) { count += row.GetItems().GetCount(); });
    return count;
}

KelBlockRow* KelGraphicsPaneBase::GetFirstSelectedBlockRow() const
{
    return FindFirst(m_rows, [](const KelBlockRow& row) { return row.IsSelected(); });
}

KelEventItem* KelGraphicsPaneBase::GetFirstSelectedEventItem(std::uint32_t kindMask) const
{
    // Only the low 16 bits of the mask count, so 0xFFFF asks for any kind bit. The first match
    // follows the order of m_items, not time.
    return FindFirst(m_items, [&](const KelEventItem& item) {
        return item.IsSelected() && (item.GetEvent().GetKind() & kindMask & 0xFFFF) != 0;
    });
}

KelEventItem* KelGraphicsPaneBase::FindEventItem(const KelEvent* event) const
{
    return FindFirst(m_items, [&](const KelEventItem& item) { return &item.GetEvent() == event; });
}

KelBlockRow* KelGraphicsPaneBase::FindBlockRow(const KelBlock* block) const
{
    return FindFirst(m_rows, [&](const KelBlockRow& row) { return &row.GetBlock() == block; });
}

KelBlockRow* KelGraphicsPaneBase::GetBlockRowAt(int x, int y) const
{
    return FindFirst(m_rows, [&](const KelBlockRow& row) { return RowContains(row, x, y); });
}

KelBlock* KelGraphicsPaneBase::GetBlockAt(int x, int y) const
{
    KelBlockRow* row = GetBlockRowAt(x, y);
    return row ? &row->GetBlock() : nullptr;
}

KelEventItem* KelGraphicsPaneBase::GetEventItemAt(int x, int y) const
{
    // Bars win over colour marks: a mark is considered only when no bar holds the point, even if
    // its item comes later in the list.
    KelEventItem* found = FindLast(
        m_items, [&](const KelEventItem& item) { return KelRectContains(item.GetPaneBarRect(), x, y); });
    return found ? found : GetEventItemAtColorMark(x, y);
}

KelEventItem* KelGraphicsPaneBase::GetEventItemAtColorMark(int x, int y) const
{
    return FindLast(m_items, [&](const KelEventItem& item) {
        return KelRectContains(item.GetPaneColorMarkRect(), x, y);
    });
}

KelEventItem* KelGraphicsPaneBase::GetEventItemAtWipeEntry(int x, int y) const
{
    // A negative entry number means that the point is on none of the item's wipe entries.
    return FindLast(m_items,
                    [&](const KelEventItem& item) { return item.GetWipeEntryAtRowPoint(x, y) >= 0; });
}

KelBackdropItem* KelGraphicsPaneBase::GetBackdropItemAtX(int x) const
{
    // The line can be grabbed three pixels to either side: one at 100 answers to 97 through 103.
    // Hidden items are passed over.
    return FindFirst(m_backdrops, [&](const KelBackdropItem& item) {
        return item.IsShown() && item.GetLeft() - 3 <= x && x <= item.GetLeft() + 3;
    });
}

KelGraphicsPaneBase::BackdropAt KelGraphicsPaneBase::FindBackdropItemAt(std::int64_t time) const
{
    // The list runs latest first: the first entry at or before the time is in effect, and the one met
    // just before it starts the next span.
    BackdropAt result;
    // INT_MAX stands for no later entry. With entries at 5000, 2000 and 0 and the time 3000, the
    // walk notes 5000, then stops at 2000: that item is returned with nextTime 5000.
    std::int64_t later = INT_MAX;
    KelForEach(m_backdrops, [&](KelBackdropItem& item) {
        if (result.item)
            return;
        if (item.GetTime() <= time) {
            result.item = &item;
            result.nextTime = later;
        } else {
            later = item.GetTime();
        }
    });
    // When every entry is later than the time, nextTime is the earliest entry's time, or INT_MAX
    // for an empty list.
    if (!result.item)
        result.nextTime = later;
    return result;
}

bool KelGraphicsPaneBase::HasDefaultBackdrop() const
{
    // A null track casts to null, so the answer is false without a separate test.
    return dynamic_cast<const KelGraphicsTrackParams*>(GetGraphicsTrack()) != nullptr;
}

KelColor KelGraphicsPaneBase::GetBackdropColorAt(std::int64_t time) const
{
    // The entry in effect comes first, then the track's own default, and the fixed colour last,
    // for a track without parameters or no track at all.
    if (const BackdropAt at = FindBackdropItemAt(time); at.item)
        return at.item->GetColor();
    if (const auto* params = dynamic_cast<const KelGraphicsTrackParams*>(GetGraphicsTrack()))
        return params->GetDefaultBackdropColor();
    return KelColor(0xF0F0F0); // the desktop's button face
}

int KelGraphicsPaneBase::HitTest(int x, int y) const
{
    int code = kKelPaneHitNone;
    bool inRow = false;
    // Every row is visited, so where rows overlap the last one in list order that holds the point
    // decides the code.
    KelForEach(m_rows, [&](const KelBlockRow& row) {
        if (!RowContains(row, x, y))
            return;
        const KelRowRect r = row.GetRect();
        inRow = true;
        // The point is made relative to the row's origin, with the row's top taken off for y only.
        // A negative rowY therefore lies above the origin, which is the header.
        const int rowX = x - row.GetOrigin().x;
        const int rowY = y - row.GetTop() - row.GetOrigin().y;
        // Items are asked first, so they win over the header and the corner grips. The right grip
        // is tested before the left and wins where a narrow row makes them overlap. The grips
        // reach 2 past the edges, but RowContains has already limited the point to the row.
        if (const int c = row.HitTestItems(rowX, rowY)) {
            code = c;
        } else if (rowY < 0) {
            code = kKelPaneHitHeader;
        } else if (KelRectContains({r.right - 10, r.bottom - 10, r.right + 2, r.bottom + 2}, x, y)) {
            code = kKelPaneHitScaleRight;
        } else if (KelRectContains({r.left, r.bottom - 10, r.left + 10, r.bottom + 2}, x, y)) {
            code = kKelPaneHitScaleLeft;
        } else {
            code = kKelPaneHitRow;
        }
    });
    if (inRow)
        return code;
    // A backdrop line is found only where no row covers it.
    return GetBackdropItemAtX(x) ? kKelPaneHitBackdrop : kKelPaneHitNone;
}

int KelGraphicsPaneBase::GetSelectionMode() const
{
    // Selected events take precedence: 1 is returned even if blocks are selected too, 2 for rows
    // alone and 0 for nothing.
    if (GetFirstSelectedEventItem(0xFFFF))
        return 1;
    return GetFirstSelectedBlockRow() ? 2 : 0;
}

bool KelGraphicsPaneBase::IsWholeBlockSelected() const
{
    // A row counts as a whole block only when none of its events is selected. Otherwise the
    // selection is about the events inside it.
    bool any = false;
    KelForEach(m_rows,
               [&](const KelBlockRow& row) { any = any || (row.IsSelected() && !row.HasSelectedEvent()); });
    return any;
}

bool KelGraphicsPaneBase::AreBlocksSelected() const
{
    int count = 0;
    KelForEach(m_rows, [&](const KelBlockRow& row) { count += row.IsSelected() && !row.HasSelectedEvent(); });
    return count >= 2;
}

bool KelGraphicsPaneBase::AreEventsSelected() const
{
    int count = 0;
    KelForEach(m_items, [&](const KelEventItem& item) { count += item.IsSelected(); });
    return count >= 2;
}

bool KelGraphicsPaneBase::HasSelection() const
{
    return GetFirstSelectedEventItem(0xFFFF) != nullptr || IsWholeBlockSelected();
}

bool KelGraphicsPaneBase::IsSingleBlockTouched() const
{
    int count = 0;
    // A row that is both selected and holds a selected event counts once.
    KelForEach(m_rows, [&](const KelBlockRow& row) { count += row.IsSelected() || row.HasSelectedEvent(); });
    return count == 1;
}

bool KelGraphicsPaneBase::IsEventKindSelected(std::uint32_t mask) const
{
    return GetFirstSelectedEventItem(mask) != nullptr;
}

bool KelGraphicsPaneBase::SelectedBlocksHoldKind(std::uint32_t mask, std::uint32_t planeFlags) const
{
    bool any = false;
    KelForEach(m_rows, [&](const KelBlockRow& row) {
        // Once a row has answered yes, the rest are not asked, so any cannot fall back to false.
        if (!any && row.IsSelected() && !row.HasSelectedEvent())
            any = KelEventGroupAccessor(row.GetBlock()).HasEvent(mask, planeFlags);
    });
    return any;
}

// One busy event or block anywhere in the pane is enough, selected or not.
bool KelGraphicsPaneBase::IsAnyObjectBusy() const
{
    bool busy = false;
    KelForEach(m_items,
               [&](const KelEventItem& item) { busy = busy || item.GetEvent().GetBusyCount() != 0; });
    KelForEach(m_rows, [&](const KelBlockRow& row) { busy = busy || row.GetBlock().GetBusyCount() != 0; });
    return busy;
}

void KelGraphicsPaneBase::UpdateEventStatus()
{
    KelEventItem* earliest = nullptr;
    KelForEach(m_items, [&](KelEventItem& item) {
        // The strict comparison keeps the item earlier in the list when two start at the same
        // time. With no event selected the view is given null.
        if (item.IsSelected() && (!earliest || item.GetStartTime() < earliest->GetStartTime()))
            earliest = &item;
    });
    if (m_view)
        m_view->ShowEventStatus(earliest ? &earliest->GetEvent() : nullptr);
}

void KelGraphicsPaneBase::UpdateBlockStatus()
{
    KelBlockRow* row = GetFirstSelectedBlockRow();
    if (m_view)
        m_view->ShowBlockStatus(row ? &row->GetBlock() : nullptr);
}

void KelGraphicsPaneBase::UpdateSelectionStatus()
{
    UpdateEventStatus();
    if (GetFirstSelectedEventItem(0xFFFF))
        return;
    UpdateBlockStatus();
    // With nothing selected the block status was just shown for a null block, so the event status
    // is shown again to be the last one set.
    if (!GetFirstSelectedBlockRow())
        UpdateEventStatus();
}

// Takes off the offset whatever the clamp takes off two positions: this row's, moved by the
// offset, and that of the lowest row below it. If the clamp lowers b by 10 and h by 5, an offset
// of 40 becomes 25. Without a row the offset is returned unchanged.
std::int32_t KelGraphicsPaneBase::LimitEventRowOffset(std::int32_t offset, const KelBlockRow* row) const
{
    if (!row)
        return offset;
    const int b = row->GetOrigin().y + row->GetTop() + offset + 33;
    const int c = ClampCoordinate(b, 2);
    const KelRowRect own = row->GetRect();
    const int spanLeft = own.left - 2;
    const int spanRight = own.right + 2;
    const KelBlockRow* lowest = nullptr;
    KelForEach(m_rows, [&](const KelBlockRow& other) {
        if (&other == row || other.GetTop() <= row->GetTop())
            return;
        // Only the other row's left edge is compared. For an own rectangle from 100 to 200 the
        // span is 98 to 202, so rows whose left is 99 to 203 take part, and one that starts
        // further left does not.
        const int left = other.GetRect().left - 2 + 1;
        if (left < spanLeft || left > spanRight)
            return;
        if (!lowest || other.GetTop() > lowest->GetTop())
            lowest = &other;
    });
    if (!lowest)
        return offset + c - b;
    const int h = lowest->GetTop() + lowest->GetOrigin().y + 58 +
                  KelEventGroupAccessor(lowest->GetBlock()).GetMaxTrackViewRow();
    return offset + c + ClampCoordinate(h, 2) - b - h;
}

bool KelGraphicsPaneBase::CanStackRects(const std::vector<KelRowRect>& rects) const
{
    // The sort list points into this vector, so it must not change size once the pointers are
    // appended. Being a copy, it leaves the caller's rectangles alone.
    std::vector<KelRowRect> copies = rects;
    KelTypedPtrList<KelRowRect> order;
    for (KelRowRect& r : copies)
        order.Append(&r);
    KelPtrListSorter(order).Sort(&KelCompareFirstInt);
    std::vector<KelRowRect> placed;
    int bottom = 0;
    KelForEach(order, [&](KelRowRect& r) {
        // Repeats the stacking of LayoutRows on copies, so the outcome is known without moving a
        // row.
        KelRowRect stacked = r;
        StackRect(stacked, placed);
        placed.push_back(stacked);
        bottom = std::max(bottom, stacked.bottom);
    });
    // The stack fits if clamping leaves its lowest edge where it is.
    return bottom == ClampCoordinate(bottom, 2);
}

std::vector<KelRowRect> KelGraphicsPaneBase::CollectRowRects() const
{
    std::vector<KelRowRect> rects;
    KelForEach(m_rows, [&](const KelBlockRow& row) { rects.push_back(row.GetRect()); });
    return rects;
}

bool KelGraphicsPaneBase::CanGrowBlockRow(const KelRowRect& rect, const KelBlockRow* row) const
{
    if (!row)
        return true;
    // The proposed rectangle stands in for the row's own, which the loop leaves out. Counting both
    // would make the row stack against itself.
    std::vector<KelRowRect> rects{rect};
    KelForEach(m_rows, [&](const KelBlockRow& other) {
        if (&other != row)
            rects.push_back(other.GetRect());
    });
    // Sorted by left with the same exchange sort as the rows, so equal lefts keep its order.
    KelTypedPtrList<KelRowRect> order;
    // The pointers are taken only after the vector is complete, since push_back could move its
    // elements.
    for (KelRowRect& r : rects)
        order.Append(&r);
    KelPtrListSorter(order).Sort(&KelCompareFirstInt);
    std::vector<KelRowRect> placed;
    int bottom = 0;
    KelForEach(order, [&](KelRowRect& r) {
        KelRowRect stacked = r;
        StackRect(stacked, placed);
        placed.push_back(stacked);
        bottom = std::max(bottom, stacked.bottom);
    });
    return bottom == ClampCoordinate(bottom, 2);
}

int KelGraphicsPaneBase::SetZoom(int zoom)
{
    // The settings were copied into the items when they were built, so each list must be told.
    // LayoutRows is not called here, so places already set stay until it runs.
    KelForEach(m_rows, [&](KelBlockRow& row) { row.SetZoom(zoom); });
    KelForEach(m_items, [&](KelEventItem& item) { item.SetZoom(zoom); });
    KelForEach(m_backdrops, [&](KelBackdropItem& item) { item.SetZoom(zoom); });
    return KelTrackChartRow::SetZoom(zoom);
}

void KelGraphicsPaneBase::SetTimeMode(int mode)
{
    // The selection is cleared while the items still have the old mode.
    ClearSelection();
    KelForEach(m_rows, [&](KelBlockRow& row) { row.SetTimeMode(mode); });
    KelForEach(m_items, [&](KelEventItem& item) { item.SetTimeMode(mode); });
    KelForEach(m_backdrops, [&](KelBackdropItem& item) { item.SetTimeMode(mode); });
    KelTrackChartRow::SetTimeMode(mode);
}

// Items are updated before the pane, whose own result is returned. GetNudgeStep reads the pane's
// snap value, so the base call must not be dropped.
int KelGraphicsPaneBase::SetSnap(int value)
{
    KelForEach(m_rows, [&](KelBlockRow& row) { row.SetSnap(value); });
    KelForEach(m_items, [&](KelEventItem& item) { item.SetSnap(value); });
    KelForEach(m_backdrops, [&](KelBackdropItem& item) { item.SetSnap(value); });
    return KelTrackChartRow::SetSnap(value);
}

int KelGraphicsPaneBase::SetGridStep(int step)
{
    KelForEach(m_rows, [&](KelBlockRow& row) { row.SetGridStep(step); });
    KelForEach(m_items, [&](KelEventItem& item) { item.SetGridStep(step); });
    KelForEach(m_backdrops, [&](KelBackdropItem& item) { item.SetGridStep(step); });
    // The pane's own copy also decides which divisor GetNudgeStep uses outside tick mode.
    return KelTrackChartRow::SetGridStep(step);
}
