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
    order.clear();
    order.reserve(signatures.size() + tempos.size() + marks.size());
    std::size_t s = 0, t = 0, m = 0;
    while (s < signatures.size() || t < tempos.size() || m < marks.size()) {
        std::int32_t time = std::numeric_limits<std::int32_t>::max();
        if (s < signatures.size()) {
            time = std::min(time, KelSignedTime(*signatures[s]));
        }
        if (t < tempos.size()) {
            time = std::min(time, KelSignedTime(*tempos[t]));
        }
        if (m < marks.size()) {
            time = std::min(time, KelSignedTime(*marks[m]));
        }
        const bool hasSignature = s < signatures.size() && KelSignedTime(*signatures[s]) == time;
        const bool hasTempo = t < tempos.size() && KelSignedTime(*tempos[t]) == time;
        // m counts the marks before this time.
        if (hasSignature && hasTempo && IsOddCount(m)) {
            order.push_back(tempos[t++]);
            order.push_back(signatures[s++]);
        } else {
            if (hasSignature) {
                order.push_back(signatures[s++]);
            }
            if (hasTempo) {
                order.push_back(tempos[t++]);
            }
        }
        if (m < marks.size() && KelSignedTime(*marks[m]) == time) {
            order.push_back(marks[m++]);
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
    if (!order.empty() && notBefore(order.size() - 1)) {
        firstNotBefore = KelFirstHoldingNear(notBefore, order.size() - 1, near);
    }
    const auto first = order.begin() + static_cast<std::ptrdiff_t>(firstNotBefore);
    const int otherKind = record.GetKind() == KelTempoMapRecord::kTimeSignature
                              ? KelTempoMapRecord::kTempo
                              : KelTempoMapRecord::kTimeSignature;
    auto position = first;
    for (auto it = first; it != order.end() && KelSignedTime(**it) == time; ++it) {
        if ((*it)->GetKind() == otherKind) {
            const bool signatureFirst = !IsOddCount(marksBefore);
            const bool recordFirst =
                (record.GetKind() == KelTempoMapRecord::kTimeSignature) == signatureFirst;
            position = recordFirst ? it : it + 1;
            break;
        }
    }
    return static_cast<std::size_t>(position - order.begin());
}
