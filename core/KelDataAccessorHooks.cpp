/*
 * Gives a document a graphics track when it has none, undoing its own steps if the track cannot be
 * added.
 */
#include "core/KelDataAccessorHooks.h"

#include "core/KelDataRoot.h"
#include "core/KelTrack.h"

void KelDataAccessorHooks::EnsureGraphicsTrack(KelDataRoot& root)
{
    if (root.FindTrackOfType(kKelTrackTypeGraphics)) {
        return;
    }
    KelTrack* track = root.CreateTrack(kKelTrackTypeGraphics, true);
    try {
        root.AddTrackTail(track, false);
    } catch (...) {
        // Must precede the delete, since the number is read from the track.
        root.ReleaseTrackNumber(kKelTrackTypeGraphics, track->GetTrackNumber());
        delete track;
        throw;
    }
}
