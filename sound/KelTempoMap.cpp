/*
 * Keeps time signatures, tempos and marks, each in a list sorted by signed time that owns its
 * records, and merges them into one order from which the measure table works. An added tempo or
 * time signature is snapped to a measure start, put into its list and then into the order, and the
 * table is completed again. The published lists are copies of pointers, refilled on demand. Read
 * uses the same add methods, but leaves the table's completion to its end.
 */
#include "sound/KelTempoMap.h"

#include "core/KelArchive.h"
#include "core/KelTaggedRecord.h"
#include "sound/KelNearSearch.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// Tempos are microseconds per beat, so 60000000 divided by one gives beats per minute: 12 here,
// then 1.2, 120 and 60 for the three below.
constexpr double kConstructionTempo = 5000000.0;
constexpr double kResetTempo = 50000000.0;
constexpr double kReadTempo = 500000.0;
constexpr double kFirstAddedTempo = 1000000.0;
constexpr std::int32_t kDefaultNumerator = 4;
// The denominator is stored as a power of two: exponent 2 means quarters.
constexpr std::int32_t kDefaultExponent = 2;

constexpr std::uint32_t kItemCount = 4;
constexpr std::uint32_t kInitialItemSize = 24;
// A time of 4 bytes, then either two 4-byte integers or one 8-byte double.
constexpr std::uint32_t kRecordSize = 12;
constexpr std::uint32_t kMarkSize = 4;

// Place keeps such a list rising by signed time, with one record at most for a time; the searches
// below rely on it.
template <class T> using Sorted = std::vector<std::unique_ptr<T>>;

// The first record of the list at or after a signed time.
template <class T> std::size_t LowerBound(const Sorted<T>& sorted, std::int32_t time)
{
    const auto it = std::partition_point(sorted.begin(), sorted.end(), [time](const std::unique_ptr<T>& r) {
        return KelSignedTime(*r) < time;
    });
    return static_cast<std::size_t>(it - sorted.begin());
}

// The record in force at a time: the last one of the list not after it, else the list's first. Times of
// 2^31 ms and more sort first, as negative numbers; each of the two parts rises on its own.
template <class T> const T& RecordAt(const Sorted<T>& sorted, const T& initial, std::int64_t time)
{
    if (sorted.empty()) {
        return initial;
    }
    const auto notAfter = [time](auto begin, auto end) {
        return std::partition_point(begin, end, [time](const std::unique_ptr<T>& r) {
            return static_cast<std::int64_t>(r->GetTime()) <= time;
        });
    };
    // The part from time 0 on stands behind the negative one and is searched first. With records
    // at 2^31, 0 and 1000, in that order, time 500 gives the one at 0 and time 2^31 the one at
    // 1000.
    const auto low = sorted.begin() + static_cast<std::ptrdiff_t>(LowerBound(sorted, 0));
    if (const auto end = notAfter(low, sorted.end()); end != low) {
        return *end[-1];
    }
    if (const auto end = notAfter(sorted.begin(), low); end != sorted.begin()) {
        return *end[-1];
    }
    // All records lie after the time, so the first one also covers what comes before it.
    return *sorted.front();
}

// The run a list brings into the merged list: behind its initial record while the list is empty or does
// not begin at time 0.
template <class T> const KelTempoRun& RunOf(const Sorted<T>& sorted, const T& initial, KelTempoRun& run)
{
    run.clear();
    if (sorted.empty() || sorted.front()->GetTime() != 0) {
        run.push_back(&initial);
    }
    for (const std::unique_ptr<T>& record : sorted) {
        run.push_back(record.get());
    }
    return run;
}

// Builds from the tail: an insertion at the head costs nothing, an append walks the list.
template <class T, class Items> void Republish(KelTypedPtrList<T>& list, const Items& items)
{
    list.RemoveAll();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        list.InsertAt(1, const_cast<T*>(&**it));
    }
}

// The pointer only picks the overload and is not read. The record made here goes to time 0 when
// the first one added to an empty list lies later.
KelTimeSignatureRecord FirstRecordFor(const KelTimeSignatureRecord*)
{
    return {0, kDefaultNumerator, kDefaultExponent};
}

// A first tempo added at a later time therefore puts 60 beats per minute in force from time 0,
// whatever the initial tempo is.
KelTempoRecord FirstRecordFor(const KelTempoRecord*)
{
    return {0, kFirstAddedTempo};
}

KelTempoMark FirstRecordFor(const KelTempoMark*)
{
    return KelTempoMark(0);
}

// With an empty target the vectors just change places. Otherwise the source is cleared afterwards,
// as it would be left holding null pointers.
template <class T> void MoveAll(std::vector<std::unique_ptr<T>>& from, std::vector<std::unique_ptr<T>>& to)
{
    if (to.empty()) {
        to.swap(from);
        return;
    }
    to.reserve(to.size() + from.size());
    for (std::unique_ptr<T>& record : from) {
        to.push_back(std::move(record));
    }
    from.clear();
}

struct ItemBounds {
    std::size_t end;
};

// Call it right after the item's size word is read: the end is counted from where the archive
// stands at that moment.
ItemBounds RequireItem(KelArchive& archive, std::uint32_t size)
{
    if (size > archive.GetBytesLeft()) {
        KelFailIllegalFormat();
    }
    return {archive.GetPosition() + size};
}

using kel_tagged_detail::GetU32;

// Joined from two words, the low one first, because a double 4 bytes into a 12-byte record need
// not be aligned for a direct read.
double GetDouble(const std::uint8_t* at)
{
    return std::bit_cast<double>(GetU32(at) | static_cast<std::uint64_t>(GetU32(at + 4)) << 32);
}

// The count of an item's records, checked against the item's size: the records are then read in place.
std::uint32_t ReadCount(KelArchive& archive, std::uint32_t size, std::uint32_t recordSize)
{
    // Without this test the subtraction below would wrap for a size under 4.
    if (size < 4) {
        KelFailIllegalFormat();
    }
    const std::uint32_t count = archive.ReadU32();
    // The product is taken in 64 bits so that a huge count cannot wrap. An item of 28 bytes has
    // room for two records of 12; a count of 3 needs 36 bytes against 24 and fails. Bytes left
    // over are accepted.
    if (static_cast<std::uint64_t>(count) * recordSize > size - 4u) {
        KelFailIllegalFormat();
    }
    return count;
}

} // namespace

// The table is given the initial records as it is built, so the class has to declare them ahead of
// it.
KelTempoMap::KelTempoMap()
    : m_initialTimeSignature(
          std::make_unique<KelTimeSignatureRecord>(0, kDefaultNumerator, kDefaultExponent)),
      m_initialMark(std::make_unique<KelTempoMark>(0)),
      m_initialTempo(std::make_unique<KelTempoRecord>(0, kConstructionTempo)),
      m_table(m_order, *m_initialTimeSignature, *m_initialTempo)
{
    EnsureOrder();
    m_table.Complete();
}

KelTempoMap::~KelTempoMap() = default;

void KelTempoMap::Reset()
{
    // The order holds plain pointers to the records, so it is emptied before they are destroyed.
    m_order.clear();
    m_timeSignatures.sorted.clear();
    m_marks.sorted.clear();
    m_tempos.sorted.clear();
    m_initialTimeSignature = std::make_unique<KelTimeSignatureRecord>(0, kDefaultNumerator, kDefaultExponent);
    m_initialMark = std::make_unique<KelTempoMark>(0);
    m_initialTempo = std::make_unique<KelTempoRecord>(0, kResetTempo);
    // The initial records are new objects here, not changed in place, so the table must be pointed
    // at them before it is used again.
    m_table.SetStartRecords(*m_initialTimeSignature, *m_initialTempo);
    OrderNeedsRebuild();
    EnsureOrder();
    m_table.Complete();
}

// Assigns over a spare record when there is one and allocates otherwise. Spares are what a read
// took from the old contents or replaced on its way.
template <class T> std::unique_ptr<T> KelTempoMap::MakeRecord(Records<T>& records, const T& value)
{
    if (records.spare.empty()) {
        return std::make_unique<T>(value);
    }
    std::unique_ptr<T> record = std::move(records.spare.back());
    records.spare.pop_back();
    *record = value;
    return record;
}

void KelTempoMap::KeepRecordsForReuse()
{
    MoveAll(m_timeSignatures.sorted, m_timeSignatures.spare);
    MoveAll(m_tempos.sorted, m_tempos.spare);
    MoveAll(m_marks.sorted, m_marks.spare);
}

void KelTempoMap::DropSpareRecords()
{
    m_timeSignatures.spare.clear();
    m_tempos.spare.clear();
    m_marks.spare.clear();
}

// The initial records keep their addresses, so the pointers in the order stay good and
// m_orderPending is not set. During a read the table waits for EndRead and is not completed for
// each change.
void KelTempoMap::InitialRecordsChanged()
{
    // The merged list is not rebuilt for this: it may keep an initial record where its old time put it.
    m_orderStale = true;
    m_table.InvalidateAll();
    if (!m_reading) {
        m_table.Complete();
    }
}

void KelTempoMap::SetInitialTempo(std::uint32_t beatsPerMinute)
{
    // Zero would make the division infinite; the old tempo stays. 120 gives 500000.
    if (beatsPerMinute == 0) {
        return;
    }
    m_initialTempo->SetTime(0);
    m_initialTempo->SetTempo(60000000.0 / beatsPerMinute);
    InitialRecordsChanged();
}

int KelTempoMap::SetInitialTimeSignature(std::int32_t numerator, std::int32_t denominator)
{
    int exponent = 0;
    auto bits = static_cast<std::uint32_t>(denominator);
    // Counts the zero bits at the low end: 8 gives 3, 6 gives 1, an odd number gives 0, and 0
    // stops at the limit of 8.
    while (exponent < 8 && (bits & 1u) == 0) {
        bits >>= 1;
        ++exponent;
    }
    m_initialTimeSignature->SetTime(0);
    m_initialTimeSignature->SetNumerator(numerator);
    m_initialTimeSignature->SetDenominatorExponent(exponent);
    InitialRecordsChanged();
    return exponent;
}

// Pending is the stronger flag: the order lacks a record or still names a replaced one, so even a
// read that fails must rebuild it.
void KelTempoMap::OrderNeedsRebuild()
{
    m_orderStale = true;
    m_orderPending = true;
}

void KelTempoMap::EnsureOrder()
{
    if (!m_orderStale) {
        return;
    }
    // The construction order decides how records of one time end up (KelTempoMapOrder.h).
    m_listsStale = true;
    // A false result makes PlaceInOrder ask for a full rebuild at the next insertion, where it
    // would otherwise insert in place.
    m_orderMerged = KelBuildMergedOrder(RunOf(m_timeSignatures.sorted, *m_initialTimeSignature, m_runs[0]),
                                        RunOf(m_tempos.sorted, *m_initialTempo, m_runs[1]),
                                        RunOf(m_marks.sorted, *m_initialMark, m_runs[2]), m_order);
    m_orderStale = false;
    m_orderPending = false;
    // Any position may have changed, so nothing worked out from the old order can stay.
    m_table.InvalidateAll();
}

// Many changes in a row cost one refill, made when a getter is next called. Until then the lists
// can name records that are gone, so they must be reached through the getters.
void KelTempoMap::PublishLists() const
{
    if (!m_listsStale) {
        return;
    }
    Republish(m_timeSignatures.list, m_timeSignatures.sorted);
    Republish(m_tempos.list, m_tempos.sorted);
    Republish(m_marks.list, m_marks.sorted);
    Republish(m_merged, m_order);
    m_listsStale = false;
}

std::size_t KelTempoMap::CountMarksRunBefore(std::int32_t time) const
{
    // The same condition as in RunOf, so that the count matches the run that was merged. For time
    // 2000, marks at 1000 and 3000 give 2, the initial mark and the one at 1000; marks at 0 and
    // 1000 also give 2, without the initial one.
    const bool initialStandsIn = m_marks.sorted.empty() || m_marks.sorted.front()->GetTime() != 0;
    const std::size_t initial = initialStandsIn && KelSignedTime(*m_initialMark) < time ? 1 : 0;
    return initial + LowerBound(m_marks.sorted, time);
}

void KelTempoMap::PlaceInOrder(const KelTempoMapRecord& record, bool firstOfList)
{
    // The first record of a list may take its initial record's place, and a mark changes the order of
    // the time signatures and tempos that share a later time: both rebuild the order.
    if (m_orderStale || !m_orderMerged || firstOfList || record.GetKind() == KelTempoMapRecord::kMark) {
        OrderNeedsRebuild();
        return;
    }
    const std::int32_t time = KelSignedTime(record);
    const std::size_t position =
        KelMergedInsertPosition(m_order, record, CountMarksRunBefore(time), m_snapHint);
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(position), &record);
    // The records ahead of the position are untouched, so the table keeps what it has for them.
    m_table.InvalidateAfter(position);
}

void KelTempoMap::ReplaceInOrder(const KelTempoMapRecord& old, const KelTempoMapRecord& record)
{
    if (m_orderStale) {
        // The stale order may still hold the old record's address, so it has to be rebuilt before
        // anyone follows it.
        m_orderPending = true;
        return;
    }
    // Both orders compare times only, so a record of the same time takes the replaced one's place. A
    // snapped record lies near where the snap's searches ended.
    const std::int32_t time = KelSignedTime(record);
    const auto notBefore = [this, time](std::size_t i) { return KelSignedTime(*m_order[i]) >= time; };
    auto it = m_order.end();
    // The last entry is tested first, so the near search starts with an index known to meet the
    // condition.
    if (!m_order.empty() && notBefore(m_order.size() - 1)) {
        it = m_order.begin() +
             static_cast<std::ptrdiff_t>(KelFirstHoldingNear(notBefore, m_order.size() - 1, m_snapHint));
    }
    // A time signature, a tempo and a mark can share one time, so the replaced record is found by
    // its address.
    while (it != m_order.end() && *it != &old) {
        ++it;
    }
    if (it == m_order.end()) {
        OrderNeedsRebuild();
        return;
    }
    *it = &record;
    m_table.InvalidateAfter(static_cast<std::size_t>(it - m_order.begin()));
}

// Takes the record over and keeps the list sorted. With 0, 1000 and 2000 in it, a record at 1000
// replaces the second, and one at 1500 goes in before the third.
template <class T> void KelTempoMap::Place(Records<T>& records, std::unique_ptr<T> record)
{
    m_listsStale = true;
    Sorted<T>& sorted = records.sorted;
    // A list read in time order appends, or its record lands among the last ones (snapped back a little).
    const std::int32_t time = KelSignedTime(*record);
    std::size_t index = sorted.size();
    if (!sorted.empty() && KelSignedTime(*sorted.back()) >= time) {
        const auto notBefore = [&sorted, time](std::size_t i) { return KelSignedTime(*sorted[i]) >= time; };
        index = KelFirstHoldingNear(notBefore, sorted.size() - 1, sorted.size() - 1);
    }
    // Taken before the move, which leaves the unique pointer null.
    T* placed = record.get();
    if (index < sorted.size() && sorted[index]->GetTime() == placed->GetTime()) {
        // The old record is held until ReplaceInOrder is done, as that looks for its address in
        // the order.
        std::unique_ptr<T> old = std::exchange(sorted[index], std::move(record));
        ReplaceInOrder(*old, *placed);
        if (m_reading) {
            records.spare.push_back(std::move(old));
        }
        return;
    }
    sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(index), std::move(record));
    // At index 0 the new record can decide whether the initial record is still part of the run.
    PlaceInOrder(*placed, index == 0);
}

template <class T> void KelTempoMap::AddSnapped(Records<T>& records, std::unique_ptr<T> record)
{
    // A first tempo at 5000 leaves two records, the default at 0 and the given one at its snapped
    // time; if it snaps to 0 it replaces the default.
    if (records.sorted.empty() && record->GetTime() != 0) {
        Place(records, MakeRecord(records, FirstRecordFor(record.get())));
    }
    // Snapping asks the table, which works from the order, so the order must be current first.
    // Each record is snapped to the measures formed by those added before it, and the sequence of
    // additions matters.
    EnsureOrder();
    record->SetTime(static_cast<std::uint32_t>(
        m_table.SnapToMeasureStart(static_cast<std::int32_t>(record->GetTime()), m_snapHint)));
    Place(records, std::move(record));
    // Place may only have marked the order for a rebuild; it is settled here before the table is
    // completed or the next record is snapped.
    EnsureOrder();
    if (!m_reading) {
        m_table.Complete();
    }
}

bool KelTempoMap::AddTimeSignature(std::unique_ptr<KelTimeSignatureRecord> record)
{
    AddSnapped(m_timeSignatures, std::move(record));
    return true;
}

bool KelTempoMap::AddTempo(std::unique_ptr<KelTempoRecord> record)
{
    AddSnapped(m_tempos, std::move(record));
    return true;
}

bool KelTempoMap::AddOtherRecord(std::unique_ptr<KelTempoMark> record)
{
    if (m_marks.sorted.empty() && record->GetTime() != 0) {
        Place(m_marks, MakeRecord(m_marks, FirstRecordFor(record.get())));
    }
    Place(m_marks, std::move(record));
    // Marks are not snapped: while reading, nothing needs the order before the end of the read.
    if (!m_reading) {
        EnsureOrder();
        m_table.Complete();
    }
    return true;
}

// Call the getter again after a change: the list behind an earlier reference is refilled only
// then.
const KelTypedPtrList<KelTimeSignatureRecord>& KelTempoMap::GetTimeSignatures() const
{
    PublishLists();
    return m_timeSignatures.list;
}

const KelTypedPtrList<KelTempoMark>& KelTempoMap::GetMarks() const
{
    PublishLists();
    return m_marks.list;
}

const KelTypedPtrList<KelTempoRecord>& KelTempoMap::GetTempos() const
{
    PublishLists();
    return m_tempos.list;
}

const KelTypedPtrList<KelTempoMapRecord>& KelTempoMap::GetMergedList() const
{
    PublishLists();
    return m_merged;
}

// Answered by binary search in the tempo list itself, without the merged order or the table.
const KelTempoRecord& KelTempoMap::GetTempoRecordAt(std::int64_t time) const
{
    return RecordAt(m_tempos.sorted, *m_initialTempo, time);
}

const KelTimeSignatureRecord& KelTempoMap::GetTimeSignatureRecordAt(std::int64_t time) const
{
    return RecordAt(m_timeSignatures.sorted, *m_initialTimeSignature, time);
}

KelTempoPoint KelTempoMap::GetTempoAt(std::int64_t time) const
{
    const KelTempoRecord& record = GetTempoRecordAt(time);
    // The time becomes signed, so one of 2^31 or more comes out negative.
    return {static_cast<std::int32_t>(record.GetTime()), record.GetTempo()};
}

KelMeterPoint KelTempoMap::GetTimeSignatureAt(std::int64_t time) const
{
    const KelTimeSignatureRecord& record = GetTimeSignatureRecordAt(time);
    return {record.GetNumerator(), record.GetDenominatorExponent()};
}

std::int64_t KelTempoMap::GetOffsetInMeasure(std::int64_t beat) const
{
    const auto b = static_cast<std::int32_t>(beat);
    // Subtracted unsigned, since a signed difference could overflow: position 10 in a measure that
    // starts at 8 gives 2.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b) -
                                     static_cast<std::uint32_t>(GetMeasureStart(GetMeasureAt(b))));
}

bool KelTempoMap::IsMeasureStart(std::int64_t beat) const
{
    const auto b = static_cast<std::int32_t>(beat);
    return GetMeasureStart(GetMeasureAt(b)) == b;
}

// Each item is an id, a size and its contents. The sizes must match the bytes written, because
// ReadItems moves to the next item by them, and kItemCount must match the number of items.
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
    // The count word and 12 bytes for each record: two time signatures give 28.
    archive.WriteU32(4 + kRecordSize * static_cast<std::uint32_t>(m_timeSignatures.sorted.size()));
    archive.WriteU32(static_cast<std::uint32_t>(m_timeSignatures.sorted.size()));
    for (const auto& record : m_timeSignatures.sorted) {
        archive.WriteU32(record->GetTime());
        archive.WriteI32(record->GetNumerator());
        archive.WriteI32(record->GetDenominatorExponent());
    }

    archive.WriteU32(3);
    archive.WriteU32(4 + kRecordSize * static_cast<std::uint32_t>(m_tempos.sorted.size()));
    archive.WriteU32(static_cast<std::uint32_t>(m_tempos.sorted.size()));
    for (const auto& record : m_tempos.sorted) {
        archive.WriteU32(record->GetTime());
        archive.WriteDouble(record->GetTempo());
    }

    archive.WriteU32(4);
    archive.WriteU32(4 + kMarkSize * static_cast<std::uint32_t>(m_marks.sorted.size()));
    archive.WriteU32(static_cast<std::uint32_t>(m_marks.sorted.size()));
    for (const auto& record : m_marks.sorted) {
        archive.WriteU32(record->GetTime());
    }
    return true;
}

std::uint32_t KelTempoMap::GetArchiveSize() const
{
    // The 72 is 4 for the item count, 8 and 24 for the first item, and 12 for each of the other
    // three (id, size, count). Two time signatures and one tempo make 108.
    return static_cast<std::uint32_t>(72 + kRecordSize * m_timeSignatures.sorted.size() +
                                      kRecordSize * m_tempos.sorted.size() +
                                      kMarkSize * m_marks.sorted.size());
}

bool KelTempoMap::Read(KelArchive& archive)
{
    // Tested before anything is changed, so the map keeps its contents when this throws.
    if (archive.IsStoring()) {
        throw KelArchiveException(KelArchiveException::Cause::WrongMode,
                                  "tempo map read on a storing archive");
    }
    // The records the map held are kept for the ones read, so that the read allocates little.
    KeepRecordsForReuse();
    // Has to follow the line above: by now the sorted lists are empty, and clearing them destroys
    // no record that is to be reused.
    Reset();
    *m_initialTempo = KelTempoRecord(0, kReadTempo);
    *m_initialTimeSignature = KelTimeSignatureRecord(0, kDefaultNumerator, kDefaultExponent);
    m_reading = true;
    InitialRecordsChanged();
    try {
        ReadItems(archive);
    } catch (...) {
        // Takes the map out of reading mode and completes the table before the exception goes on,
        // so the partly read map can still be queried.
        EndRead(false);
        throw;
    }
    EndRead(true);
    return true;
}

void KelTempoMap::EndRead(bool whole)
{
    // A read cut short keeps what it read, with the merged list as the last change left it.
    if (whole || m_orderPending) {
        EnsureOrder();
    }
    m_reading = false;
    // Comes after the rebuild, as a pending order can still point at a record that went to the
    // spares.
    DropSpareRecords();
    m_listsStale = true;
    m_table.Complete();
}

void KelTempoMap::ReadItems(KelArchive& archive)
{
    const std::uint32_t count = archive.ReadU32();
    // An item id that occurs twice adds its records to those already read; for id 1 the later
    // values win.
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
            InitialRecordsChanged();
            const std::uint32_t tempoTime = archive.ReadU32();
            *m_initialTempo = KelTempoRecord(tempoTime, archive.ReadDouble());
            InitialRecordsChanged();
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
        // Goes to the end given by the size, which skips unknown items whole and any extra bytes
        // in known ones.
        archive.Seek(item.end);
    }
}

void KelTempoMap::ReadTimeSignatures(KelArchive& archive, std::uint32_t size)
{
    const std::uint32_t n = ReadCount(archive, size, kRecordSize);
    m_timeSignatures.sorted.reserve(m_timeSignatures.sorted.size() + n);
    // ReadCount has checked that this many bytes fit the item, and RequireItem that the item fits
    // the archive.
    const std::uint8_t* at = archive.Take(std::size_t{n} * kRecordSize);
    for (std::uint32_t i = 0; i < n; ++i, at += kRecordSize) {
        const auto numerator = static_cast<std::int32_t>(GetU32(at + 4));
        const auto exponent = static_cast<std::int32_t>(GetU32(at + 8));
        // Records go through the normal add and are snapped again, so the list can end up with
        // fewer than n: two that snap to one measure start leave the later one read.
        AddTimeSignature(MakeRecord(m_timeSignatures, KelTimeSignatureRecord(GetU32(at), numerator, exponent)));
    }
}

void KelTempoMap::ReadTempos(KelArchive& archive, std::uint32_t size)
{
    const std::uint32_t n = ReadCount(archive, size, kRecordSize);
    m_tempos.sorted.reserve(m_tempos.sorted.size() + n);
    const std::uint8_t* at = archive.Take(std::size_t{n} * kRecordSize);
    for (std::uint32_t i = 0; i < n; ++i, at += kRecordSize) {
        // The tempos snap to measures shaped by the time signatures read so far, which Write puts
        // ahead of them.
        AddTempo(MakeRecord(m_tempos, KelTempoRecord(GetU32(at), GetDouble(at + 4))));
    }
}

void KelTempoMap::ReadMarks(KelArchive& archive, std::uint32_t size)
{
    const std::uint32_t n = ReadCount(archive, size, kMarkSize);
    m_marks.sorted.reserve(m_marks.sorted.size() + n);
    const std::uint8_t* at = archive.Take(std::size_t{n} * kMarkSize);
    for (std::uint32_t i = 0; i < n; ++i, at += kMarkSize) {
        // A mark changes only its own list and the flags here; EndRead merges all of them in one
        // rebuild.
        AddOtherRecord(MakeRecord(m_marks, KelTempoMark(GetU32(at))));
    }
}
