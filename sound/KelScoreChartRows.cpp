/*
 * Draws the rows of a score track's channels and answers questions about the selection in them. A
 * draw first brings the items to the view's zoom, by building the bar items again or by rescaling
 * the notes in place, and then paints those that meet the visible part. The selection is a flag on
 * each bar item, which the queries, the walk and the delete all read from there. ResetItemIterator
 * has to come before GetNextSelectedItem, and dropping items ends the walk.
 */
#include "sound/KelScoreChartRows.h"

#include "core/KelTrack.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelScoreTrackQuery.h"

#include <algorithm>

KelScoreChartRow::KelScoreChartRow(KelTrack& track, const KelScoreTrackQuery& query, int kind)
    : m_track(track), m_query(query), m_kind(kind)
{
}

KelScoreChartRow::~KelScoreChartRow() = default;

void KelScoreChartRow::RebuildItems()
{
    // One row is rebuilt through the same code as many, by passing a span of one over this local
    // pointer.
    KelScoreChartRow* self = this;
    RebuildItemsOf(m_track, m_query, std::span(&self, 1));
}

std::pair<std::int32_t, std::int32_t> KelScoreChartRow::VisibleTimes(const KelChartViewport& view) const
{
    const int x = view.GetScrollX() - GetLeft();
    // Past the right edge, so that a label cut by it is still drawn.
    return {view.PixelToTime(x - GetOrigin().x), view.PixelToTime(x + view.GetClientWidth() + 10)};
}

bool KelScoreChartRow::FindPlayRange(const KelScoreTrackQuery& query, PlayRange& range)
{
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    if (!query.FindPlayRangeWords(start, end)) {
        return false;
    }
    // A negative time base counts as 0, and the 64-bit base keeps the products from wrapping at 32
    // bits. The delay moves the end only: words 10 and 20 with base 4 and delay 100 give 40 to
    // 180.
    const std::int64_t base = std::max(query.GetDurationTimeBase(), 0);
    range.start = start * base;
    range.end = end * base + query.GetStartDelay();
    return true;
}

// ---- bar rows ----

KelScoreBarRow::KelScoreBarRow(KelTrack& track, const KelScoreTrackQuery& query, int kind)
    : KelScoreChartRow(track, query, kind)
{
    SetHeight(kHeight);
}

void KelScoreBarRow::Draw(KelChartDc& dc, const KelChartViewport* view)
{
    if (view == nullptr || GetHeight() <= 0) {
        return;
    }
    // Stands before the clip test, so that a row outside the clip still gets items that fit the
    // new zoom.
    if (TakeViewZoom(*view)) {
        RebuildItems();
    }
    if (IsClippedOut(dc)) {
        return;
    }
    const auto [from, to] = ClipTimes(dc, VisibleTimes(*view));
    dc.DrawGridLines(*this, from, to);
    DrawTimeRuler(dc, from, to);
    const std::int32_t format = m_query.GetFormatType();
    // A channel of a long format that holds nothing shows no length bar.
    if (format < 1 || format > 3 || m_channelHasEvents) {
        DrawRangeBar(dc, from, to, m_query.GetPlayLength());
    }
    for (const KelScoreChartItem& item : m_items) {
        const std::int64_t start = item.GetStart();
        const std::int64_t end = item.GetEnd();
        // The third test catches an item longer than the window: with 100 to 200 visible, one from
        // 50 to 300 has neither end inside.
        if ((start >= from && start <= to) || (end >= from && end <= to) || (start < from && end > to)) {
            // The device's origin stands at the row's top already.
            item.Draw(dc, GetLeft(), 0, m_query);
        }
    }
}

KelScoreChartItem* KelScoreBarRow::ItemAtTime(std::int32_t time) const
{
    // The last item over the time: the one drawn on top.
    KelScoreChartItem* hit = nullptr;
    for (KelScoreChartItem& item : m_items) {
        if (item.GetStart() <= time && time <= item.GetEnd()) {
            hit = &item;
        }
    }
    // Only the topmost item counts: when it is a plain bar the answer is null, even if an audio
    // item lies beneath it.
    return hit != nullptr && hit->IsAudioItem() ? hit : nullptr;
}

void KelScoreBarRow::DeselectAll()
{
    for (KelScoreChartItem& item : m_items) {
        item.SetSelected(false);
    }
}

int KelScoreBarRow::CountSelectedItems() const
{
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                          [](const KelScoreChartItem& item) { return item.IsSelected(); }));
}

std::vector<KelScoreChartItem*> KelScoreBarRow::GetSelectedItems() const
{
    std::vector<KelScoreChartItem*> out;
    for (KelScoreChartItem& item : m_items) {
        if (item.IsSelected()) {
            out.push_back(&item);
        }
    }
    return out;
}

KelScoreChartItem* KelScoreBarRow::GetFirstSelectedItem() const
{
    for (KelScoreChartItem& item : m_items) {
        if (item.IsSelected()) {
            return &item;
        }
    }
    return nullptr;
}

bool KelScoreBarRow::ResetItemIterator()
{
    // With no items the index stays at -1, which makes GetNextSelectedItem answer null at once.
    m_iterator = m_items.IsEmpty() ? -1 : 0;
    return m_iterator == 0;
}

KelScoreChartItem* KelScoreBarRow::GetNextSelectedItem()
{
    if (m_iterator < 0) {
        return nullptr;
    }
    while (m_iterator < m_items.GetCount()) {
        // The index moves on before the test, so the next call resumes behind the item returned.
        // With five items of which 1 and 3 are selected, the calls give item 1, item 3 and then
        // null.
        KelScoreChartItem& item = m_items.m_items[static_cast<std::size_t>(m_iterator++)];
        if (item.IsSelected()) {
            return &item;
        }
    }
    return nullptr;
}

bool KelScoreBarRow::DeleteSelectedAudioItems()
{
    std::set<const KelScoreEvent*> doomed;
    std::vector<KelScoreEvent*> events;
    for (const KelScoreChartItem& item : m_items) {
        // The set lets an event through once even if several items stand for it, so it is not
        // removed from the track twice; the vector keeps the row's order.
        if (item.IsSelected() && item.IsAudioItem() && doomed.insert(item.GetEvent()).second) {
            events.push_back(item.GetEvent());
        }
    }
    if (events.empty()) {
        return false;
    }
    // The items go first: none may point at an event the history now holds.
    DropItemsOf(doomed);
    for (KelScoreEvent* event : events) {
        m_track.RemoveItem(event, true);
    }
    return true;
}

bool KelScoreBarRow::DropItemsOf(const std::set<const KelScoreEvent*>& events)
{
    const auto before = m_items.m_items.size();
    std::erase_if(m_items.m_items, [&events](const KelScoreChartItem& item) {
        // Merged bars have no event and therefore stay.
        return item.GetEvent() != nullptr && events.count(item.GetEvent()) != 0;
    });
    // The walk's index may stand past items that went.
    m_iterator = -1;
    return m_items.m_items.size() != before;
}

// ---- piano-roll rows ----

KelScorePianoRollRow::KelScorePianoRollRow(KelTrack& track, const KelScoreTrackQuery& query)
    : KelScoreChartRow(track, query, 2)
{
    SetHeight(0);
}

// Notes not built yet take the row's scale when they are.
int KelScorePianoRollRow::SetZoom(int zoom)
{
    const int old = KelScoreChartRow::SetZoom(zoom);
    // Goes over m_notes directly, since GetNotes() would build waiting notes just to scale them.
    for (KelPianoRollNoteItem& note : m_notes) {
        note.SetZoom(zoom);
    }
    return old;
}

void KelScorePianoRollRow::SetTimeMode(int mode)
{
    KelScoreChartRow::SetTimeMode(mode);
    for (KelPianoRollNoteItem& note : m_notes) {
        note.SetTimeMode(mode);
    }
}

void KelScorePianoRollRow::Draw(KelChartDc& dc, const KelChartViewport* view)
{
    if (view == nullptr) {
        return;
    }
    if (view->GetZoom() != GetZoom()) {
        SetZoom(view->GetZoom());
    }
    const auto [from, to] = VisibleTimes(*view);
    // The clip is in the row's own coordinates: scrolled to 500 with the row's top at 300, it
    // begins at 200.
    const int top = view->GetScrollY() - GetTop();
    const KelChartRect clip{TimeToPixel(from), top, TimeToPixel(to), top + view->GetClientHeight()};
    const KelChartColor color = KelChartColor::FromRef(GetColor());
    bool first = true;
    KelChartRect previous;
    for (const KelPianoRollNoteItem& note : GetNotes()) {
        const KelChartRect rect = note.GetRect();
        // Notes of one pitch closer than a pixel would only paint the same bar again.
        if (!first && rect == previous) {
            // Only the note just before is compared, so equal bars are skipped when they follow
            // each other in the list.
            continue;
        }
        first = false;
        previous = rect;
        if (rect.left < clip.right && rect.right > clip.left && rect.top < clip.bottom && rect.bottom > clip.top) {
            note.Draw(dc, GetLeft(), color);
        }
    }
}
