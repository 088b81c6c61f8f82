#pragma once
// The AAC track's single chart row (kind 5, height 24): a range bar over the AAC data's play length and
// whatever drawable items a view adds.

#include "sound/KelTrackChartLane.h"

class KelAacTrack;

class KelColorSpanList : public KelTypedPtrList<KelColorSpanItem> {};

class KelAacTrackRow : public KelTrackChartLane {
public:
    static constexpr int kHeight = 24;

    explicit KelAacTrackRow(const KelAacTrack& track);
    ~KelAacTrackRow() override;

    int GetKind() const override { return 5; }
    // The row has no items of its own to rebuild: it drops what it holds.
    void RebuildItems() override { ClearItems(); }
    void ClearItems();
    void Draw(KelChartDc& dc, const KelChartViewport* view) override;

    // Takes the item.
    void AddItem(KelColorSpanItem* item) { m_items.Append(item); }
    const KelColorSpanList& GetItems() const { return m_items; }

private:
    const KelAacTrack& m_track;
    KelColorSpanList m_items;
};
