#include "sound/KelMasterTrackRow.h"

#include "sound/KelOwnedList.h"

#include "sound/KelMasterSeqIterator.h"
#include "sound/KelMasterTrack.h"

KelMasterTrackRow::KelMasterTrackRow(const KelMasterTrack& track) : m_track(track)
{
    SetHeight(kHeight);
}

KelMasterTrackRow::~KelMasterTrackRow()
{
    KelDeleteEach(m_items);
}

void KelMasterTrackRow::RebuildItems()
{
    KelDeleteEach(m_items);
    const std::span<const std::uint8_t> body = m_track.GetSequenceBody();
    const auto unit = static_cast<std::uint32_t>(m_track.GetTimeBase());
    KelMasterSeqIterator it(body.data(), static_cast<std::int32_t>(body.size()), true);
    KelSpanBuilder<KelMasterSpanItem, KelMasterSpanList> spans(*this, m_items, 0);
    std::uint32_t time = 0;
    while (!it.AtEnd()) {
        time += static_cast<std::uint32_t>(it.GetDuration()) * unit;
        // A master event has no gate: each is a point in time.
        spans.Add(static_cast<std::int32_t>(time), 0);
        if (!it.Next()) {
            break;
        }
    }
    spans.Flush();
}

void KelMasterTrackRow::Draw(KelChartDc& dc, const KelChartView* view)
{
    if (view == nullptr) {
        return;
    }
    if (TakeViewZoom(*view)) {
        RebuildItems();
    }
    const auto [from, to] = VisibleRange(*view);
    dc.DrawTimeRuler(*this, from, to);
    dc.DrawRangeBar(*this, from, to, m_track.GetLength());
    DrawVisibleSpans(dc, m_items, from, to);
}
