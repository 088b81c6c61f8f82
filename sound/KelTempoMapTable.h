#pragma once
// The segment walk of the tempo map's conversions, kept as a table. Each record of the merged list ends
// a segment measured from the record before it, with the time signature and tempo in force before it;
// entry i holds what the walk has summed up before record i (milliseconds, exact beats, whole beats,
// measures, first measures) and the records in force there, and the entry after the last record holds
// the state the walk ends with. A conversion finds its segment by binary search (every sum it searches
// rises) and computes from the entry exactly what the walk computed there, operation for operation.
//
// Entries are filled on demand from the first one a change made stale, so a reader that adds records in
// time order pays for each entry about once. Once Complete has run, a conversion only reads the table.

#include "sound/KelTempoMapOrder.h"
#include "sound/KelTempoRecords.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

class KelTempoMapTable {
public:
    // The order is the merged list and must outlive the table; the start records are the initial time
    // signature and tempo, in force before the first record.
    KelTempoMapTable(const KelTempoRun& order, const KelTimeSignatureRecord& signature,
                     const KelTempoRecord& tempo);

    void SetStartRecords(const KelTimeSignatureRecord& signature, const KelTempoRecord& tempo);
    // After a change of the order at this position (a record put in or replaced there): the sums before
    // it still hold.
    void InvalidateAfter(std::size_t position);
    // After a change of any record's values, or of the order as a whole.
    void InvalidateAll() { m_valid = 0; }
    void Complete()
    {
        if (m_valid <= m_order.size()) {
            Fill(m_order.size());
        }
    }

    double MsToBeats(std::int64_t time);
    std::int32_t BeatsToMs(double beats);
    std::int32_t GetMeasureAt(std::int64_t beat);
    std::int64_t GetMeasureStart(std::int32_t measure);
    std::int32_t SnapToMeasureStart(std::int32_t time);
    // hint: the segment where the searches of a snap before ended (any value will do); a run of adds in
    // time order finds its segments there. It ends where the snapped time lies.
    std::int32_t SnapToMeasureStart(std::int32_t time, std::size_t& hint);

    static constexpr std::size_t kNoHint = static_cast<std::size_t>(-1);

private:
    struct Entry {
        std::int64_t ms = 0;
        double exactBeats = 0.0;
        double beats = 0.0;
        std::int64_t measures = 0;
        double firstMeasure = 0.0;
        // False once a segment has counted fewer than no measures (a negative numerator).
        bool measuresRise = true;
        // Whether the record that ends this segment is a mark; set with the next entry.
        bool endsAtMark = false;
        std::uint32_t previousTime = 0;
        const KelTimeSignatureRecord* signature = nullptr;
        const KelTempoRecord* tempo = nullptr;
        double beatLength = 0.0;
        double numerator = 0.0;
    };
    // Fills the entries up to this one where they are stale.
    void Ensure(std::size_t entry);
    void Fill(std::size_t entry);
    // Fills up to the entry, or only up to the end of the first segment a search of the millisecond sums
    // for stopMs stops at. Answers that segment (the record count where the walk runs to its end).
    std::size_t Fill(std::size_t entry, std::int64_t stopMs);
    static constexpr std::int64_t kNoStop = std::numeric_limits<std::int64_t>::max();
    // Fills the entries a search of the millisecond sums for this time needs; answers the segment the
    // search stops at where the fill found it, else kNoHint.
    std::size_t FillThroughMs(std::int64_t time);
    void SetInForce(Entry& entry) const;
    // The first segment (the index of its entry) where the walk stops for value, or the record count when
    // it runs to its end: where sum(entry) <= value < sum(next entry), or value == sum(entry). value must
    // be 0 or more, so that the walk's sum starts at or below it.
    // hint is a segment found before (or kNoHint): a snap's searches land close to each other.
    // Guessed: the guess and the segment after it are tested first, the search past them is a call of
    // its own; else the search is all there is.
    template <bool kGuessed, class Sum, class T>
    std::size_t FindSegment(Sum sum, T value, bool sumMayFall, std::size_t& hint);
    template <class Sum, class T>
    std::size_t SearchSegment(Sum sum, T value, bool sumMayFall, std::size_t& hint);
    // The walk passes segment i when value >= sum(entry i + 1) and value != sum(entry i); with a rising
    // sum that starts at or below value, the segments it stops at are those from the first one on where
    // value < sum(i + 1) or value <= sum(i).
    template <class Sum, class T>
    [[gnu::always_inline]] bool StopsRising(Sum sum, T value, std::size_t i) const
    {
        return value < sum(m_entries[i + 1]) || value <= sum(m_entries[i]);
    }
    // Where the sum rises up to a filled segment, that segment is the walk's stop when it is the first one
    // it stops at. Rising holds from the start up to the first entry where it fails.
    [[gnu::always_inline]] bool RisesTo(bool sumMayFall, std::size_t i) const
    {
        return !sumMayFall || m_entries[i + 1].measuresRise;
    }
    template <class Sum, class T>
    std::size_t SearchSegmentPastGuess(Sum sum, T value, bool sumMayFall, std::size_t& hint);
    const Entry& End();
    template <bool kGuessed> double MsToBeats(std::int64_t time, std::size_t& hint);
    template <bool kGuessed> std::int32_t BeatsToMs(double beats, std::size_t& hint);
    template <bool kGuessed> std::int32_t GetMeasureAt(std::int64_t beat, std::size_t& hint);
    // The beats of a measure's start before their truncation to a 32-bit number.
    template <bool kGuessed> double MeasureStartBeats(std::int32_t measure, std::size_t& hint);

    const KelTempoRun& m_order;
    const KelTimeSignatureRecord* m_startSignature;
    const KelTempoRecord* m_startTempo;
    std::vector<Entry> m_entries;
    std::size_t m_valid = 0;
    // Where the last hinted snap's searches at its time ended.
    std::size_t m_timeHint = kNoHint;
};
