/*
 * Lets code that holds only a generic KelTrack run score-specific operations through the
 * KelScoreTrackService interface. Each operation first narrows the track to a KelScoreTrack; a
 * track that is not one gets a neutral answer or is left alone. Some calls go straight to the
 * score track, the others to a KelScoreTrackProcessor built on it for that one call. The service
 * therefore keeps no state of its own, and one constant instance can be shared by the registries
 * it is put into.
 */
#include "core/document/KelScoreTrackServices.h"

#include "core/KelModelRegistry.h"
#include "sound/KelScoreTrackService.h"
#include "sound/score/KelScoreTrack.h"
#include "sound/score/KelScoreTrackProcessor.h"

#include <stdexcept>

namespace {

// The type code is compared first, so the cast runs only for tracks that report the score type,
// and dynamic_cast still gives null if such an object is of another class. The const is cast away
// so that the const queries below can build a processor on a non-const score track.
KelScoreTrack* ScoreTrackOf(const KelTrack& track)
{
    return track.GetTypeCode() == kKelTrackTypeScore
               ? dynamic_cast<KelScoreTrack*>(const_cast<KelTrack*>(&track))
               : nullptr;
}

class KelRegisteredScoreService : public KelScoreTrackService {
public:
    bool CanUseAudioEvents(const KelTrack& track) const override
    {
        const KelScoreTrack* score = ScoreTrackOf(track);
        return score && score->CanUseAudioEvents();
    }
    int FindFreeChannel(const KelTrack& track, int first, int last) const override
    {
        KelScoreTrack* score = ScoreTrackOf(track);
        // The bounds go on unchanged; -1 is the answer for a track that is not a score track.
        return score ? KelScoreTrackProcessor(*score).FindFreeChannel(first, last) : -1;
    }
    bool HasNormalNotes(const KelTrack& track, int channel, bool ignoreBanks) const override
    {
        KelScoreTrack* score = ScoreTrackOf(track);
        return score && KelScoreTrackProcessor(*score).HasNormalNotes(channel, ignoreBanks);
    }
    bool HasWaveNotes(const KelTrack& track, int channel) const override
    {
        KelScoreTrack* score = ScoreTrackOf(track);
        return score && KelScoreTrackProcessor(*score).HasWaveNotes(channel);
    }
    bool HasXvEvents(const KelTrack& track, int channel) const override
    {
        KelScoreTrack* score = ScoreTrackOf(track);
        return score && KelScoreTrackProcessor(*score).HasXvEvents(channel);
    }

    int SetTrackData(KelTrack& track, std::span<const std::uint8_t> chunk) const override
    {
        KelScoreTrack* score = ScoreTrackOf(track);
        // The score track's own result is passed through; for another kind of track the chunk is
        // not looked at.
        return score ? score->SetTrackData(chunk) : -1;
    }
    void SetChartSetting(KelTrack& track, int setting) const override
    {
        if (KelScoreTrack* score = ScoreTrackOf(track)) {
            score->SetChartMode(setting);
        }
    }
    void KeepContentsItem(KelTrack& track, const KelChunkBuffer& item) const override
    {
        if (KelScoreTrack* score = ScoreTrackOf(track)) {
            score->SetLoopRecord(item);
        }
    }

    void RescaleByGain(KelTrack& track) const override
    {
        if (KelScoreTrack* score = ScoreTrackOf(track)) {
            KelScoreTrackProcessor(*score).RescaleByGain();
        }
    }
    void StoreMixerSettings(KelTrack& track) const override
    {
        if (KelScoreTrack* score = ScoreTrackOf(track)) {
            KelScoreTrackProcessor(*score).StoreMixerSettings();
        }
    }
    void ReloadVoicePart(KelTrack& track, KelXvEventTable& table) const override
    {
        if (KelScoreTrack* score = ScoreTrackOf(track)) {
            // One processor serves both steps, so whatever the read leaves in it is still there
            // for the build.
            KelScoreTrackProcessor processor(*score);
            // A stored slot outside the table was refused when the document was read; the table stays
            // as the read left it.
            try {
                processor.ReadVoiceChunk(&table);
            } catch (const std::invalid_argument&) {
                // Returning here skips the build, so no voice chunk is built from a read that
                // broke off.
                return;
            }
            processor.BuildVoiceChunk(&table);
        }
    }
    void UpdateVoiceContents(KelTrack& track, bool hasXvEvent) const override
    {
        if (KelScoreTrack* score = ScoreTrackOf(track)) {
            KelScoreTrackProcessor(*score).UpdateContentsType(hasXvEvent);
        }
    }
    void ReloadWaveData(KelTrack& track, KelAudioWaveTable& table) const override
    {
        if (KelScoreTrack* score = ScoreTrackOf(track)) {
            KelScoreTrackProcessor processor(*score);
            // The read must come before the build, as in ReloadVoicePart, but nothing is caught
            // here: an exception from the read skips the build and reaches the caller.
            processor.ReadWaveDataChunk(&table);
            processor.BuildWaveDataChunk(&table);
        }
    }
    void RebuildAudioPart(KelTrack& track) const override
    {
        if (KelScoreTrack* score = ScoreTrackOf(track)) {
            KelScoreTrackProcessor(*score).RebuildAudioPart(true);
        }
    }
    // The pages come through the registry's score view host; without one they answer Cancel.
    bool EditXvEvent(KelTrack& track, KelScoreEvent& event, std::uint32_t time, int channel, int tableIndex,
                     void*) const override
    {
        KelScoreTrack* score = ScoreTrackOf(track);
        // False means either that the track is not a score track or that the processor answered
        // false. The event goes by address, so the processor works on the caller's object, not on
        // a copy.
        return score && KelScoreTrackProcessor(*score).EditXvEvent(&event, time, channel, tableIndex);
    }
    bool EditWaveEvent(KelTrack& track, KelScoreEvent& event, std::uint32_t time, int channel, int tableIndex,
                       void*) const override
    {
        KelScoreTrack* score = ScoreTrackOf(track);
        return score && KelScoreTrackProcessor(*score).EditWaveEvent(&event, time, channel, tableIndex, -1);
    }
};

} // namespace

void KelRegisterScoreTrackService(KelModelRegistry& registry)
{
    // The registry is given a pointer, so the service has to outlive this call; as a
    // function-local static it is made on the first call and lives until the program ends.
    static const KelRegisteredScoreService s_service;
    registry.SetScoreTrackService(&s_service);
}
