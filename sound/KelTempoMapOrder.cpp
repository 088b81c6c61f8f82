/*
 * Builds one time-sorted list of record pointers from the three runs, or finds where a single
 * record joins such a list. A full build first checks the runs: strictly rising ones are merged in
 * one pass, and others go through a pointer list and its exchange sort. The insert search applies
 * the merge's tie rule by itself, so the two must change together or an insertion in place would
 * differ from a rebuild. Records are only pointed to, never copied or owned.
 */
#include "sound/KelTempoMapOrder.h"

#include "core/KelPtrList.h"
#include "sound/KelNearSearch.h"

#include <algorithm>
#include <limits>

namespace {

std::uint8_t IsLater(void* first, void* second)
{
    return KelSignedTime(*static_cast<const KelTempoMapRecord*>(first)) >
                   KelSignedTime(*static_cast<const KelTempoMapRecord*>(second))
               ? 1
               : 0;
}

void ExchangeSort(const KelTempoRun& signatures, const KelTempoRun& tempos, const KelTempoRun& marks,
                  KelTempoRun& order)
{
    KelPtrList list;
    // Built from the tail, so that each insertion is at the head.
    for (const KelTempoRun* run : {&marks, &tempos, &signatures}) {
        for (auto it = run->rbegin(); it != run->rend(); ++it) {
            // The cast only fits the list's untyped pointers; the comparison reads the records and
            // changes none.
            list.InsertAt(1, const_cast<KelTempoMapRecord*>(*it));
        }
    }
    KelPtrListSorter(list).Sort(IsLater);
    order.clear();
    KelPtrListIterator it(list);
    for (void* item = nullptr; it.Next(item);) {
        order.push_back(static_cast<const KelTempoMapRecord*>(item));
    }
}

bool IsOddCount(std::size_t count)
{
    return (count & 1u) != 0;
}

} // namespace

bool KelRisesStrictly(const KelTempoRun& run)
{
    // Equal neighbours count as a failure too, so two records of one run at one time rule out the
    // merge. An empty run or a single record passes.
    return std::adjacent_find(run.begin(), run.end(),
                              [](const KelTempoMapRecord* a, const KelTempoMapRecord* b) {
                                  return KelSignedTime(*a) >= KelSignedTime(*b);
                              }) == run.end();
}

bool KelBuildMergedOrder(const KelTempoRun& signatures, const KelTempoRun& tempos, const KelTempoRun& marks,
                         KelTempoRun& order)
{
    if (!KelRisesStrictly(signatures) || !KelRisesStrictly(tempos) || !KelRisesStrictly(marks)) {
        ExchangeSort(signatures, tempos, marks, order);
        return false;
    }
    order.resize(signatures.size() + tempos.size() + marks.size());
    // The times of the three runs' next records stay in locals (past its end a run reads as later than
    // any record), so that each record's time is read once.
    constexpr std::int64_t kDone = std::numeric_limits<std::int64_t>::max();
    const auto timeAt = [](const KelTempoRun& run, std::size_t i) {
        return i < run.size() ? static_cast<std::int64_t>(KelSignedTime(*run[i])) : kDone;
    };
    std::size_t s = 0, t = 0, m = 0, out = 0;
    std::int64_t signatureTime = timeAt(signatures, 0);
    std::int64_t tempoTime = timeAt(tempos, 0);
    std::int64_t markTime = timeAt(marks, 0);
    while (out < order.size()) {
        // While output is missing, some run still has a record, so the minimum is a real time and
        // never kDone.
        const std::int64_t time = std::min({signatureTime, tempoTime, markTime});
        const bool hasSignature = signatureTime == time;
        const bool hasTempo = tempoTime == time;
        // m counts the marks before this time.
        if (hasSignature && hasTempo && IsOddCount(m)) {
            // With marks at 0 and 4000, a pair at 2000 or at 4000 sees m = 1 and puts the tempo
            // first; a pair at 5000 sees m = 2 and puts the signature first.
            order[out++] = tempos[t];
            order[out++] = signatures[s];
        } else {
            if (hasSignature) {
                order[out++] = signatures[s];
            }
            if (hasTempo) {
                order[out++] = tempos[t];
            }
        }
        if (hasSignature) {
            signatureTime = timeAt(signatures, ++s);
        }
        if (hasTempo) {
            tempoTime = timeAt(tempos, ++t);
        }
        // The mark is counted only after the pair at its time is placed, so it does not affect
        // that pair's order.
        if (markTime == time) {
            order[out++] = marks[m];
            markTime = timeAt(marks, ++m);
        }
    }
    return true;
}

std::size_t KelMergedInsertPosition(const KelTempoRun& order, const KelTempoMapRecord& record,
                                    std::size_t marksBefore, std::size_t near)
{
    const std::int32_t time = KelSignedTime(record);
    const auto notBefore = [&order, time](std::size_t i) { return KelSignedTime(*order[i]) >= time; };
    std::size_t firstNotBefore = order.size();
    // If the last record is earlier than the new one, or there is none, the position stays at the
    // end without a search.
    if (!order.empty() && notBefore(order.size() - 1)) {
        firstNotBefore = KelFirstHoldingNear(notBefore, order.size() - 1, near);
    }
    const auto first = order.begin() + static_cast<std::ptrdiff_t>(firstNotBefore);
    const int otherKind = record.GetKind() == KelTempoMapRecord::kTimeSignature
                              ? KelTempoMapRecord::kTempo
                              : KelTempoMapRecord::kTimeSignature;
    // With no record of the other kind at this time, the new one goes ahead of a mark there.
    auto position = first;
    for (auto it = first; it != order.end() && KelSignedTime(**it) == time; ++it) {
        if ((*it)->GetKind() == otherKind) {
            const bool signatureFirst = !IsOddCount(marksBefore);
            const bool recordFirst =
                (record.GetKind() == KelTempoMapRecord::kTimeSignature) == signatureFirst;
            // A tempo joining a signature and a mark at 2000 goes between them when marksBefore is
            // 0, and ahead of both when it is 1.
            position = recordFirst ? it : it + 1;
            break;
        }
    }
    return static_cast<std::size_t>(position - order.begin());
}
