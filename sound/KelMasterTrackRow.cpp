/*
 * Builds and draws the master track's chart row. RebuildItems walks the sequence bytes again,
 * rather than the track's event lists, and gives the span builder one point for each step. Draw
 * rebuilds the items when the zoom has changed, then draws the ruler and, unless the document
 * calls for the ruler alone, the range bar and the spans.
 */
#include "sound/KelMasterTrackRow.h"

#include "sound/KelOwnedList.h"

#include "core/KelDataRoot.h"
#include "core/KelTrackIterator.h"
#include "sound/KelAacDataList.h"
#include "sound/KelMasterSeqIterator.h"
#include "sound/KelMasterTrack.h"
#include "sound/KelScoreTrackQuery.h"
#include "sound/KelSoundParts.h"

namespace {

bool HasScoreTrackNumbered(const KelDataRoot& root, int number)
{
    KelTrackIterator it(root, kKelTrackTypeScore);
    for (KelTrack* track = it.GetFirst(); track; track = it.GetNext()) {
        // Only the low 16 bits of the track number are compared, so -1 counts as 65535.
        if (std::uint16_t(track->GetTrackNumber()) == number) {
            return true;
        }
    }
    return false;
}

// The first score track has content to build, or the document holds AAC data.
bool HasScoreOrAacData(const KelDataRoot& root)
{
    KelTrackIterator it(root, kKelTrackTypeScore);
    // Later score tracks are not asked: if the first reports no content, only AAC data can still
    // make this true.
    if (KelTrack* track = it.GetFirst()) {
        KelScoreTrackQuery* score = KelFindScoreTrackQuery(track);
        if (score != nullptr && score->ReportsContent()) {
            return true;
        }
    }
    const KelAacDataList* aac = KelFindAacDataList(root);
    return aac != nullptr && aac->GetCount() > 0;
}

// A document made for stream audio or voice alone plays no master sequence: its row shows the ruler only.
bool ShowsRulerOnly(const KelMasterTrack& track)
{
    const KelDataRoot* root = track.GetDataRoot();
    // Needs a score track numbered 6 or 7; a track without a data root gets the full row.
    return root != nullptr && (HasScoreTrackNumbered(*root, 6) || HasScoreTrackNumbered(*root, 7)) &&
           !HasScoreOrAacData(*root);
}

} // namespace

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
    // The row owns its items, so the old ones are deleted before new ones are made.
    KelDeleteEach(m_items);
    const std::span<const std::uint8_t> body = m_track.GetSequenceBody();
    const auto unit = static_cast<std::uint32_t>(m_track.GetTimeBase());
    KelMasterSeqIterator it(body.data(), static_cast<std::int32_t>(body.size()), true);
    KelSpanBuilder<KelMasterSpanItem, KelMasterSpanList> spans(*this, m_items, 0);
    std::uint32_t time = 0;
    while (!it.AtEnd()) {
        // Example: durations 2 and 3 with a 4 ms time base give points at 8 and 20 ms.
        time += static_cast<std::uint32_t>(it.GetDuration()) * unit;
        // A master event has no gate: each is a point in time.
        spans.Add(static_cast<std::int32_t>(time), 0);
        if (!it.Next()) {
            break;
        }
    }
    spans.Flush();
}

void KelMasterTrackRow::Draw(KelChartDc& dc, const KelChartViewport* view)
{
    if (view == nullptr) {
        return;
    }
    // Items are merged by pixel column, so those made for another zoom no longer fit.
    if (TakeViewZoom(*view)) {
        RebuildItems();
    }
    if (IsClippedOut(dc)) {
        return;
    }
    const auto [from, to] = ClipTimes(dc, VisibleRange(*view));
    dc.DrawTimeRuler(*this, from, to);
    if (ShowsRulerOnly(m_track)) {
        return;
    }
    dc.DrawRangeBar(*this, from, to, m_track.GetLength());
    DrawVisibleSpans(dc, m_items, from, to);
}
