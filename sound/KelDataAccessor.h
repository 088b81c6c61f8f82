#pragma once
// The document queries and commands over a data root: the tempo rebuild and the audio range so far.

class KelDataRoot;
class KelMasterTrack;
class KelTempoMap;

class KelDataAccessor {
public:
    explicit KelDataAccessor(KelDataRoot& root) : m_root(root) {}

    // Resets the tempo map to 120 beats per minute and 4/4, then adds the master track's marks, and in
    // time order its time signatures and tempos. Answers the master track, or null when there is none
    // (the map is then left alone). The map is the root's (through the registered finder) unless one is
    // given.
    KelMasterTrack* RebuildTempoMap(KelTempoMap* map = nullptr);
    // The same operation under the name the load and import steps use.
    KelMasterTrack* SyncTempoMap(KelTempoMap* map = nullptr) { return RebuildTempoMap(map); }

    KelMasterTrack* FindMasterTrack() const;

    // Whether audio files load with the extended range: the document has a score track numbered 7, or,
    // in board mode, none numbered 6. False while no score track can be made.
    bool IsAudioRangeExtended() const;

    // Reset, SetInitialTempo(120), SetInitialTimeSignature(4, 4): the map every new, reset or imported
    // document starts from.
    static void ResetTempoMap(KelTempoMap& map);

private:
    KelDataRoot& m_root;
};
