#pragma once
// The chart rows of a score track, one per channel: the bar row (kind 0, 24 px; the same row as kind 1
// is the one the user drags to reorder channels and holds no draggable items) and the piano-roll row
// (kind 2, whose height the piano roll sets; 0 until then). Each keeps one item per note or XV event of
// its channel: the event, its span in ms and whether it is selected. The score track builds, owns and
// orders them.

#include "sound/KelTrackChartLane.h"

#include <deque>
#include <set>
#include <span>
#include <vector>

class KelScoreEvent;
class KelScoreTrackQuery;
class KelTrack;

class KelScoreRowItem : public KelColorSpanItem {
public:
    KelScoreRowItem(KelScoreEvent& event, std::int32_t start, std::int32_t length, std::int32_t channel)
        : KelColorSpanItem(start, length, channel), m_event(&event)
    {
    }
    KelScoreEvent* GetEvent() const { return m_event; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }

private:
    KelScoreEvent* m_event;
    bool m_selected = false;
};

// A row's items in the track's order, held by value in blocks (a row of a long score holds
// thousands, and a track is rebuilt whole), which grow without moving: pointers to items stay valid until
// the row rebuilds them. As with the pointer lists, a const list still gives its items to change.
class KelScoreRowItemList {
public:
    using Items = std::deque<KelScoreRowItem>;

    int GetCount() const { return static_cast<int>(m_items.size()); }
    // 1..count give that item; any negative position gives the last; 0, positions beyond the count and
    // an empty list answer false.
    bool GetAt(int position, KelScoreRowItem*& item) const;
    Items::iterator begin() const { return m_items.begin(); }
    Items::iterator end() const { return m_items.end(); }

private:
    friend class KelScoreChartRow;

    mutable Items m_items;
};

class KelScoreChartRow : public KelTrackChartLane {
public:
    KelScoreChartRow(const KelTrack& track, const KelScoreTrackQuery& query, int kind);
    ~KelScoreChartRow() override;

    int GetKind() const override { return m_kind; }
    // The row's events (notes and XV events of its channel) in the track's order; the selection of an
    // event that stays is kept.
    void RebuildItems() override;
    // The same for several rows of the track in one walk of its events.
    static void RebuildItemsOf(const KelTrack& track, std::span<KelScoreChartRow* const> rows);
    void Draw(KelChartDc& dc, const KelChartViewport* view) override;

    const KelScoreRowItemList& GetItems() const { return m_items; }
    // The last item whose span holds the time when it stands for an XV event or a wave note, else null.
    KelScoreRowItem* ItemAtTime(std::int32_t time) const;
    // Drops the items of the events (which are about to go); true when any went.
    bool DropItemsOf(const std::set<const KelScoreEvent*>& events);
    void ClearItemSelection();
    int CountSelectedItems() const;
    std::vector<KelScoreRowItem*> GetSelectedItems() const;
    // What the sound views pass through to a row (the piano roll's key view and the like).
    void SetOption(int value) { m_option = value; }
    int GetOption() const { return m_option; }

private:
    const KelTrack& m_track;
    const KelScoreTrackQuery& m_query;
    int m_kind;
    int m_option = 0;
    KelScoreRowItemList m_items;
};

class KelScoreBarRow : public KelScoreChartRow {
public:
    static constexpr int kHeight = 24;
    // Kind 0, or 1 for the row of the channel-order mode.
    KelScoreBarRow(const KelTrack& track, const KelScoreTrackQuery& query, int kind = 0);
};

class KelScorePianoRollRow : public KelScoreChartRow {
public:
    KelScorePianoRollRow(const KelTrack& track, const KelScoreTrackQuery& query);
};
