#include "core/KelViewHint.h"

#include <stdexcept>
#include <string>

namespace {

struct HintCodeRow {
    std::uint32_t code;
    KelHintRecord record;
};

const HintCodeRow kHintCodes[] = {
    {kKelHintContentsReplaced, KelHintRecord::None},
    {kKelHintEventInserted, KelHintRecord::Event},
    {kKelHintEventRemoved, KelHintRecord::Event},
    {kKelHintEventChanged, KelHintRecord::Event},
    {kKelHintEventMoved, KelHintRecord::Event},
    {kKelHintEventSelection, KelHintRecord::Event},
    {kKelHintEventShown, KelHintRecord::Event},
    {kKelHintEntryInserted, KelHintRecord::Block},
    {kKelHintEntryRemoved, KelHintRecord::Block},
    {kKelHintEntryChanged, KelHintRecord::Block},
    {kKelHintEntrySelected, KelHintRecord::Block},
    {kKelHintEntrySelecting, KelHintRecord::Block},
    {kKelHintTrackInserted, KelHintRecord::Track},
    {kKelHintTrackRemoved, KelHintRecord::Track},
    {kKelHintTrackChanged, KelHintRecord::Track},
    {kKelHintTrackSelection, KelHintRecord::Track},
    {kKelHintRefreshAll, KelHintRecord::DataRoot},
    {kKelHintReplayDone, KelHintRecord::DataRoot},
    {kKelHintQuantizeChanged, KelHintRecord::DataRoot},
    {kKelHintContentsInfoChanged, KelHintRecord::DataRoot},
    {kKelHintItemInserted, KelHintRecord::TrackItem},
    {kKelHintItemRemoved, KelHintRecord::TrackItem},
    {kKelHintItemChanged, KelHintRecord::TrackItem},
    {kKelHintItemSelection, KelHintRecord::TrackItem},
};

} // namespace

KelHintRecord KelGetHintRecord(std::uint32_t code)
{
    for (const HintCodeRow& row : kHintCodes) {
        if (row.code == code) {
            return row.record;
        }
    }
    return KelHintRecord::Unknown;
}

KelViewHint::KelViewHint(std::uint32_t code) : KelViewHint(code, KelHintRecord::None) {}

KelViewHint::KelViewHint(std::uint32_t code, KelHintRecord record) : m_code(code)
{
    if (KelGetHintRecord(code) != record) {
        throw std::invalid_argument("hint code " + std::to_string(code) + " does not carry this record");
    }
}

KelTrackHint::KelTrackHint(std::uint32_t code, KelTrack* track, int index)
    : KelViewHint(code, KelHintRecord::Track)
{
    m_track = track;
    m_trackIndex = index;
}

KelBlockHint::KelBlockHint(std::uint32_t code, KelTrackEntry* entry, int index)
    : KelViewHint(code, KelHintRecord::Block)
{
    m_entry = entry;
    m_entryIndex = index;
}

KelTrackItemHint::KelTrackItemHint(std::uint32_t code, KelTrackItem* item, int index)
    : KelViewHint(code, KelHintRecord::TrackItem)
{
    m_item = item;
    m_value = index;
}

KelEventHint::KelEventHint(std::uint32_t code, KelDataObject* event, std::int32_t value)
    : KelViewHint(code, KelHintRecord::Event)
{
    m_event = event;
    m_value = value;
}

KelDataRootHint::KelDataRootHint(std::uint32_t code, KelDataRoot* root)
    : KelViewHint(code, KelHintRecord::DataRoot)
{
    m_dataRoot = root;
}
