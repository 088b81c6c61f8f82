#pragma once
// The document's tempo map: time signatures, tempos and marks at times in milliseconds, and the
// conversions between milliseconds, beats and measures that every time axis with measures uses. Each
// conversion walks the records in force (the merged list) from the start; there is no cache.
//
// The time scale reaches it through KelTempoMapBase, whose names mean: TickToMs converts a time in ms to
// beats (MsToBeats) and MsToTick beats to a time in ms (BeatsToMs); positions of the measure queries are
// beats.
//
// The initial records stand in for a list while it is empty or does not begin at time 0. Their values
// differ by where they were made (construction, Reset, Read), and callers other than Read follow Reset
// with SetInitialTempo(120) and SetInitialTimeSignature(4, 4); stored documents rely on these values.

#include "core/KelPtrList.h"
#include "core/timescale/KelTempoMapBase.h"
#include "sound/KelTempoRecords.h"

#include <cstdint>
#include <memory>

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

    double MsToBeats(std::int64_t time) const;
    std::int32_t BeatsToMs(double beats) const;
    // A time moves forward to the next measure start unless it lies on one.
    std::int32_t SnapToMeasureStart(std::int32_t time) const;

    // KelTempoMapBase.
    KelTempoPoint GetTempoAt(std::int64_t time) const override;
    KelMeterPoint GetTimeSignatureAt(std::int64_t time) const override;
    std::int64_t MsToTick(double beats) const override { return BeatsToMs(beats); }
    double TickToMs(std::int64_t time) const override { return MsToBeats(time); }
    // Beat positions and measures are 32-bit values.
    std::int32_t GetMeasureAt(std::int64_t beat) const override;
    std::int64_t GetMeasureStart(std::int32_t measure) const override;
    std::int64_t GetOffsetInMeasure(std::int64_t beat) const override;
    bool IsMeasureStart(std::int64_t beat) const override;

    // The native-file form: no tag, items 1 to 4 (initial records, time signatures, tempos, marks).
    bool Write(KelArchive& archive) const;
    bool Read(KelArchive& archive);
    std::uint32_t GetArchiveSize() const;

    const KelTypedPtrList<KelTimeSignatureRecord>& GetTimeSignatures() const { return m_timeSignatures; }
    const KelTypedPtrList<KelTempoMark>& GetMarks() const { return m_marks; }
    const KelTypedPtrList<KelTempoRecord>& GetTempos() const { return m_tempos; }
    // Every record in force, in time order.
    const KelTypedPtrList<KelTempoMapRecord>& GetMergedList() const { return m_merged; }
    const KelTimeSignatureRecord& GetInitialTimeSignature() const { return *m_initialTimeSignature; }
    const KelTempoRecord& GetInitialTempo() const { return *m_initialTempo; }

private:
    void DeleteAllRecords();
    void RebuildMergedList();
    void ReadTimeSignatures(KelArchive& archive, std::uint32_t size);
    void ReadTempos(KelArchive& archive, std::uint32_t size);
    void ReadMarks(KelArchive& archive, std::uint32_t size);

    KelTypedPtrList<KelTimeSignatureRecord> m_timeSignatures;
    KelTypedPtrList<KelTempoMark> m_marks;
    KelTypedPtrList<KelTempoRecord> m_tempos;
    KelTypedPtrList<KelTempoMapRecord> m_merged;
    std::unique_ptr<KelTimeSignatureRecord> m_initialTimeSignature;
    std::unique_ptr<KelTempoMark> m_initialMark;
    std::unique_ptr<KelTempoRecord> m_initialTempo;
};
