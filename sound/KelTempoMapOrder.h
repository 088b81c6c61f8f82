#pragma once
// The order of the tempo map's merged list. The list is the three runs (time signatures, tempos, marks,
// in this order, each behind its initial record where that stands in) sorted by time as a signed 32-bit
// number with the exchange sort of KelPtrListSorter, which is not stable: stored documents and the
// conversions see the order it leaves among records of one time.
//
// Where every run rises strictly (the initial records at time 0, no time of 2^31 ms or more) one merge
// gives that order: of a time signature and a tempo at one time, the time signature comes first when
// the marks run holds an even number of records before that time, else the tempo; a mark comes last.
// Any other runs go through the exchange sort itself.

#include "sound/KelTempoRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using KelTempoRun = std::vector<const KelTempoMapRecord*>;

inline std::int32_t KelSignedTime(const KelTempoMapRecord& record)
{
    return static_cast<std::int32_t>(record.GetTime());
}

// True when each record's signed time is above the one before it.
bool KelRisesStrictly(const KelTempoRun& run);

// Answers whether all three runs rose strictly (the merge was used).
bool KelBuildMergedOrder(const KelTempoRun& signatures, const KelTempoRun& tempos, const KelTempoRun& marks,
                         KelTempoRun& order);

// Where a time signature or tempo joins an order built by the merge whose runs still rise strictly with
// it (it is not the first record of its list). marksBefore counts the records of the marks run before
// its time. near: a position the search starts from (any value will do).
std::size_t KelMergedInsertPosition(const KelTempoRun& order, const KelTempoMapRecord& record,
                                    std::size_t marksBefore, std::size_t near = 0);
