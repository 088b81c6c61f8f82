// How the score rows build their items: one walk of the track's data serves every row, each event going
// to the rows of its channel. The sequence bytes are walked piece by piece (without a play range) or
// whole (with one); a bar row of a track numbered 5 to 7 walks the editable events instead.
#include "sound/KelScoreChartRows.h"

#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "sound/KelMidiSeqIterator.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelScoreTrackQuery.h"
#include "sound/KelShortSeqIterators.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "sound/KelXvScript.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <optional>
#include <unordered_map>

namespace {

// Size of the per-channel arrays: format type 3 reaches channels 16 to 31. Each channel read from
// the data is checked against it before it serves as an index, since the getters can answer -1.
constexpr int kChannels = 32;

// Times are summed in 64 bits and narrowed only here: below 0 becomes 0, above INT32_MAX stays at
// INT32_MAX. Used for starts as well as lengths.
std::int32_t ClampLength(std::int64_t length)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(length, 0, INT32_MAX));
}

bool IsNoteType(std::int32_t type)
{
    return type == KelScoreEvent::kNote || type == KelScoreEvent::kVelocityNote;
}

// The playing time of each XV slot, counted once a walk (counting asks the voice-script library); 0 for
// a slot without an entry or a script that cannot be counted.
class XvLengths {
public:
    // Without a data root or its XV part the table stays null, and every slot then counts as empty
    // with length 0.
    explicit XvLengths(const KelTrack& track)
    {
        const KelDataRoot* root = track.GetDataRoot();
        if (root != nullptr && root->FindPart(KelRootPartId::XvEvents) != nullptr) {
            m_table = &KelXvEventTableOf(*root);
        }
        // -1 means not counted yet. 0 cannot serve for that, as it is a valid result that must not
        // be counted again.
        m_lengths.fill(-1);
    }
    bool HasTable() const { return m_table != nullptr; }
    // Null when the slot is empty.
    bool HasEntry(int index) const
    {
        // The range check also takes the -1 that GetXvIndex gives for an event that is no XV
        // event, so callers may pass its result unchecked.
        return m_table != nullptr && index >= 0 && index < KelXvEventTable::kSlotCount &&
               m_table->GetAt(index) != nullptr;
    }
    std::int32_t Of(int index)
    {
        if (!HasEntry(index)) {
            return 0;
        }
        // A reference into the cache, so the count below is stored for the next event with the
        // same slot.
        std::int32_t& length = m_lengths[static_cast<std::size_t>(index)];
        if (length < 0) {
            // A negative count is stored as 0; left negative, it would look uncounted and be asked
            // for again at every event.
            length = std::max(m_table->GetAt(index)->CountPlayTime(), 0);
        }
        return length;
    }

private:
    const KelXvEventTable* m_table = nullptr;
    std::array<std::int32_t, KelXvEventTable::kSlotCount> m_lengths;
};

// Walks pieces of the sequence with one iterator, the time running on over all of them; the visit gets
// the time, the iterator and whether the piece shows its last event.
template <class Iterator, class Visit>
void WalkPieces(std::span<const std::uint8_t> body, std::span<const KelPlayRange> pieces, std::int64_t durationBase,
                Iterator& it, Visit visit)
{
    // Set once for the whole walk, not once a piece: the second piece goes on at the time where
    // the first one stopped.
    std::int64_t time = 0;
    for (const KelPlayRange& piece : pieces) {
        // A piece with crossed bounds or an end behind the body is left out whole and adds no
        // time; the pieces after it are still walked.
        if (piece.begin > piece.end || piece.end > body.size()) {
            continue;
        }
        it.Init(body.data() + piece.begin, static_cast<std::int32_t>(piece.end - piece.begin));
        bool first = true;
        while (!it.AtEnd()) {
            // The duration in front of a piece's first event counts only if the piece asks for it.
            // Otherwise that event falls on the time reached so far.
            if (!first || piece.firstDuration) {
                // Both codings keep a delta below 128 in its one byte.
                const std::uint8_t lead = *it.GetCurrent();
                // Delta ticks times the base: a lead byte of 0x30 (48) with a base of 5 moves the
                // time on by 240. From 0x80 up the iterator decodes the longer form. The product
                // is made in 64 bits so that a long delta cannot overflow.
                time += std::int64_t{lead < 0x80 ? lead : it.GetDuration()} * durationBase;
            }
            first = false;
            // The visit sees the time with this event's own delta already added, and it runs
            // before Next moves the iterator away.
            visit(time, it, piece.toEnd);
            if (!it.Next()) {
                break;
            }
        }
    }
}

} // namespace

class KelScoreRowBuild {
public:
    // Keeps references to the track and the query, so both must outlive the builder. Negative time
    // bases become 0, which puts all events at time 0 or gives them length 0 instead of running
    // backwards.
    KelScoreRowBuild(KelTrack& track, const KelScoreTrackQuery& query)
        : m_track(track), m_query(query), m_xv(track), m_body(query.GetSequenceBody()),
          m_durationBase(std::max(query.GetDurationTimeBase(), 0)), m_gateBase(std::max(query.GetGateTimeBase(), 0)),
          m_format(query.GetFormatType())
    {
        m_hasRange = KelScoreChartRow::FindPlayRange(query, m_range);
        m_whole = KelPlayRange{true, false, 0, static_cast<std::uint32_t>(m_body.size())};
    }

    // Bar rows are filled before this returns. Piano roll rows are only emptied and put into one
    // shared waiting group, whose notes BuildPendingNotes makes later. A builder is meant for one
    // call, as the rows gathered in its members are not cleared.
    void Build(std::span<KelScoreChartRow* const> rows)
    {
        std::shared_ptr<KelScorePianoRollRow::PendingNotes> pending;
        for (KelScoreChartRow* row : rows) {
            const int channel = row->GetChannel();
            const bool inRange = channel >= 0 && channel < kChannels;
            if (row->GetKind() == 2) {
                auto* piano = static_cast<KelScorePianoRollRow*>(row);
                // The row may still wait in the group of an earlier rebuild; it has to leave that
                // one before it joins the new one, or the old group would fill it too.
                LeavePending(*piano);
                piano->m_notes.m_items.clear();
                if (inRange) {
                    // Built on the first call that asks for them, from the track as it is then.
                    if (!pending) {
                        pending = std::make_shared<KelScorePianoRollRow::PendingNotes>();
                    }
                    pending->rows.push_back(piano);
                    piano->m_pending = pending;
                }
            } else {
                auto* bar = static_cast<KelScoreBarRow*>(row);
                Bars& bars = m_barRows.emplace_back(Bars{bar, {}, std::nullopt});
                // The selection is kept by event, and it must be gathered before the items are
                // cleared, because only the items know their events.
                for (const KelScoreChartItem* item : bar->GetSelectedItems()) {
                    bars.selected.insert(item->GetEvent());
                }
                bar->m_items.m_items.clear();
                bar->m_iterator = -1;
                bar->m_channelHasEvents = false;
            }
        }
        // Several rows may show the same channel, so each channel has a list. A row with a channel
        // outside 0 to 31 is in no list and stays empty.
        for (Bars& bars : m_barRows) {
            const int channel = bars.row->GetChannel();
            if (channel >= 0 && channel < kChannels) {
                m_bars[static_cast<std::size_t>(channel)].push_back(&bars);
            }
        }
        // Rows are already emptied here, so an unknown format or an empty sequence leaves them
        // without items rather than with old ones.
        if (m_format < 0 || m_format > 3 || m_body.empty()) {
            return;
        }
        if (!m_barRows.empty()) {
            BuildBars();
        }
    }

    // The notes of every row still waiting with the row, in one walk.
    static void BuildPendingNotes(const KelScorePianoRollRow& asking)
    {
        // A copy of the pointer, not a reference: the loop below resets the asking row's own
        // m_pending too, and the group must live on until its notes are built.
        const std::shared_ptr<KelScorePianoRollRow::PendingNotes> pending = asking.m_pending;
        for (KelScorePianoRollRow* row : pending->rows) {
            // Reset before the build, so a row asked for its notes meanwhile answers with its list
            // as it stands instead of starting the build again.
            row->m_pending.reset();
        }
        try {
            KelScoreRowBuild(asking.m_track, asking.m_query).BuildNotes(pending->rows);
        } catch (...) {
            // On failure each row drops its partial notes and waits again, so the next GetNotes
            // tries anew. The caller still gets the exception.
            for (KelScorePianoRollRow* row : pending->rows) {
                row->m_notes.m_items.clear();
                row->m_pending = pending;
            }
            throw;
        }
        pending->rows.clear();
    }

    // The group holds plain pointers to its rows, so a row must be taken out before it dies or is
    // rebuilt. Does nothing for a row that is not waiting.
    static void LeavePending(const KelScorePianoRollRow& row)
    {
        if (row.m_pending) {
            std::erase(row.m_pending->rows, &row);
            row.m_pending.reset();
        }
    }

    // Algorithm of the refresh: the items of the play range follow their events.
    static void Refresh(KelScoreBarRow& row);

private:
    struct Bars {
        KelScoreBarRow* row;
        // Events whose items were selected before the rebuild. The pointers are only compared, not
        // followed.
        std::set<const KelScoreEvent*> selected;
        std::optional<KelScoreChartItem> open; // the bar being merged
    };

    std::span<const KelPlayRange> Pieces() const { return m_query.GetSequencePieces(); }
    // The whole body as one piece whose last event is not shown.
    std::span<const KelPlayRange> WholeBody() const { return std::span(&m_whole, 1); }

    // Extends the open bar or starts a new one, so events must come in order of time. With a bar
    // from 0 to 100 open, a joining note at 90 of length 50 makes it end at 140; one of length 5
    // ends at 95 and changes nothing, as a bar does not shrink.
    void Merge(Bars& bars, std::int64_t time, std::int64_t length)
    {
        KelScoreBarRow& row = *bars.row;
        if (bars.open && KelJoinsBar(row.GetZoom(), bars.open->GetStart(), bars.open->GetEnd(), time)) {
            if (bars.open->GetEnd() < time + length) {
                bars.open->SetLength(ClampLength(time + length - bars.open->GetStart()));
            }
            return;
        }
        // A finished bar reaches the row's items only now, when the next one starts; the last one
        // is left to CloseBars.
        if (bars.open) {
            row.m_items.m_items.push_back(*bars.open);
        }
        bars.open.emplace(ClampLength(time), ClampLength(length), row.GetChannel());
        bars.open->CopyFrom(row);
    }

    // Must follow each walk that merges, else the last bar of every row would be missing.
    void CloseBars()
    {
        for (Bars& bars : m_barRows) {
            if (bars.open) {
                bars.row->m_items.m_items.push_back(*bars.open);
                bars.open.reset();
            }
        }
    }

    // Three ways: the compact coding of format type 0, the track's events for a ranged track of
    // the 5 to 7 formats, and the MIDI coding for the rest. The first and last merge notes into
    // bars, the second makes one item an event.
    void BuildBars()
    {
        if (m_format == 0) {
            KelCompactSeqIterator it;
            WalkPieces(m_body, Pieces(), m_durationBase, it, [this](std::int64_t time, const KelCompactSeqIterator& at, bool lastShown) {
                const int channel = at.GetChannel();
                if (channel < 0 || channel >= kChannels || m_bars[static_cast<std::size_t>(channel)].empty() ||
                    !at.IsNoteEvent()) {
                    return;
                }
                const int code = at.GetNoteCode();
                // Only codes 1 to 12 give a bar. The last event of the sequence is dropped unless
                // the piece says that it runs to the end.
                if (code < 1 || code > 12 || (!lastShown && at.IsLast())) {
                    return;
                }
                for (Bars* bars : m_bars[static_cast<std::size_t>(channel)]) {
                    // The gate time is in ticks: 10 ticks with a base of 20 give a length of 200.
                    Merge(*bars, time, std::int64_t{at.GetGateTime()} * m_gateBase);
                }
            });
            CloseBars();
            return;
        }
        if (m_hasRange && m_query.IsFormat5To7()) {
            BuildEventItems();
        } else {
            // With a range the whole body is walked and only what lies in the range counts, from its start.
            const std::span<const KelPlayRange> pieces = m_hasRange ? WholeBody() : Pieces();
            // Starts without data; WalkPieces gives it the bytes of each piece through Init.
            KelMidiSeqIterator it(nullptr, 0, m_format);
            WalkPieces(m_body, pieces, m_durationBase, it, [this](std::int64_t time, const KelMidiSeqIterator& at, bool lastShown) {
                KelMidiNoteEvent note;
                if (!at.ReadNoteEvent(note) || note.channel < 0 || note.channel >= kChannels ||
                    m_bars[static_cast<std::size_t>(note.channel)].empty() ||
                    (m_hasRange && !m_range.HoldsForBars(time)) || (!lastShown && at.IsLast())) {
                    return;
                }
                // Items count from the start of the range: with a range from 2000, a note at 2500
                // starts at 500. Without a range the walk's time is used as it is.
                const std::int64_t start = m_hasRange ? time - m_range.start : time;
                for (Bars* bars : m_bars[static_cast<std::size_t>(note.channel)]) {
                    Merge(*bars, start, std::int64_t{note.gate} * m_gateBase);
                }
            });
            CloseBars();
        }
        MarkChannelsWithEvents();
    }

    // One item a note or XV event of the range, with its event; no merging.
    void BuildEventItems()
    {
        if (m_track.GetDataRoot() == nullptr) {
            return;
        }
        for (KelTrackItem* trackItem : m_track.GetItems()) {
            KelScoreEvent* event = KelAsScoreEvent(trackItem);
            if (event == nullptr) {
                continue;
            }
            const std::int32_t type = event->GetType();
            const bool xv = type == KelScoreEvent::kXvEvent;
            if (!xv && !IsNoteType(type)) {
                continue;
            }
            const std::int32_t channel = event->GetChannel();
            const std::int64_t time = event->GetTime();
            if (channel < 0 || channel >= kChannels || m_bars[static_cast<std::size_t>(channel)].empty() ||
                !m_range.HoldsForBars(time)) {
                continue;
            }
            // An XV event lasts as long as its script plays; a note's value is its gate in ticks.
            const std::int64_t length = xv ? m_xv.Of(event->GetXvIndex()) : std::int64_t{event->GetValue()} * m_gateBase;
            // No item for an empty XV slot, a script that cannot be counted or a note with gate 0.
            if (length == 0) {
                continue;
            }
            for (Bars* bars : m_bars[static_cast<std::size_t>(channel)]) {
                KelScoreBarRow& row = *bars->row;
                // The item keeps its event, which Refresh later needs to find the items that
                // belong to an event.
                KelScoreChartItem& item = row.m_items.m_items.emplace_back(
                    ClampLength(time - m_range.start), ClampLength(length), row.GetChannel(), event);
                item.CopyFrom(row);
                // The selection survives the rebuild as long as the event object is the same one.
                // The test for an empty set spares the lookup in the usual case of no selection.
                item.SetSelected(!bars->selected.empty() && bars->selected.count(event) != 0);
            }
        }
    }

    // Whether each channel holds notes or XV events: a channel of nothing shows no length bar.
    void MarkChannelsWithEvents()
    {
        // Looks at all events of the track, not only those in the play range, so a channel whose
        // notes all lie outside the range is still marked.
        std::array<bool, kChannels> holds{};
        for (KelTrackItem* trackItem : m_track.GetItems()) {
            const KelScoreEvent* event = KelAsScoreEvent(trackItem);
            if (event == nullptr || (!IsNoteType(event->GetType()) && event->GetType() != KelScoreEvent::kXvEvent)) {
                continue;
            }
            const std::int32_t channel = event->GetChannel();
            if (channel >= 0 && channel < kChannels) {
                holds[static_cast<std::size_t>(channel)] = true;
            }
        }
        for (Bars& bars : m_barRows) {
            const int channel = bars.row->GetChannel();
            bars.row->m_channelHasEvents = channel >= 0 && channel < kChannels && holds[static_cast<std::size_t>(channel)];
        }
    }

    // The channel must be checked by the caller, as it is used as an index here. Each row showing
    // the channel gets its own copy of the note.
    void AddNote(int channel, std::int64_t start, std::int64_t length, int note)
    {
        for (KelScorePianoRollRow* row : m_pianos[static_cast<std::size_t>(channel)]) {
            row->m_notes.m_items.emplace_back(*row, ClampLength(start), ClampLength(length), row->GetChannel(), note);
        }
    }

    // Fills m_pianos itself, since a waiting group is built by a fresh builder that never ran
    // Build. Rows with a channel out of range end up with an empty list.
    void BuildNotes(std::span<KelScorePianoRollRow* const> rows)
    {
        bool any = false;
        for (KelScorePianoRollRow* row : rows) {
            row->m_notes.m_items.clear();
            const int channel = row->GetChannel();
            if (channel >= 0 && channel < kChannels) {
                m_pianos[static_cast<std::size_t>(channel)].push_back(row);
                any = true;
            }
        }
        // The same conditions as in Build, needed again because Build puts rows into the waiting
        // group before it checks them.
        if (any && m_format >= 0 && m_format <= 3 && !m_body.empty()) {
            BuildPianoNotes();
        }
    }

    void BuildPianoNotes()
    {
        if (m_format == 0) {
            KelCompactSeqIterator it;
            WalkPieces(m_body, Pieces(), m_durationBase, it, [this](std::int64_t time, const KelCompactSeqIterator& at, bool lastShown) {
                const int channel = at.GetChannel();
                if (channel < 0 || channel >= kChannels || m_pianos[static_cast<std::size_t>(channel)].empty() ||
                    !at.IsNoteEvent()) {
                    return;
                }
                const int code = at.GetNoteCode();
                if (code < 1 || code > 12 || (!lastShown && at.IsLast())) {
                    return;
                }
                // Code and octave become one note number: code 1 in octave 0 gives 37, code 12 in
                // octave 2 gives 12 + 24 + 36 = 72.
                AddNote(channel, time, std::int64_t{at.GetGateTime()} * m_gateBase, code + at.GetOctave() * 12 + 36);
            });
            return;
        }
        const std::span<const KelPlayRange> pieces = m_hasRange ? WholeBody() : Pieces();
        KelMidiSeqIterator it(nullptr, 0, m_format);
        WalkPieces(m_body, pieces, m_durationBase, it, [this](std::int64_t time, const KelMidiSeqIterator& at, bool lastShown) {
            KelMidiNoteEvent note;
            // The same filter as for the bars, except that the range is asked through
            // HoldsForNotes instead of HoldsForBars.
            if (!at.ReadNoteEvent(note) || note.channel < 0 || note.channel >= kChannels ||
                m_pianos[static_cast<std::size_t>(note.channel)].empty() ||
                (m_hasRange && !m_range.HoldsForNotes(time)) || (!lastShown && at.IsLast())) {
                return;
            }
            const std::int64_t start = m_hasRange ? time - m_range.start : time;
            if (note.xv) {
                // The slot is read as the event reads it.
                const KelScoreEvent event(static_cast<std::uint32_t>(time), at);
                const int index = event.GetXvIndex();
                // The slot index stands in for the note number. Unlike in BuildEventItems, a slot
                // of length 0 still gives a note here.
                AddNote(note.channel, start, m_xv.Of(index), index);
            } else {
                AddNote(note.channel, start, std::int64_t{note.gate} * m_gateBase, note.note);
            }
        });
    }

    KelTrack& m_track;
    const KelScoreTrackQuery& m_query;
    XvLengths m_xv;
    // A view of the query's bytes, not a copy; they must stay unchanged while a walk runs.
    std::span<const std::uint8_t> m_body;
    std::int64_t m_durationBase;
    std::int64_t m_gateBase;
    std::int32_t m_format;
    // Only to be read while m_hasRange is true.
    KelScoreChartRow::PlayRange m_range;
    bool m_hasRange = false;
    KelPlayRange m_whole;
    // A deque, so that the pointers to its elements in m_bars stay good while rows are added at
    // the end.
    std::deque<Bars> m_barRows;
    std::array<std::vector<Bars*>, kChannels> m_bars;
    std::array<std::vector<KelScorePianoRollRow*>, kChannels> m_pianos;
};

// The builder lives for this call only. Waiting piano roll rows do not need it, as they make
// another one from their own track and query.
void KelScoreChartRow::RebuildItemsOf(KelTrack& track, const KelScoreTrackQuery& query,
                                      std::span<KelScoreChartRow* const> rows)
{
    KelScoreRowBuild(track, query).Build(rows);
}

// Works in two passes: first the existing items take the times of their events, then the track's
// events are walked to drop, clip or add items. Items left in place keep their selection. It reads
// through the items' event pointers, so those events must still exist.
void KelScoreRowBuild::Refresh(KelScoreBarRow& row)
{
    KelTrack& track = row.m_track;
    const KelScoreTrackQuery& query = row.m_query;
    const KelDataRoot* root = track.GetDataRoot();
    KelScoreChartRow::PlayRange range;
    // The items stay as they are unless the track has its second flag, a play range is found and
    // the data root holds both the XV and the audio wave part.
    if (!track.GetSecondFlag() || !KelScoreChartRow::FindPlayRange(query, range) || root == nullptr ||
        root->FindPart(KelRootPartId::XvEvents) == nullptr || root->FindPart(KelRootPartId::AudioWaves) == nullptr) {
        return;
    }
    XvLengths xv(track);
    const std::int64_t gateBase = std::max(query.GetGateTimeBase(), 0);
    const int channel = row.GetChannel();
    // The length an event of the channel takes, or none for an XV event without a script.
    const auto lengthOf = [&](const KelScoreEvent& event) -> std::optional<std::int64_t> {
        if (event.GetType() == KelScoreEvent::kXvEvent) {
            if (!xv.HasEntry(event.GetXvIndex())) {
                return std::nullopt;
            }
            return xv.Of(event.GetXvIndex());
        }
        return std::int64_t{event.GetValue()} * gateBase;
    };
    auto& items = row.m_items.m_items;
    // Positions, not pointers, of the items of each event; they hold good because nothing is added
    // to or removed from the items until the end.
    std::unordered_map<const KelScoreEvent*, std::vector<std::size_t>> byEvent;
    for (std::size_t i = 0; i < items.size(); ++i) {
        KelScoreChartItem& item = items[i];
        const KelScoreEvent* event = item.GetEvent();
        if (event == nullptr) {
            continue;
        }
        byEvent[event].push_back(i);
        if (event->GetChannel() != channel || !range.HoldsForBars(event->GetTime())) {
            continue;
        }
        // Start and length change together or not at all: without a usable length the item keeps
        // its old place.
        if (const auto length = lengthOf(*event); length && *length != 0) {
            item.SetStart(ClampLength(std::int64_t{event->GetTime()} - range.start));
            item.SetLength(ClampLength(*length));
        }
    }
    // Items to drop are only marked, since removing them at once would shift the positions stored
    // in byEvent.
    std::vector<bool> doomed(items.size(), false);
    std::vector<KelScoreChartItem> added;
    for (KelTrackItem* trackItem : track.GetItems()) {
        KelScoreEvent* event = KelAsScoreEvent(trackItem);
        if (event == nullptr || event->GetChannel() != channel ||
            (!IsNoteType(event->GetType()) && event->GetType() != KelScoreEvent::kXvEvent)) {
            continue;
        }
        const std::int64_t time = event->GetTime();
        const auto held = byEvent.find(event);
        // An event that has moved out of the range takes all its items with it.
        if (!range.HoldsForBars(time)) {
            if (held != byEvent.end()) {
                for (std::size_t i : held->second) {
                    doomed[i] = true;
                }
            }
            continue;
        }
        const auto length = lengthOf(*event);
        if (!length || *length == 0) {
            continue;
        }
        // Cut at the end of the range: with a range from 2000 to 5000, an event at 4800 of length
        // 500 gets 200. This replaces the full length set by the first pass.
        const std::int32_t clipped = ClampLength(std::min(*length, range.end - time));
        if (held != byEvent.end()) {
            items[held->second.front()].SetLength(clipped);
        } else {
            // New items wait in a list of their own, because doomed has one entry for each old
            // item and no more.
            KelScoreChartItem& item = added.emplace_back(ClampLength(time - range.start), clipped, channel, event);
            item.CopyFrom(row);
        }
    }
    std::deque<KelScoreChartItem> kept;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!doomed[i]) {
            kept.push_back(std::move(items[i]));
        }
    }
    // Added items go behind the kept ones, so with equal starts the stable sort leaves the older
    // item in front.
    kept.insert(kept.end(), added.begin(), added.end());
    // One stable sort: items of one start keep their order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const KelScoreChartItem& a, const KelScoreChartItem& b) { return a.GetStart() < b.GetStart(); });
    items = std::move(kept);
    // Positions have changed, so a running iteration over the items must start again.
    row.m_iterator = -1;
}

void KelScoreBarRow::RefreshAudioItems()
{
    KelScoreRowBuild::Refresh(*this);
}

// Without this a group still waiting would later write notes into a row that is gone.
KelScorePianoRollRow::~KelScorePianoRollRow()
{
    KelScoreRowBuild::LeavePending(*this);
}

// The first call after a rebuild does the walk for all rows of the waiting group, so it can be
// slow and can throw; later calls just return the list. The reference is to the row's own list,
// which the next rebuild empties.
const KelScorePianoRollRow::NoteList& KelScorePianoRollRow::GetNotes() const
{
    if (m_pending) {
        KelScoreRowBuild::BuildPendingNotes(*this);
    }
    return m_notes;
}
