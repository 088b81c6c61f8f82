#include "core/document/KelScoreTrackServices.h"

#include "core/KelModelRegistry.h"
#include "sound/KelScoreTrackService.h"
#include "sound/score/KelScoreTrack.h"
#include "sound/score/KelScoreTrackProcessor.h"

namespace {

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

    // The processor has none of the operations below yet: gain rescaling, the mixer settings, the voice
    // and wave-data parts and the XV and audio pages come with it. Until then they change nothing, and
    // the pages answer Cancel.
    void RescaleByGain(KelTrack&) const override {}
    void StoreMixerSettings(KelTrack&) const override {}
    void ReloadVoicePart(KelTrack&, KelXvEventTable&) const override {}
    void UpdateVoiceContents(KelTrack&, bool) const override {}
    void ReloadWaveData(KelTrack&, KelAudioWaveTable&) const override {}
    void RebuildAudioPart(KelTrack&) const override {}
    bool EditXvEvent(KelTrack&, KelScoreEvent&, std::uint32_t, int, int, void*) const override
    {
        return false;
    }
    bool EditWaveEvent(KelTrack&, KelScoreEvent&, std::uint32_t, int, int, void*) const override
    {
        return false;
    }
};

} // namespace

void KelRegisterScoreTrackService(KelModelRegistry& registry)
{
    static const KelRegisteredScoreService s_service;
    registry.SetScoreTrackService(&s_service);
}
