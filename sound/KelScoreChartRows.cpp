#include "sound/KelScoreChartRows.h"

#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelScoreTrackQuery.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "sound/KelXvScript.h"

#include <algorithm>
#include <array>
#include <set>

KelScoreChartRow::KelScoreChartRow(const KelTrack& track, const KelScoreTrackQuery& query, int kind)
    : m_track(track), m_query(query), m_kind(kind)
{
}

KelScoreChartRow::~KelScoreChartRow() = default;

bool KelScoreRowItemList::GetAt(int position, KelScoreRowItem*& item) const
{
    if (m_items.empty() || position == 0 || position > GetCount()) {
        return false;
    }
    item = position < 0 ? &m_items.back() : &m_items[static_cast<std::size_t>(position - 1)];
    return true;
}

void KelScoreChartRow::RebuildItems()
{
    KelScoreChartRow* self = this;
    RebuildItemsOf(m_track, std::span(&self, 1));
}

void KelScoreChartRow::RebuildItemsOf(const KelTrack& track, std::span<KelScoreChartRow* const> rows)
{
    struct Rebuild {
        KelScoreChartRow* row;
        std::set<const KelScoreEvent*> selected;
        std::int64_t gateBase;
    };
    std::vector<Rebuild> rebuilds;
    rebuilds.reserve(rows.size());
    std::array<std::vector<Rebuild*>, 32> byChannel;
    for (KelScoreChartRow* row : rows) {
        Rebuild& rebuild = rebuilds.emplace_back(
            Rebuild{row, {}, std::max<std::int32_t>(row->m_query.GetGateTimeBase(), 0)});
        for (const KelScoreRowItem* item : row->GetSelectedItems()) {
            rebuild.selected.insert(item->GetEvent());
        }
        row->m_items.m_items.clear();
    }
    for (Rebuild& rebuild : rebuilds) {
        const int channel = rebuild.row->GetChannel();
        if (channel >= 0 && channel < 32) {
            byChannel[static_cast<std::size_t>(channel)].push_back(&rebuild);
        }
    }
    // An XV event lasts as long as its script plays: counted once a slot for the walk, 0 without an entry.
    std::array<std::int32_t, KelXvEventTable::kSlotCount> xvLengths;
    xvLengths.fill(-1);
    const KelDataRoot* root = track.GetDataRoot();
    const KelXvEventTable* xvTable =
        root != nullptr && root->FindPart(KelRootPartId::XvEvents) != nullptr ? &KelXvEventTableOf(*root) : nullptr;
    const auto xvLength = [&](int index) -> std::int32_t {
        if (index < 0 || index >= KelXvEventTable::kSlotCount || xvTable == nullptr) {
            return 0;
        }
        std::int32_t& length = xvLengths[static_cast<std::size_t>(index)];
        if (length < 0) {
            const KelXvScript* script = xvTable->GetAt(index);
            length = script != nullptr ? std::max(script->CountPlayTime(), 0) : 0;
        }
        return length;
    };
    // One walk in the track's order: each event is read once, where it lies.
    for (KelTrackItem* trackItem : track.GetItems()) {
        KelScoreEvent* event = KelAsScoreEvent(trackItem);
        if (event == nullptr) {
            continue;
        }
        const std::int32_t type = event->GetType();
        if (type != KelScoreEvent::kNote && type != KelScoreEvent::kVelocityNote &&
            type != KelScoreEvent::kXvEvent) {
            continue;
        }
        const std::int32_t channel = event->GetChannel();
        if (channel < 0 || channel >= 32) {
            continue;
        }
        const bool xv = type == KelScoreEvent::kXvEvent;
        const std::int32_t scriptLength = xv ? xvLength(event->GetXvIndex()) : 0;
        for (Rebuild* rebuild : byChannel[static_cast<std::size_t>(channel)]) {
            KelScoreChartRow& row = *rebuild->row;
            // A bar row shows no XV event that does not play; the piano roll shows it as a point.
            if (xv && scriptLength == 0 && row.m_kind != 2) {
                continue;
            }
            const std::int64_t length =
                xv ? scriptLength : std::min<std::int64_t>(rebuild->gateBase * event->GetValue(), INT32_MAX);
            KelScoreRowItem& item =
                row.m_items.m_items.emplace_back(*event, static_cast<std::int32_t>(event->GetTime()),
                                                 static_cast<std::int32_t>(length), row.GetChannel());
            item.CopyFrom(row);
            item.SetSelected(!rebuild->selected.empty() && rebuild->selected.count(event) != 0);
        }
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
    for (const KelScoreRowItem& item : m_items) {
        DrawSpanIfVisible(dc, item, from, to);
    }
}

KelScoreRowItem* KelScoreChartRow::ItemAtTime(std::int32_t time) const
{
    // The last item over the time: the one drawn on top.
    KelScoreRowItem* hit = nullptr;
    for (KelScoreRowItem& item : m_items) {
        if (item.GetStart() <= time && time <= item.GetEnd()) {
            hit = &item;
        }
    }
    if (hit == nullptr) {
        return nullptr;
    }
    const KelScoreEvent& event = *hit->GetEvent();
    return event.GetType() == KelScoreEvent::kXvEvent || event.IsWaveNote() ? hit : nullptr;
}

bool KelScoreChartRow::DropItemsOf(const std::set<const KelScoreEvent*>& events)
{
    const auto before = m_items.m_items.size();
    std::erase_if(m_items.m_items, [&events](const KelScoreRowItem& item) { return events.count(item.GetEvent()) != 0; });
    return m_items.m_items.size() != before;
}

void KelScoreChartRow::ClearItemSelection()
{
    for (KelScoreRowItem& item : m_items) {
        item.SetSelected(false);
    }
}

int KelScoreChartRow::CountSelectedItems() const
{
    return static_cast<int>(GetSelectedItems().size());
}

std::vector<KelScoreRowItem*> KelScoreChartRow::GetSelectedItems() const
{
    std::vector<KelScoreRowItem*> out;
    for (KelScoreRowItem& item : m_items) {
        if (item.IsSelected()) {
            out.push_back(&item);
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
