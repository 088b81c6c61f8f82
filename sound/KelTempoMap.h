#pragma once
// The document's tempo map: time signatures, tempos and marks at times in milliseconds, and the
// conversions between milliseconds, beats and measures that every time axis with measures uses. The
// conversions walk the records in force (the merged list) through a cached table of the walk's sums
// (KelTempoMapTable), which every change brings up to date.
//
// The time scale reaches it through KelTempoMapBase, whose names mean: TickToMs converts a time in ms to
// beats (MsToBeats) and MsToTick beats to a time in ms (BeatsToMs); positions of the measure queries are
// beats.
//
// The initial records stand in for a list while it is empty or does not begin at time 0. Their values
// differ by where they were made (construction, Reset, Read), and callers other than Read follow Reset
// with SetInitialTempo(120) and SetInitialTimeSignature(4, 4); stored documents rely on these values.
//
// Each list is kept sorted by time as a signed 32-bit number, with no two records of one list at one
// time; the merged list keeps the order the exchange sort always gave it (KelTempoMapOrder.h). A change
// updates the lists, that order and the table in place where it can and rebuilds them where it cannot.
// Reading adds the stored records one by one as before (each is snapped again), the table filled only as
// far as the snaps look: a map stored in time order costs a few binary searches a record.

#include "core/KelPtrList.h"
#include "core/timescale/KelTempoMapBase.h"
#include "sound/KelTempoMapOrder.h"
#include "sound/KelTempoMapTable.h"
#include "sound/KelTempoRecords.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class KelArchive;

class KelTempoMap : public KelTempoMapBase {
public:
    KelTempoMap();
    ~KelTempoMap() override;
    KelTempoMap(const KelTempoMap&) = delete;
    KelTempoMap& operator=(const KelTempoMap&) = delete;

    // Deletes every record; the initial records get the reset values.
    void Reset();
    // No change for 0 beats per minute, which has no tempo.
    void SetInitialTempo(std::uint32_t beatsPerMinute);
    // Answers the exponent: the trailing zero bits of the denominator, at most 8.
    int SetInitialTimeSignature(std::int32_t numerator, std::int32_t denominator);

    // Each takes the record; the time of a time signature or a tempo moves to the start of a measure.
    bool AddTimeSignature(std::unique_ptr<KelTimeSignatureRecord> record);
    bool AddTempo(std::unique_ptr<KelTempoRecord> record);
    bool AddOtherRecord(std::unique_ptr<KelTempoMark> record);

    // Never null: the initial record while the list is empty, the list's first record for a time
    // before it.
    const KelTempoRecord& GetTempoRecordAt(std::int64_t time) const;
    const KelTimeSignatureRecord& GetTimeSignatureRecordAt(std::int64_t time) const;

    double MsToBeats(std::int64_t time) const { return m_table.MsToBeats(time); }
    std::int32_t BeatsToMs(double beats) const { return m_table.BeatsToMs(beats); }
    // A time moves forward to the next measure start unless it lies on one.
    std::int32_t SnapToMeasureStart(std::int32_t time) const { return m_table.SnapToMeasureStart(time); }

    // KelTempoMapBase.
    KelTempoPoint GetTempoAt(std::int64_t time) const override;
    KelMeterPoint GetTimeSignatureAt(std::int64_t time) const override;
    std::int64_t MsToTick(double beats) const override { return BeatsToMs(beats); }
    double TickToMs(std::int64_t time) const override { return MsToBeats(time); }
    // Beat positions and measures are 32-bit values.
    std::int32_t GetMeasureAt(std::int64_t beat) const override { return m_table.GetMeasureAt(beat); }
    std::int64_t GetMeasureStart(std::int32_t measure) const override
    {
        return m_table.GetMeasureStart(measure);
    }
    std::int64_t GetOffsetInMeasure(std::int64_t beat) const override;
    bool IsMeasureStart(std::int64_t beat) const override;

    // The native-file form: no tag, items 1 to 4 (initial records, time signatures, tempos, marks).
    bool Write(KelArchive& archive) const;
    bool Read(KelArchive& archive);
    std::uint32_t GetArchiveSize() const;

    // The pointer lists are built on the first call after a change; a change leaves them stale.
    const KelTypedPtrList<KelTimeSignatureRecord>& GetTimeSignatures() const;
    const KelTypedPtrList<KelTempoMark>& GetMarks() const;
    const KelTypedPtrList<KelTempoRecord>& GetTempos() const;
    // Every record in force, in time order.
    const KelTypedPtrList<KelTempoMapRecord>& GetMergedList() const;
    const KelTimeSignatureRecord& GetInitialTimeSignature() const { return *m_initialTimeSignature; }
    const KelTempoRecord& GetInitialTempo() const { return *m_initialTempo; }

private:
    // A list as the map keeps it: owned and sorted, and the pointer list the accessor answers. While a
    // read runs, the records of the map before it and those it replaces wait in spare for reuse.
    template <class T> struct Records {
        std::vector<std::unique_ptr<T>> sorted;
        mutable KelTypedPtrList<T> list;
        std::vector<std::unique_ptr<T>> spare;
    };

    void InitialRecordsChanged();
    template <class T> static std::unique_ptr<T> MakeRecord(Records<T>& records, const T& value);
    void KeepRecordsForReuse();
    void DropSpareRecords();
    template <class T> void AddSnapped(Records<T>& records, std::unique_ptr<T> record);
    // Puts the record in its list (replacing the one at its time) and, where it can, into the merged
    // order in place; else the order waits for a full rebuild.
    template <class T> void Place(Records<T>& records, std::unique_ptr<T> record);
    void PlaceInOrder(const KelTempoMapRecord& record, bool firstOfList);
    void ReplaceInOrder(const KelTempoMapRecord& old, const KelTempoMapRecord& record);
    void OrderNeedsRebuild();
    std::size_t CountMarksRunBefore(std::int32_t time) const;
    void EnsureOrder();
    void PublishLists() const;
    void EndRead(bool whole);
    void ReadItems(KelArchive& archive);
    void ReadTimeSignatures(KelArchive& archive, std::uint32_t size);
    void ReadTempos(KelArchive& archive, std::uint32_t size);
    void ReadMarks(KelArchive& archive, std::uint32_t size);

    Records<KelTimeSignatureRecord> m_timeSignatures;
    Records<KelTempoMark> m_marks;
    Records<KelTempoRecord> m_tempos;
    mutable KelTypedPtrList<KelTempoMapRecord> m_merged;
    mutable bool m_listsStale = true;
    std::unique_ptr<KelTimeSignatureRecord> m_initialTimeSignature;
    std::unique_ptr<KelTempoMark> m_initialMark;
    std::unique_ptr<KelTempoRecord> m_initialTempo;

    // The merged list as the conversions walk it. Stale once it no longer follows the lists: rebuilt
    // before the next snap and at the end of each change (pending: after a change of the lists, which the
    // list was always rebuilt for by the end of that change; not after an initial record changed in
    // place, which it never was).
    KelTempoRun m_order;
    // The runs a rebuild merges, kept for their storage.
    std::array<KelTempoRun, 3> m_runs;
    bool m_orderStale = true;
    bool m_orderPending = false;
    // Whether the last rebuild merged the runs (else it exchange-sorted them).
    bool m_orderMerged = false;
    // While reading, the table fills on demand and marks wait for the end of the read.
    bool m_reading = false;
    // Complete after every change, so the const conversions only read it.
    mutable KelTempoMapTable m_table;
    std::size_t m_snapHint = KelTempoMapTable::kNoHint;
};
