#pragma once
// What a chart view needs of its document for the deferred refresh of the score track's XV and audio
// parts: the data accessor's look-ups, the score-track processor's rebuilds (each under an access guard
// on the track), and the frame's panes. The document layer implements it; a view without one has no
// document.

#include <cstdint>

class KelScoreTrack;

class KelChartDocument {
public:
    static constexpr std::uint32_t kScoreTrackType = 0x10000;
    static constexpr std::uint32_t kGraphicsTrackType = 0x40000;

    virtual ~KelChartDocument() = default;

    virtual KelScoreTrack* GetScoreTrackForNewXvEvent() = 0;
    virtual KelScoreTrack* GetScoreTrackForNewAudioEvent() = 0;
    virtual bool HasTrack(std::uint32_t typeCode) = 0;
    // True when the track changed and the view must be repainted.
    virtual bool RefreshXvPart(KelScoreTrack& track) = 0;
    virtual bool RebuildAudioPart(KelScoreTrack& track) = 0;
    virtual void RefreshChartRows(KelScoreTrack& track) = 0;
    virtual void LoadMixerSettings() = 0;
    virtual void UpdateTrackViewMode() = 0;
    // Repaints the frame's pane of row 1, column 0 and its play information bar, when there is a frame.
    virtual void RefreshFramePanes() = 0;
};
