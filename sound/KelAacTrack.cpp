/*
 * Keeps a time-line track in step with the AAC data under the data root. RebuildItems looks the
 * data up again through DataOf, copies its play length and replaces the rows with one new row. A
 * clone takes over the play length but no rows, so it has none until RebuildItems runs on it.
 */
#include "sound/KelAacTrack.h"

#include "sound/KelAacDataList.h"
#include "sound/KelAacTrackRow.h"
#include "sound/KelRootTempoMap.h"
#include "sound/KelSoundParts.h"
#include "sound/KelTempoMap.h"

namespace {
// Gives null without a root, a list or data, so callers need one check.
const KelAacData* DataOf(const KelDataRoot* root)
{
    const KelAacDataList* list = root ? KelFindAacDataList(*root) : nullptr;
    return list ? list->GetAt(0) : nullptr;
}
} // namespace

KelAacTrack::KelAacTrack(KelDataRoot* root) : KelLaneTrack(root)
{
    SetTypeCode(kKelTrackTypeAac);
}

KelAacTrack::KelAacTrack(const KelAacTrack& other) : KelLaneTrack(other), m_playLength(other.m_playLength) {}

KelAacTrack::~KelAacTrack()
{
    DeleteRows();
}

std::unique_ptr<KelTrack> KelAacTrack::Clone() const
{
    return std::make_unique<KelAacTrack>(*this);
}

int KelAacTrack::RebuildItems()
{
    const KelAacData* data = DataOf(GetDataRoot());
    m_playLength = data ? data->GetPlayLength() : 0;
    // Old rows go first, so repeated calls do not pile up rows.
    DeleteRows();
    auto* row = new KelAacTrackRow(*this);
    row->SetTempoMap(KelFindTempoMap(GetDataRoot()));
    row->SetPosition(0, 0);
    row->SetOrigin(kKelLaneRowOriginX, row->GetOrigin().y);
    row->ClearItems();
    AppendRow(row);
    return 0;
}

std::string KelAacTrack::GetHeaderLabel(const KelTrackChartLane&) const
{
    const KelAacData* data = DataOf(GetDataRoot());
    return " Master Audio Track: " + (data ? data->GetName() : std::string());
}
