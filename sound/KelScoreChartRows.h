#pragma once
// The chart rows of a score track, one per channel: the bar row (kind 0, 24 px; the same row as kind 1
// is the one the user drags to reorder channels and holds no draggable items) and the piano-roll row
// (kind 2, whose height the piano roll sets; 0 until then). The score track builds, owns and orders them.
//
// A bar row shows the notes of its channel merged into bars by pixel column (so a zoom change builds
// them again), except on a track numbered 5 to 7 with a play range, where each note and XV event is an
// item of its own that the user picks and drags. A piano-roll row shows every note at its pitch.

#include "sound/KelPianoRollNoteItem.h"
#include "sound/KelScoreChartItem.h"
#include "sound/KelTrackChartLane.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <span>
#include <vector>

class KelScoreEvent;
class KelScoreTrackQuery;
class KelTrack;

// A row's items in start order, held by value (a row of a long score holds thousands, and a track is
// rebuilt whole). The bar items lie in blocks, which grow without moving: pointers to them stay valid
// until the row builds or refreshes them. As with the pointer lists, a const list still gives its items
// to change.
template <class Item, class Container = std::deque<Item>> class KelScoreRowItems {
public:
    using Items = Container;

    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // 1..count give that item; any negative position gives the last; 0, positions beyond the count and
    // an empty list answer false.
    bool GetAt(int position, Item*& item) const
    {
        if (m_items.empty() || position == 0 || position > GetCount()) {
            return false;
        }
        item = position < 0 ? &m_items.back() : &m_items[static_cast<std::size_t>(position - 1)];
        return true;
    }
    typename Items::iterator begin() const { return m_items.begin(); }
    typename Items::iterator end() const { return m_items.end(); }

    mutable Items m_items;
};

using KelScoreChartItemList = KelScoreRowItems<KelScoreChartItem>;

class KelScoreChartRow : public KelTrackChartLane {
public:
    KelScoreChartRow(KelTrack& track, const KelScoreTrackQuery& query, int kind);
    ~KelScoreChartRow() override;

    int GetKind() const override { return m_kind; }
    // Builds the items again from the track; a bar row keeps the selection of an event that stays.
    void RebuildItems() override;
    // The same for several rows of one track in one walk of its data.
    static void RebuildItemsOf(KelTrack& track, const KelScoreTrackQuery& query,
                               std::span<KelScoreChartRow* const> rows);
    virtual bool HasItems() const = 0;
    // What the sound views pass through to a row (the piano roll's key view and the like).
    void SetOption(int value) { m_option = value; }
    int GetOption() const { return m_option; }

protected:
    // The times from the view's left edge (the row's origin left of it) to past its right edge.
    std::pair<std::int32_t, std::int32_t> VisibleTimes(const KelChartViewport& view) const;
    // The loop range of the document in ms, when it has one.
    struct PlayRange {
        std::int64_t start = 0;
        std::int64_t end = 0;
        // A bar row's rule: the start always in, the end out.
        bool HoldsForBars(std::int64_t t) const { return (t >= start && t < end) || t == start; }
        bool HoldsForNotes(std::int64_t t) const { return t >= start && t <= end; }
    };
    static bool FindPlayRange(const KelScoreTrackQuery& query, PlayRange& range);

    KelTrack& m_track;
    const KelScoreTrackQuery& m_query;

private:
    // Named here too: clang does not reach the protected members above through the friendship of a row kind.
    friend class KelScoreRowBuild;

    int m_kind;
    int m_option = 0;
};

class KelScoreBarRow : public KelScoreChartRow {
public:
    static constexpr int kHeight = 24;
    // Kind 0, or 1 for the row of the channel-order mode.
    KelScoreBarRow(KelTrack& track, const KelScoreTrackQuery& query, int kind = 0);

    void Draw(KelChartDc& dc, const KelChartViewport* view) override;
    bool HasItems() const override { return !m_items.IsEmpty(); }
    const KelScoreChartItemList& GetItems() const { return m_items; }

    // The last item whose span holds the time when it is an audio item (an XV event or a wave note),
    // else null.
    KelScoreChartItem* ItemAtTime(std::int32_t time) const;
    void DeselectAll();
    int CountSelectedItems() const;
    std::vector<KelScoreChartItem*> GetSelectedItems() const;
    KelScoreChartItem* GetFirstSelectedItem() const;
    // Starts a walk of the selection before the first item; false without items.
    bool ResetItemIterator();
    // The next selected item of the walk; null at its end or without one.
    KelScoreChartItem* GetNextSelectedItem();
    // Removes from the track, each recorded for undo, the events of the selected audio items, and their
    // items with them; true when any went.
    bool DeleteSelectedAudioItems();
    // Drops the items of the events (which are about to go); true when any went.
    bool DropItemsOf(const std::set<const KelScoreEvent*>& events);
    // After audio or XV lengths may have changed: the items of the play range follow their events (new
    // ones get items, those that left the range lose theirs), in start order.
    void RefreshAudioItems();
    // Whether the channel held notes or XV events at the last build.
    bool ChannelHasEvents() const { return m_channelHasEvents; }

private:
    friend class KelScoreRowBuild;

    KelScoreChartItemList m_items;
    // The walk of GetNextSelectedItem: the index of the next item to look at, -1 without a walk.
    int m_iterator = -1;
    bool m_channelHasEvents = false;
};

// The notes are built when they are first asked for, not with the rows: a long score holds a note for
// every note event, and a track that is loaded, encoded and saved never shows its piano roll. Until then
// the row only knows which rows of the same rebuild wait with it, so that one walk serves them all.
class KelScorePianoRollRow : public KelScoreChartRow {
public:
    using NoteList = KelScoreRowItems<KelPianoRollNoteItem, std::vector<KelPianoRollNoteItem>>;

    KelScorePianoRollRow(KelTrack& track, const KelScoreTrackQuery& query);
    ~KelScorePianoRollRow() override;

    // Every note takes the new zoom and time mode too.
    int SetZoom(int zoom) override;
    void SetTimeMode(int mode) override;
    void Draw(KelChartDc& dc, const KelChartViewport* view) override;
    bool HasItems() const override { return !GetNotes().IsEmpty(); }
    // Built from the track as it is now when the last rebuild left them to be built.
    const NoteList& GetNotes() const;

private:
    friend class KelScoreRowBuild;

    // The rows of one rebuild whose notes are not built yet; a row leaves it when built or deleted.
    struct PendingNotes {
        std::vector<KelScorePianoRollRow*> rows;
    };

    // Nobody keeps a note's address: one block for all.
    mutable NoteList m_notes;
    mutable std::shared_ptr<PendingNotes> m_pending;
};
