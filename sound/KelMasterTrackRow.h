#pragma once
// The master track's single chart row (kind 4, height 24): the master sequence's events as points in
// time, merged into bars per pixel column.

#include "sound/KelTrackChartLane.h"

class KelMasterTrack;

class KelMasterSpanList : public KelTypedPtrList<KelMasterSpanItem> {};

class KelMasterTrackRow : public KelTrackChartLane {
public:
    static constexpr int kHeight = 24;

    explicit KelMasterTrackRow(const KelMasterTrack& track);
    ~KelMasterTrackRow() override;

    int GetKind() const override { return 4; }
    void RebuildItems() override;
    void Draw(KelChartDc& dc, const KelChartViewport* view) override;

    const KelMasterSpanList& GetItems() const { return m_items; }

private:
    const KelMasterTrack& m_track;
    KelMasterSpanList m_items;
};
