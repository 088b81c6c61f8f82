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

std::vector<std::vector<KelScoreEvent*>> KelScoreChartRow::EventsByChannel(const KelTrack& track)
{
    std::vector<std::vector<KelScoreEvent*>> channels(32);
    for (KelTrackItem* trackItem : track.GetItems()) {
        auto* event = dynamic_cast<KelScoreEvent*>(trackItem);
        if (event == nullptr) {
            continue;
        }
        const std::int32_t type = event->GetType();
        const std::int32_t channel = event->GetChannel();
        if ((type == KelScoreEvent::kNote || type == KelScoreEvent::kVelocityNote ||
             type == KelScoreEvent::kXvEvent) &&
            channel >= 0 && channel < 32) {
            channels[static_cast<std::size_t>(channel)].push_back(event);
        }
    }
    return channels;
}

void KelScoreChartRow::RebuildItems()
{
    const int channel = GetChannel();
    RebuildItemsFrom(channel >= 0 && channel < 32
                         ? EventsByChannel(m_track)[static_cast<std::size_t>(channel)]
                         : std::vector<KelScoreEvent*>{});
}

void KelScoreChartRow::RebuildItemsFrom(const std::vector<KelScoreEvent*>& events)
{
    std::set<const KelScoreEvent*> selected;
    for (const KelScoreRowItem* item : GetSelectedItems()) {
        selected.insert(item->GetEvent());
    }
    KelDeleteEach(m_items);
    const std::int64_t gateBase = std::max<std::int32_t>(m_query.GetGateTimeBase(), 0);
    // The list appends by walking from its head: fill it from the back, at the head.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        KelScoreEvent* event = *it;
        const std::int64_t length = std::min<std::int64_t>(gateBase * event->GetValue(), INT32_MAX);
        auto* item = new KelScoreRowItem(*event, static_cast<std::int32_t>(event->GetTime()),
                                         static_cast<std::int32_t>(length), GetChannel());
        item->CopyFrom(*this);
        item->SetSelected(!selected.empty() && selected.count(event) != 0);
        m_items.InsertAt(1, item);
    }
}

void KelScoreChartRow::Draw(KelChartDc& dc, const KelChartViewport* view)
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
