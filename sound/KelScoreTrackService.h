#pragma once
// What the data accessor asks of the score track's folder, which links the accessor and so cannot be
// linked by it: the channel tests and the operations of the score-track processor on one track, and the
// XV and audio pages for a new event. The document layer registers one; a registry without one answers
// as a document whose score track can take no XV or audio event.

#include <cstdint>
#include <span>

class KelAudioWaveTable;
class KelChunkBuffer;
class KelDataRoot;
class KelScoreEvent;
class KelTrack;
class KelXvEventTable;

class KelScoreTrackService {
public:
    virtual ~KelScoreTrackService() = default;

    // Each answers for a track of the score type; another track answers false or -1 and is left alone.
    virtual bool CanUseAudioEvents(const KelTrack& track) const = 0;
    // The highest channel of [first, last] without notes, wave notes or XV events; -1 for none.
    virtual int FindFreeChannel(const KelTrack& track, int first, int last) const = 0;
    virtual bool HasNormalNotes(const KelTrack& track, int channel, bool ignoreBanks) const = 0;
    virtual bool HasWaveNotes(const KelTrack& track, int channel) const = 0;
    virtual bool HasXvEvents(const KelTrack& track, int channel) const = 0;

    // The whole track chunk ("MTR", number, size, body) parsed into the track: 0, or the parser's code.
    virtual int SetTrackData(KelTrack& track, std::span<const std::uint8_t> chunk) const = 0;
    // 0 bar rows, 2 piano-roll rows.
    virtual void SetChartSetting(KelTrack& track, int setting) const = 0;
    // The track keeps a copy of the contents information's type-5 data item.
    virtual void KeepContentsItem(KelTrack& track, const KelChunkBuffer& item) const = 0;
    virtual void RescaleByGain(KelTrack& track) const = 0;
    virtual void StoreMixerSettings(KelTrack& track) const = 0;

    // The voice part read into the emptied table and built again from it.
    virtual void ReloadVoicePart(KelTrack& track, KelXvEventTable& table) const = 0;
    // The voice bytes of the contents information in line with whether the track has an XV event.
    virtual void UpdateVoiceContents(KelTrack& track, bool hasXvEvent) const = 0;
    // The wave-data part read into the emptied table and built again from it.
    virtual void ReloadWaveData(KelTrack& track, KelAudioWaveTable& table) const = 0;
    virtual void RebuildAudioPart(KelTrack& track) const = 0;

    // The XV / audio page for a new event at the time, channel and table slot; true on OK.
    virtual bool EditXvEvent(KelTrack& track, KelScoreEvent& event, std::uint32_t time, int channel,
                             int tableIndex, void* owner) const = 0;
    virtual bool EditWaveEvent(KelTrack& track, KelScoreEvent& event, std::uint32_t time, int channel,
                               int tableIndex, void* owner) const = 0;
};

// The service of the root's registry; null without one.
const KelScoreTrackService* KelScoreTrackServiceOf(const KelDataRoot& root);
