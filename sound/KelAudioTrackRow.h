#pragma once
// A chart row of one channel of the audio track (kind 3, height 24): every run of the channel's sounding
// events is a bar, merged per pixel column at the row's zoom.

#include "sound/KelTrackChartLane.h"

class KelAudioTrack;

class KelAudioSpanList : public KelTypedPtrList<KelAudioSpanItem> {};

class KelAudioTrackRow : public KelTrackChartLane {
public:
    static constexpr int kHeight = 24;

    explicit KelAudioTrackRow(const KelAudioTrack& track);
    ~KelAudioTrackRow() override;

    int GetKind() const override { return 3; }
    void RebuildItems() override;
    // A zoom change of the view rebuilds the bars before drawing.
    void Draw(KelChartDc& dc, const KelChartViewport* view) override;

    const KelAudioSpanList& GetItems() const { return m_items; }

private:
    const KelAudioTrack& m_track;
    KelAudioSpanList m_items;
};
