/*
 * Draws one chart lane from the track's play length and the span items added to it. The row owns
 * those items and drops them on destruction, rebuild and zoom change.
 */
#include "sound/KelAacTrackRow.h"

#include "sound/KelAacTrack.h"
#include "sound/KelOwnedList.h"

KelAacTrackRow::KelAacTrackRow(const KelAacTrack& track) : m_track(track)
{
    SetHeight(kHeight);
}

KelAacTrackRow::~KelAacTrackRow()
{
    ClearItems();
}

void KelAacTrackRow::ClearItems()
{
    KelDeleteEach(m_items);
}

void KelAacTrackRow::Draw(KelChartDc& dc, const KelChartViewport* view)
{
    if (view == nullptr) {
        return;
    }
    // Comes before the clip test, so a clipped-out row also drops its old items.
    if (TakeViewZoom(*view)) {
        ClearItems();
    }
    if (IsClippedOut(dc)) {
        return;
    }
    const auto [from, to] = ClipTimes(dc, VisibleRange(*view));
    dc.DrawGridLines(*this, from, to);
    dc.DrawTimeRuler(*this, from, to);
    dc.DrawRangeBar(*this, from, to, m_track.GetPlayLength());
    DrawVisibleSpans(dc, m_items, from, to);
}
