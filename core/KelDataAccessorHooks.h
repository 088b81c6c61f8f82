#pragma once
// The document queries and commands the data root runs after it has read a file and that belong to the
// data accessor. Until that accessor exists each is a named hook: this base does what core can do alone
// (making sure of a graphics track) and nothing for the rest; the document assembly registers the hooks
// that know the sound records, and the accessor later overrides them. The hooks keep no state.

#include <cstdint>

class KelDataRoot;

class KelDataAccessorHooks {
public:
    virtual ~KelDataAccessorHooks() = default;

    // Removes the score, audio, master and AAC tracks and empties the sound tables and the tempo map.
    virtual void ResetSoundData(KelDataRoot&) {}
    virtual bool HasScoreTrackFormat7(KelDataRoot&) { return false; }
    // Removes the score and master tracks and resets the tempo map.
    virtual void ResetPlayInformation(KelDataRoot&) {}
    virtual void UpdateContentsType(KelDataRoot&) {}
    virtual void RefreshTextBlockEvents(KelDataRoot&) {}
    virtual void RebuildTextEventFonts(KelDataRoot&) {}
    virtual void SyncTempoMap(KelDataRoot&) {}
    virtual void SyncXvEventTable(KelDataRoot&, bool /*older*/) {}
    virtual void SyncAudioWaveTable(KelDataRoot&, bool /*older*/) {}
    virtual void AddScoreTrackAndNotify(KelDataRoot&) {}
    virtual void RescaleByGain(KelDataRoot&) {}
    virtual void StoreMixerSettings(KelDataRoot&) {}
    virtual void UpdateTrackViewMode(KelDataRoot&) {}
    virtual void ApplyPlaneMask(KelDataRoot&) {}
    virtual void RemoveXvEventsFromBlocks(KelDataRoot&) {}
    virtual void RemoveUnusedScoreTrack(KelDataRoot&) {}
    virtual void RemoveEventsWithMissingObjects(KelDataRoot&) {}
    virtual void CheckReferredImageLimit(KelDataRoot&, int /*mode*/) {}
    virtual int CountReferredImages(KelDataRoot&) { return 0; }
    virtual int CountReferredBitmaps(KelDataRoot&) { return 0; }
    // Appends a numbered graphics track when the document has none.
    virtual void EnsureGraphicsTrack(KelDataRoot& root);
};
