#include "sound/KelTempoMap.h"

#include "core/KelArchive.h"
#include "core/KelTaggedRecord.h"
#include "sound/KelOwnedList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kConstructionTempo = 5000000.0;
constexpr double kResetTempo = 50000000.0;
constexpr double kReadTempo = 500000.0;
constexpr double kFirstAddedTempo = 1000000.0;
constexpr std::int32_t kDefaultNumerator = 4;
constexpr std::int32_t kDefaultExponent = 2;

constexpr std::uint32_t kItemCount = 4;
constexpr std::uint32_t kInitialItemSize = 24;
constexpr std::uint32_t kRecordSize = 12;
constexpr std::uint32_t kMarkSize = 4;

// Saturating conversions: a damaged map (a tempo or numerator of 0, extreme exponents) gives large or
// undefined quotients, which must not turn into undefined integer conversions.
std::int64_t TruncToInt64(double v)
{
    if (std::isnan(v)) {
        return 0;
    }
    constexpr double kLimit = 9.2e18;
    return static_cast<std::int64_t>(std::clamp(v, -kLimit, kLimit));
}

std::int32_t SaturateToInt32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TruncToInt32(double v)
{
    return SaturateToInt32(TruncToInt64(v));
}

// A zero divisor (no tempo, no beat length, a numerator of 0) gives a quotient of 0: such a segment
// holds no beats and no measures.
double Quotient(double a, double b)
{
    return b == 0.0 ? 0.0 : a / b;
}

// Milliseconds per beat of a segment; 0 when the records give no usable length.
double BeatLength(const KelTimeSignatureRecord& signature, const KelTempoRecord& tempo)
{
    const int exponent = std::clamp(signature.GetDenominatorExponent(), -2000, 2000);
    const double length = std::ldexp(4.0, -exponent) * tempo.GetTempo() * 0.001;
    return length > 0.0 && std::isfinite(length) ? length : 0.0;
}

// Whole beats of a segment, rounded half up.
double SegmentBeats(double length, double beatLength)
{
    return static_cast<double>(TruncToInt64(Quotient(length, beatLength) + 0.5));
}

bool IsPlainRecord(const KelTempoMapRecord& record)
{
    return record.GetKind() == KelTempoMapRecord::kTimeSignature ||
           record.GetKind() == KelTempoMapRecord::kTempo;
}

std::uint8_t IsLater(void* first, void* second)
{
    const auto a = static_cast<std::int32_t>(static_cast<KelTempoMapRecord*>(first)->GetTime());
    const auto b = static_cast<std::int32_t>(static_cast<KelTempoMapRecord*>(second)->GetTime());
    return a > b ? 1 : 0;
}

// The walk over the merged list that the conversions share: each record ends a segment measured from
// the record before it, with the time signature and tempo in force before the record.
class SegmentWalk {
public:
    SegmentWalk(const KelTypedPtrList<KelTempoMapRecord>& merged, const KelTimeSignatureRecord& signature,
                const KelTempoRecord& tempo)
        : m_iterator(merged), m_signature(&signature), m_tempo(&tempo)
    {
    }

    bool Next()
    {
        if (!m_iterator.Next(m_record)) {
            m_record = nullptr;
            return false;
        }
        const std::uint32_t start = m_previous != nullptr ? m_previous->GetTime() : 0;
        m_length = static_cast<double>(static_cast<std::uint32_t>(m_record->GetTime() - start));
        return true;
    }

    void Pass()
    {
        if (m_record->GetKind() == KelTempoMapRecord::kTimeSignature) {
            m_signature = static_cast<const KelTimeSignatureRecord*>(m_record);
        } else if (m_record->GetKind() == KelTempoMapRecord::kTempo) {
            m_tempo = static_cast<const KelTempoRecord*>(m_record);
        }
        m_previous = m_record;
    }

    const KelTempoMapRecord& Record() const { return *m_record; }
    const KelTempoMapRecord* Previous() const { return m_previous; }
    std::uint32_t PreviousTime() const { return m_previous != nullptr ? m_previous->GetTime() : 0; }
    double Length() const { return m_length; }
    double BeatLen() const { return BeatLength(*m_signature, *m_tempo); }
    double Numerator() const { return m_signature->GetNumerator(); }

private:
    KelTypedPtrListIterator<KelTempoMapRecord> m_iterator;
    const KelTimeSignatureRecord* m_signature;
    const KelTempoRecord* m_tempo;
    KelTempoMapRecord* m_record = nullptr;
    const KelTempoMapRecord* m_previous = nullptr;
    double m_length = 0.0;
};

template <class T> void SortByTime(KelTypedPtrList<T>& list)
{
    KelPtrListSorter(list).Sort(IsLater);
}

// Sorts the list and keeps, of several records with one time, the one that ends up last.
template <class T> void Normalise(KelTypedPtrList<T>& list)
{
    SortByTime(list);
    KelTypedPtrList<T> kept;
    T* previous = nullptr;
    KelTypedPtrListIterator<T> it(list);
    for (T* record = nullptr; it.Next(record);) {
        if (previous != nullptr && previous->GetTime() == record->GetTime()) {
            kept.Remove(previous);
            delete previous;
        }
        kept.Append(record);
        previous = record;
    }
    list.RemoveAll();
    KelTypedPtrListIterator<T> keptIt(kept);
    for (T* record = nullptr; keptIt.Next(record);) {
        list.Append(record);
    }
}

template <class T> void DeleteAt(KelTypedPtrList<T>& list, std::uint32_t time)
{
    KelTypedPtrList<T> doomed;
    KelTypedPtrListIterator<T> it(list);
    for (T* record = nullptr; it.Next(record);) {
        if (record->GetTime() == time) {
            doomed.Append(record);
        }
    }
    KelTypedPtrListIterator<T> doomedIt(doomed);
    for (T* record = nullptr; doomedIt.Next(record);) {
        list.Remove(record);
        delete record;
    }
}

// The record in force at a time: the last one not after it, else the list's first.
template <class T> const T& RecordAt(const KelTypedPtrList<T>& list, const T& initial, std::int64_t time)
{
    T* found = nullptr;
    T* first = nullptr;
    KelTypedPtrListIterator<T> it(list);
    for (T* record = nullptr; it.Next(record);) {
        if (first == nullptr) {
            first = record;
        }
        if (static_cast<std::int64_t>(record->GetTime()) <= time) {
            found = record;
        }
    }
    if (found != nullptr) {
        return *found;
    }
    return first != nullptr ? *first : initial;
}

template <class T>
void AppendForced(KelTypedPtrList<KelTempoMapRecord>& merged, const KelTypedPtrList<T>& list, T& initial)
{
    T* first = nullptr;
    if (!list.GetAt(1, first) || first->GetTime() != 0) {
        merged.Append(&initial);
    }
    KelTypedPtrListIterator<T> it(list);
    for (T* record = nullptr; it.Next(record);) {
        merged.Append(record);
    }
}

struct ItemBounds {
    std::size_t end;
};

ItemBounds RequireItem(KelArchive& archive, std::uint32_t size)
{
    if (size > archive.GetBytesLeft()) {
        KelFailIllegalFormat();
    }
    return {archive.GetPosition() + size};
}

// The count of an item's records, checked against the item's size.
std::uint32_t ReadCount(KelArchive& archive, std::uint32_t size, std::uint32_t recordSize)
{
    if (size < 4) {
        KelFailIllegalFormat();
    }
    const std::uint32_t count = archive.ReadU32();
    if (static_cast<std::uint64_t>(count) * recordSize > size - 4u) {
        KelFailIllegalFormat();
    }
    return count;
}

} // namespace

KelTempoMap::KelTempoMap()
    : m_initialTimeSignature(
          std::make_unique<KelTimeSignatureRecord>(0, kDefaultNumerator, kDefaultExponent)),
      m_initialMark(std::make_unique<KelTempoMark>(0)),
      m_initialTempo(std::make_unique<KelTempoRecord>(0, kConstructionTempo))
{
    RebuildMergedList();
}

KelTempoMap::~KelTempoMap()
{
    m_merged.RemoveAll();
    DeleteAllRecords();
}

void KelTempoMap::DeleteAllRecords()
{
    KelDeleteEach(m_timeSignatures);
    KelDeleteEach(m_marks);
    KelDeleteEach(m_tempos);
}

void KelTempoMap::Reset()
{
    m_merged.RemoveAll();
    DeleteAllRecords();
    m_initialTimeSignature = std::make_unique<KelTimeSignatureRecord>(0, kDefaultNumerator, kDefaultExponent);
    m_initialMark = std::make_unique<KelTempoMark>(0);
    m_initialTempo = std::make_unique<KelTempoRecord>(0, kResetTempo);
    RebuildMergedList();
}

void KelTempoMap::SetInitialTempo(std::uint32_t beatsPerMinute)
{
    if (beatsPerMinute == 0) {
        return;
    }
    m_initialTempo->SetTime(0);
    m_initialTempo->SetTempo(60000000.0 / beatsPerMinute);
}

int KelTempoMap::SetInitialTimeSignature(std::int32_t numerator, std::int32_t denominator)
{
    int exponent = 0;
    auto bits = static_cast<std::uint32_t>(denominator);
    while (exponent < 8 && (bits & 1u) == 0) {
        bits >>= 1;
        ++exponent;
    }
    m_initialTimeSignature->SetTime(0);
    m_initialTimeSignature->SetNumerator(numerator);
    m_initialTimeSignature->SetDenominatorExponent(exponent);
    return exponent;
}

void KelTempoMap::RebuildMergedList()
{
    m_merged.RemoveAll();
    // The construction order decides how records of one time stay after the exchange sort.
    AppendForced(m_merged, m_timeSignatures, *m_initialTimeSignature);
    AppendForced(m_merged, m_tempos, *m_initialTempo);
    AppendForced(m_merged, m_marks, *m_initialMark);
    SortByTime(m_merged);
}

bool KelTempoMap::AddTimeSignature(std::unique_ptr<KelTimeSignatureRecord> record)
{
    if (m_timeSignatures.GetCount() == 0 && record->GetTime() != 0) {
        auto first = std::make_unique<KelTimeSignatureRecord>(0, kDefaultNumerator, kDefaultExponent);
        m_timeSignatures.Append(first.get());
        first.release();
    }
    Normalise(m_timeSignatures);
    RebuildMergedList();
    record->SetTime(
        static_cast<std::uint32_t>(SnapToMeasureStart(static_cast<std::int32_t>(record->GetTime()))));
    DeleteAt(m_timeSignatures, record->GetTime());
    m_timeSignatures.Append(record.get());
    record.release();
    Normalise(m_timeSignatures);
    RebuildMergedList();
    return true;
}

bool KelTempoMap::AddTempo(std::unique_ptr<KelTempoRecord> record)
{
    if (m_tempos.GetCount() == 0 && record->GetTime() != 0) {
        auto first = std::make_unique<KelTempoRecord>(0, kFirstAddedTempo);
        m_tempos.Append(first.get());
        first.release();
    }
    RebuildMergedList();
    record->SetTime(
        static_cast<std::uint32_t>(SnapToMeasureStart(static_cast<std::int32_t>(record->GetTime()))));
    DeleteAt(m_tempos, record->GetTime());
    m_tempos.Append(record.get());
    record.release();
    Normalise(m_tempos);
    RebuildMergedList();
    return true;
}

bool KelTempoMap::AddOtherRecord(std::unique_ptr<KelTempoMark> record)
{
    if (m_marks.GetCount() == 0 && record->GetTime() != 0) {
        auto first = std::make_unique<KelTempoMark>(0);
        m_marks.Append(first.get());
        first.release();
    }
    DeleteAt(m_marks, record->GetTime());
    m_marks.Append(record.get());
    record.release();
    SortByTime(m_marks);
    RebuildMergedList();
    return true;
}

const KelTempoRecord& KelTempoMap::GetTempoRecordAt(std::int64_t time) const
{
    return RecordAt(m_tempos, *m_initialTempo, time);
}

const KelTimeSignatureRecord& KelTempoMap::GetTimeSignatureRecordAt(std::int64_t time) const
{
    return RecordAt(m_timeSignatures, *m_initialTimeSignature, time);
}

KelTempoPoint KelTempoMap::GetTempoAt(std::int64_t time) const
{
    const KelTempoRecord& record = GetTempoRecordAt(time);
    return {static_cast<std::int32_t>(record.GetTime()), record.GetTempo()};
}

KelMeterPoint KelTempoMap::GetTimeSignatureAt(std::int64_t time) const
{
    const KelTimeSignatureRecord& record = GetTimeSignatureRecordAt(time);
    return {record.GetNumerator(), record.GetDenominatorExponent()};
}

double KelTempoMap::MsToBeats(std::int64_t time) const
{
    std::int64_t accumulated = 0;
    double beats = 0.0;
    SegmentWalk walk(m_merged, *m_initialTimeSignature, *m_initialTempo);
    while (walk.Next()) {
        const auto length = static_cast<std::int64_t>(walk.Length());
        if ((accumulated <= time && time < accumulated + length) || time == accumulated) {
            return beats + Quotient(static_cast<double>(time - accumulated), walk.BeatLen());
        }
        beats += Quotient(walk.Length(), walk.BeatLen());
        accumulated += length;
        walk.Pass();
    }
    return beats + Quotient(static_cast<double>(time - accumulated), walk.BeatLen());
}

std::int32_t KelTempoMap::BeatsToMs(double x) const
{
    double start = 0.0;
    SegmentWalk walk(m_merged, *m_initialTimeSignature, *m_initialTempo);
    while (walk.Next()) {
        const double n = SegmentBeats(walk.Length(), walk.BeatLen());
        if ((start <= x && x < start + n) || x == start) {
            const double offset = (x - start) * walk.BeatLen();
            // A segment that ends at a mark rounds up, so a position never falls before the mark.
            const std::int64_t ms =
                IsPlainRecord(walk.Record()) ? TruncToInt64(offset + 0.5) : TruncToInt64(std::ceil(offset));
            return SaturateToInt32(walk.PreviousTime() + ms);
        }
        start += n;
        walk.Pass();
    }
    const std::int64_t ms = TruncToInt64((x - start) * walk.BeatLen() + 0.5);
    return SaturateToInt32(ms + walk.PreviousTime());
}

std::int32_t KelTempoMap::GetMeasureAt(std::int64_t beat) const
{
    const double x = static_cast<std::uint32_t>(beat);
    double start = 0.0;
    std::int64_t measures = 0;
    SegmentWalk walk(m_merged, *m_initialTimeSignature, *m_initialTempo);
    while (walk.Next()) {
        const double n = SegmentBeats(walk.Length(), walk.BeatLen());
        const double k = walk.Numerator();
        if ((start <= x && x < start + n) || x == start) {
            return SaturateToInt32(measures + TruncToInt64(Quotient(x - start, k)));
        }
        start += n;
        // A partial measure before a mark counts as a whole one.
        measures += IsPlainRecord(walk.Record()) ? TruncToInt64(Quotient(n, k))
                                                 : TruncToInt64(std::ceil(Quotient(n, k)));
        walk.Pass();
    }
    return SaturateToInt32(measures + TruncToInt64(Quotient(x - start, walk.Numerator())));
}

std::int64_t KelTempoMap::GetMeasureStart(std::int32_t measure) const
{
    const double m = static_cast<std::uint32_t>(measure);
    double start = 0.0;
    double first = 0.0; // the first measure of the segment
    SegmentWalk walk(m_merged, *m_initialTimeSignature, *m_initialTempo);
    while (walk.Next()) {
        const double n = SegmentBeats(walk.Length(), walk.BeatLen());
        const double k = walk.Numerator();
        const double q = std::ceil(Quotient(n, k));
        if ((first <= m && m < first + q) || m == first) {
            return TruncToInt32(start + (m - first) * k);
        }
        start += n;
        first += q;
        walk.Pass();
    }
    return TruncToInt32(start + (m - first) * walk.Numerator());
}

std::int64_t KelTempoMap::GetOffsetInMeasure(std::int64_t beat) const
{
    const auto b = static_cast<std::int32_t>(beat);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b) -
                                     static_cast<std::uint32_t>(GetMeasureStart(GetMeasureAt(b))));
}

bool KelTempoMap::IsMeasureStart(std::int64_t beat) const
{
    const auto b = static_cast<std::int32_t>(beat);
    return GetMeasureStart(GetMeasureAt(b)) == b;
}

std::int32_t KelTempoMap::SnapToMeasureStart(std::int32_t time) const
{
    const std::int32_t measure = GetMeasureAt(TruncToInt64(MsToBeats(time)));
    const std::int32_t start = BeatsToMs(static_cast<double>(GetMeasureStart(measure)));
    if (start == time) {
        return time;
    }
    return BeatsToMs(static_cast<double>(
        GetMeasureStart(static_cast<std::int32_t>(static_cast<std::uint32_t>(measure) + 1u))));
}

bool KelTempoMap::Write(KelArchive& archive) const
{
    archive.WriteU32(kItemCount);
    archive.WriteU32(1);
    archive.WriteU32(kInitialItemSize);
    archive.WriteU32(m_initialTimeSignature->GetTime());
    archive.WriteI32(m_initialTimeSignature->GetNumerator());
    archive.WriteI32(m_initialTimeSignature->GetDenominatorExponent());
    archive.WriteU32(m_initialTempo->GetTime());
    archive.WriteDouble(m_initialTempo->GetTempo());

    archive.WriteU32(2);
    archive.WriteU32(4 + kRecordSize * m_timeSignatures.GetCount());
    archive.WriteU32(m_timeSignatures.GetCount());
    KelTypedPtrListIterator<KelTimeSignatureRecord> signatures(m_timeSignatures);
    for (KelTimeSignatureRecord* record = nullptr; signatures.Next(record);) {
        archive.WriteU32(record->GetTime());
        archive.WriteI32(record->GetNumerator());
        archive.WriteI32(record->GetDenominatorExponent());
    }

    archive.WriteU32(3);
    archive.WriteU32(4 + kRecordSize * m_tempos.GetCount());
    archive.WriteU32(m_tempos.GetCount());
    KelTypedPtrListIterator<KelTempoRecord> tempos(m_tempos);
    for (KelTempoRecord* record = nullptr; tempos.Next(record);) {
        archive.WriteU32(record->GetTime());
        archive.WriteDouble(record->GetTempo());
    }

    archive.WriteU32(4);
    archive.WriteU32(4 + kMarkSize * m_marks.GetCount());
    archive.WriteU32(m_marks.GetCount());
    KelTypedPtrListIterator<KelTempoMark> marks(m_marks);
    for (KelTempoMark* record = nullptr; marks.Next(record);) {
        archive.WriteU32(record->GetTime());
    }
    return true;
}

std::uint32_t KelTempoMap::GetArchiveSize() const
{
    return 72 + kRecordSize * m_timeSignatures.GetCount() + kRecordSize * m_tempos.GetCount() +
           kMarkSize * m_marks.GetCount();
}

bool KelTempoMap::Read(KelArchive& archive)
{
    if (archive.IsStoring()) {
        throw KelArchiveException(KelArchiveException::Cause::WrongMode,
                                  "tempo map read on a storing archive");
    }
    Reset();
    *m_initialTempo = KelTempoRecord(0, kReadTempo);
    *m_initialTimeSignature = KelTimeSignatureRecord(0, kDefaultNumerator, kDefaultExponent);
    const std::uint32_t count = archive.ReadU32();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t id = archive.ReadU32();
        const std::uint32_t size = archive.ReadU32();
        const ItemBounds item = RequireItem(archive, size);
        switch (id) {
        case 1: {
            if (size < kInitialItemSize) {
                KelFailIllegalFormat();
            }
            const std::uint32_t signatureTime = archive.ReadU32();
            const std::int32_t numerator = archive.ReadI32();
            const std::int32_t exponent = archive.ReadI32();
            *m_initialTimeSignature = KelTimeSignatureRecord(signatureTime, numerator, exponent);
            const std::uint32_t tempoTime = archive.ReadU32();
            *m_initialTempo = KelTempoRecord(tempoTime, archive.ReadDouble());
            break;
        }
        case 2:
            ReadTimeSignatures(archive, size);
            break;
        case 3:
            ReadTempos(archive, size);
            break;
        case 4:
            ReadMarks(archive, size);
            break;
        default:
            break;
        }
        archive.Seek(item.end);
    }
    RebuildMergedList();
    return true;
}

void KelTempoMap::ReadTimeSignatures(KelArchive& archive, std::uint32_t size)
{
    const std::uint32_t n = ReadCount(archive, size, kRecordSize);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t time = archive.ReadU32();
        const std::int32_t numerator = archive.ReadI32();
        const std::int32_t exponent = archive.ReadI32();
        AddTimeSignature(std::make_unique<KelTimeSignatureRecord>(time, numerator, exponent));
    }
}

void KelTempoMap::ReadTempos(KelArchive& archive, std::uint32_t size)
{
    const std::uint32_t n = ReadCount(archive, size, kRecordSize);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t time = archive.ReadU32();
        AddTempo(std::make_unique<KelTempoRecord>(time, archive.ReadDouble()));
    }
}

void KelTempoMap::ReadMarks(KelArchive& archive, std::uint32_t size)
{
    const std::uint32_t n = ReadCount(archive, size, kMarkSize);
    for (std::uint32_t i = 0; i < n; ++i) {
        AddOtherRecord(std::make_unique<KelTempoMark>(archive.ReadU32()));
    }
}
