#include "sound/KelScoreChartRows.h"

#include "core/KelTrack.h"
#include "sound/KelOwnedList.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelScoreTrackQuery.h"

#include <algorithm>
#include <set>

KelScoreChartRow::KelScoreChartRow(const KelTrack& track, const KelScoreTrackQuery& query, int kind)
    : m_track(track), m_query(query), m_kind(kind)
{
}

KelScoreChartRow::~KelScoreChartRow()
{
    KelDeleteEach(m_items);
}

void KelScoreChartRow::RebuildItems()
{
    std::set<const KelScoreEvent*> selected;
    for (const KelScoreRowItem* item : GetSelectedItems()) {
        selected.insert(item->GetEvent());
    }
    KelDeleteEach(m_items);
    const std::int64_t gateBase = std::max<std::int32_t>(m_query.GetGateTimeBase(), 0);
    for (KelTrackItem* trackItem : m_track.GetItems()) {
        auto* event = dynamic_cast<KelScoreEvent*>(trackItem);
        if (event == nullptr || event->GetChannel() != GetChannel()) {
            continue;
        }
        const std::int32_t type = event->GetType();
        if (type != KelScoreEvent::kNote && type != KelScoreEvent::kVelocityNote &&
            type != KelScoreEvent::kXvEvent) {
            continue;
        }
        const std::int64_t length = std::min<std::int64_t>(gateBase * event->GetValue(), INT32_MAX);
        auto* item = new KelScoreRowItem(*event, static_cast<std::int32_t>(event->GetTime()),
                                         static_cast<std::int32_t>(length), GetChannel());
        item->CopyFrom(*this);
        item->SetSelected(selected.count(event) != 0);
        m_items.Append(item);
    }
}

void KelScoreChartRow::Draw(KelChartDc& dc, const KelChartView* view)
{
    if (view == nullptr || GetHeight() <= 0) {
        return;
    }
    if (TakeViewZoom(*view)) {
        RebuildItems();
    }
    const auto [from, to] = VisibleRange(*view);
    dc.DrawGridLines(*this, from, to);
    DrawVisibleSpans(dc, m_items, from, to);
}

KelScoreRowItem* KelScoreChartRow::ItemAtTime(std::int32_t time) const
{
    KelTypedPtrListIterator<KelScoreRowItem> it(m_items);
    for (KelScoreRowItem* item = nullptr; it.Next(item);) {
        if (item->GetStart() <= time && time <= item->GetEnd()) {
            return item;
        }
    }
    return nullptr;
}

void KelScoreChartRow::ClearItemSelection()
{
    KelTypedPtrListIterator<KelScoreRowItem> it(m_items);
    for (KelScoreRowItem* item = nullptr; it.Next(item);) {
        item->SetSelected(false);
    }
}

int KelScoreChartRow::CountSelectedItems() const
{
    return static_cast<int>(GetSelectedItems().size());
}

std::vector<KelScoreRowItem*> KelScoreChartRow::GetSelectedItems() const
{
    std::vector<KelScoreRowItem*> out;
    KelTypedPtrListIterator<KelScoreRowItem> it(m_items);
    for (KelScoreRowItem* item = nullptr; it.Next(item);) {
        if (item->IsSelected()) {
            out.push_back(item);
        }
    }
    return out;
}

KelScoreBarRow::KelScoreBarRow(const KelTrack& track, const KelScoreTrackQuery& query, int kind)
    : KelScoreChartRow(track, query, kind)
{
    SetHeight(kHeight);
}

KelScorePianoRollRow::KelScorePianoRollRow(const KelTrack& track, const KelScoreTrackQuery& query)
    : KelScoreChartRow(track, query, 2)
{
    SetHeight(0);
}
