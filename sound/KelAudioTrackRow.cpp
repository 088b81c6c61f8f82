/*
 * Turns one channel's events from the track's sequence body into bars and draws them with the
 * grid, ruler and range bar. RebuildItems reads the row's channel and the track's time bases, so
 * both must be set before it runs. Draw repeats it when the view's zoom changes, since the bars
 * are merged for one zoom.
 */
#include "sound/KelAudioTrackRow.h"

#include "sound/KelOwnedList.h"

#include "sound/KelAudioTrack.h"
#include "sound/KelShortSeqIterators.h"

KelAudioTrackRow::KelAudioTrackRow(const KelAudioTrack& track) : m_track(track)
{
    SetHeight(kHeight);
}

KelAudioTrackRow::~KelAudioTrackRow()
{
    KelDeleteEach(m_items);
}

void KelAudioTrackRow::RebuildItems()
{
    // Deleted before the body is looked at, so a track without a sequence leaves the row with no
    // bars.
    KelDeleteEach(m_items);
    const std::span<const std::uint8_t> body = m_track.GetSequenceBody();
    if (body.empty()) {
        return;
    }
    const auto durationBase = static_cast<std::uint32_t>(m_track.GetDurationTimeBase());
    const auto gateBase = static_cast<std::uint32_t>(m_track.GetGateTimeBase());
    KelAudioSeqIterator it(body.data(), static_cast<std::int32_t>(body.size()));
    KelSpanBuilder<KelAudioSpanItem, KelAudioSpanList> spans(*this, m_items, GetChannel());
    std::uint32_t time = 0;
    while (!it.AtEnd()) {
        // Every channel's events move the time; only this row's make bars.
        time += static_cast<std::uint32_t>(it.GetDuration()) * durationBase;
        if (it.GetChannel() == GetChannel()) {
            const std::uint32_t length = static_cast<std::uint32_t>(it.GetGateTime()) * gateBase;
            spans.Add(static_cast<std::int32_t>(time), static_cast<std::int32_t>(length));
        }
        if (!it.Next()) {
            break;
        }
    }
    spans.Flush();
}

void KelAudioTrackRow::Draw(KelChartDc& dc, const KelChartViewport* view)
{
    if (view == nullptr) {
        return;
    }
    // Comes before the clip test, so a clipped-out row also gets bars for the new zoom.
    if (TakeViewZoom(*view)) {
        RebuildItems();
    }
    if (IsClippedOut(dc)) {
        return;
    }
    const auto [from, to] = ClipTimes(dc, VisibleRange(*view));
    dc.DrawGridLines(*this, from, to);
    dc.DrawTimeRuler(*this, from, to);
    dc.DrawRangeBar(*this, from, to, m_track.GetLength());
    DrawVisibleSpans(dc, m_items, from, to);
}
