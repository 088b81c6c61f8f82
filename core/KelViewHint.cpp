/*
 * Ties each hint code to the kind of record that must travel with it and refuses to build a hint
 * where the two disagree. Each derived constructor names its kind to the protected base
 * constructor, which looks the code up and throws before the derived body stores a pointer. The
 * pointers are kept as given and not owned.
 */
#include "core/KelViewHint.h"

#include <stdexcept>
#include <string>

KelHintRecord KelGetHintRecord(std::uint32_t code)
{
    // A switch, not a table walk: every change of a long score's load builds a hint.
    switch (code) {
    case kKelHintContentsReplaced:
        return KelHintRecord::None;
    case kKelHintEventInserted:
    case kKelHintEventRemoved:
    case kKelHintEventChanged:
    case kKelHintEventMoved:
    case kKelHintEventSelection:
    case kKelHintEventShown:
        return KelHintRecord::Event;
    case kKelHintEntryInserted:
    case kKelHintEntryRemoved:
    case kKelHintEntryChanged:
    case kKelHintEntrySelected:
    case kKelHintEntrySelecting:
        return KelHintRecord::Block;
    case kKelHintTrackInserted:
    case kKelHintTrackRemoved:
    case kKelHintTrackChanged:
    case kKelHintTrackSelection:
        return KelHintRecord::Track;
    case kKelHintRefreshAll:
    case kKelHintReplayDone:
    case kKelHintQuantizeChanged:
    case kKelHintContentsInfoChanged:
        return KelHintRecord::DataRoot;
    case kKelHintItemInserted:
    case kKelHintItemRemoved:
    case kKelHintItemChanged:
    case kKelHintItemSelection:
        return KelHintRecord::TrackItem;
    // No constructor here asks for Unknown, so an unlisted code throws in each of them; a new code
    // needs its case above before it can be sent.
    default:
        return KelHintRecord::Unknown;
    }
}

// Only a code that maps to None gets through here; kKelHintEventInserted, for example, maps to
// Event and throws.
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
    // Unlike the track and entry indexes, which start at -1, m_value reads 0 in a hint that did
    // not set it, so a receiver must check the code before taking it as an index.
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
