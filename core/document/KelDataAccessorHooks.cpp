/*
 * Empties the sound side of a data root and makes sure that it has a graphics track. Both resets
 * remove tracks by type, return the tempo map to 120 and 4/4, and clear the wave and XV tables;
 * the wider one also takes audio and AAC tracks and the AAC list.
 */
#include "core/document/KelDataAccessorHooks.h"

#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "sound/KelAacDataList.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelTempoMap.h"
#include "sound/KelXvEventTable.h"

namespace {

void RemoveTracksOfTypes(KelDataRoot& root, std::uint32_t mask)
{
    // Runs from the end, so that a removal does not shift the indexes still to be visited.
    for (int i = root.GetTrackCount() - 1; i >= 0; --i) {
        KelTrack* track = root.GetTrack(i);
        // The unknown type has all the class bits set and would match any mask, so it is excluded
        // by the second test.
        if ((track->GetTypeCode() & kKelTrackTypeUnknown & mask) != 0 &&
            (track->GetTypeCode() & kKelTrackTypeUnknown) != kKelTrackTypeUnknown) {
            root.RemoveTrack(track, false);
        }
    }
}

void ResetTempoMap(KelDataRoot& root)
{
    KelTempoMap& tempo = root.GetTempoMap();
    tempo.Reset();
    tempo.SetInitialTempo(120);
    tempo.SetInitialTimeSignature(4, 4);
}

} // namespace

void KelDataAccessorHooks::ResetSoundData(KelDataRoot& root)
{
    RemoveTracksOfTypes(root, kKelTrackTypeScore | kKelTrackTypeAudio | kKelTrackTypeMaster | kKelTrackTypeAac);
    ResetTempoMap(root);
    root.GetAacDataList().Reset();
    root.GetAudioWaveTable().RemoveAll();
    root.GetXvEventTable().RemoveAll();
}

void KelDataAccessorHooks::ResetPlayInformation(KelDataRoot& root)
{
    RemoveTracksOfTypes(root, kKelTrackTypeScore | kKelTrackTypeMaster);
    ResetTempoMap(root);
    root.GetAudioWaveTable().RemoveAll();
    root.GetXvEventTable().RemoveAll();
}

void KelDataAccessorHooks::EnsureGraphicsTrack(KelDataRoot& root)
{
    if (root.FindTrackOfType(kKelTrackTypeGraphics)) {
        return;
    }
    KelTrack* track = root.CreateTrack(kKelTrackTypeGraphics, true);
    try {
        root.AddTrackTail(track, false);
    } catch (...) {
        // The number claimed at creation is given back first, while the track can still be asked
        // for it.
        root.ReleaseTrackNumber(kKelTrackTypeGraphics, track->GetTrackNumber());
        delete track;
        throw;
    }
}
