/*
 * Filters the data root's track list by type bits, keeping its place between calls.
 */
#include "core/KelTrackIterator.h"

#include "core/KelTrack.h"

KelTrackIterator::KelTrackIterator(const KelDataRoot& root, std::uint32_t typeMask)
    : m_root(root), m_mask(typeMask), m_position(root.GetTracks().begin())
{
}

KelTrack* KelTrackIterator::GetNext()
{
    const auto end = m_root.GetTracks().end();
    while (m_position != end) {
        // Advances before testing, so the next call resumes after the returned track; null entries
        // are skipped.
        KelTrack* track = *m_position++;
        if (track && (track->GetTypeCode() & m_mask) != 0) {
            return track;
        }
    }
    return nullptr;
}

KelTrack* KelTrackIterator::GetFirst()
{
    m_position = m_root.GetTracks().begin();
    return GetNext();
}
