/*
 * Strips a document's sound at two depths: both resets drop tracks by class through one shared
 * helper, then reset the tempo map and empty the wave and event tables held for the root.
 */
#include "core/document/KelDocumentAccessorHooks.h"

#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "sound/KelAacDataList.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelDataAccessor.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"

namespace {

void RemoveTracksOfTypes(KelDataRoot& root, std::uint32_t mask)
{
    // Runs from the last track down, so a removal does not shift the indices still to be visited.
    for (int i = root.GetTrackCount() - 1; i >= 0; --i) {
        KelTrack* track = root.GetTrack(i);
        // A code with all class bits set would match either caller's mask, so the second test
        // spares it.
        if ((track->GetTypeCode() & kKelTrackTypeUnknown & mask) != 0 &&
            (track->GetTypeCode() & kKelTrackTypeUnknown) != kKelTrackTypeUnknown) {
            root.RemoveTrack(track, false);
        }
    }
}

} // namespace

void KelDocumentAccessorHooks::ResetSoundData(KelDataRoot& root)
{
    RemoveTracksOfTypes(root,
                        kKelTrackTypeScore | kKelTrackTypeAudio | kKelTrackTypeMaster | kKelTrackTypeAac);
    KelDataAccessor::ResetTempoMap(KelTempoMapOf(root));
    KelAacDataListOf(root).Reset();
    KelAudioWaveTableOf(root).RemoveAll();
    KelXvEventTableOf(root).RemoveAll();
}

// Audio and AAC tracks stay, and so does the AAC data list.
void KelDocumentAccessorHooks::ResetPlayInformation(KelDataRoot& root)
{
    RemoveTracksOfTypes(root, kKelTrackTypeScore | kKelTrackTypeMaster);
    KelDataAccessor::ResetTempoMap(KelTempoMapOf(root));
    KelAudioWaveTableOf(root).RemoveAll();
    KelXvEventTableOf(root).RemoveAll();
}
