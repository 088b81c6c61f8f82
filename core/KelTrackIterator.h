#pragma once
// Walks the data root's tracks whose type code shares a bit with a mask, in list order. Masks in use
// include 0x10000 (score), 0x40000 (graphics), 0x90000 (score and master), 0xB0000 (score, audio and
// master). The track list must not change during the walk.

#include "core/KelDataRoot.h"

#include <cstdint>

class KelTrackIterator {
public:
    KelTrackIterator(const KelDataRoot& root, std::uint32_t typeMask);

    // The next matching track from the current position on, null when none is left.
    KelTrack* GetNext();
    // Restarts at the head: the first matching track, the position left after it.
    KelTrack* GetFirst();

private:
    const KelDataRoot& m_root;
    std::uint32_t m_mask;
    KelDataRoot::TrackList::const_iterator m_position;
};
