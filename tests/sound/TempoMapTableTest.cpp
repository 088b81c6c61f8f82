// A snap that starts its searches from a guess, on a table filled only part of the way, must give what
// the same snap gives on a complete table with no guess: for every guess (on the answer, next to it, a
// few segments off, far off, past the end), chained from one snap to the next as a read chains them, on
// walks with zero-length segments, marks, falling measure counts, wide and damaged time signatures and
// tempos, and times of 2^31 ms and more.

#include "sound/KelTempoMapTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

struct TableWalk {
    KelTimeSignatureRecord startSignature{0, 4, 2};
    KelTempoRecord startTempo{0, 500000.0};
    std::vector<std::unique_ptr<KelTempoMapRecord>> records;
    KelTempoRun order;
};

void BuildWalk(TableWalk& walk, std::mt19937& rng, int count, bool damaged, bool wideTimes)
{
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::int32_t numerators[] = {1, 2, 3, 4, 4, 6, 7, 255, 256, 1000};
    const std::int32_t damagedNumerators[] = {0, -1, -3, 2147483647};
    const double tempos[] = {250000.0, 400000.0, 500000.0, 650000.0, 1000.0};
    const double damagedTempos[] = {0.0, -500000.0, 1e300, 1e-300};
    std::uint32_t time = 0;
    for (int i = 0; i < count; ++i) {
        // Some records share a time (a segment of no length); a few steps are long.
        time += pick(6) == 0 ? 0u : static_cast<std::uint32_t>(500 + pick(pick(8) == 0 ? 200000 : 6000));
        if (wideTimes && i == count / 2) {
            time += 0x80000000u;
        }
        const int kind = pick(5);
        if (kind == 0) {
            const bool bad = damaged && pick(4) == 0;
            const std::int32_t numerator = bad ? damagedNumerators[pick(4)] : numerators[pick(10)];
            const std::int32_t exponent = bad && pick(2) == 0 ? 40 - pick(80) : pick(5);
            walk.records.push_back(std::make_unique<KelTimeSignatureRecord>(time, numerator, exponent));
        } else if (kind == 1) {
            walk.records.push_back(std::make_unique<KelTempoMark>(time));
        } else {
            const double tempo = damaged && pick(6) == 0 ? damagedTempos[pick(4)] : tempos[pick(5)];
            walk.records.push_back(std::make_unique<KelTempoRecord>(time, tempo));
        }
        walk.order.push_back(walk.records.back().get());
    }
}

TEST(TempoMapTable, SnapsFromAnyGuessMatchTheCompleteTable)
{
    std::mt19937 rng(9001);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        TableWalk walk;
        BuildWalk(walk, rng, 5 + round % 30, round % 3 == 1, round % 10 == 7);
        KelTempoMapTable complete(walk.order, walk.startSignature, walk.startTempo);
        complete.Complete();
        KelTempoMapTable table(walk.order, walk.startSignature, walk.startTempo);
        const std::size_t n = walk.order.size();
        std::vector<std::int32_t> times = {0, 1, 999, 2000, 123456};
        for (const KelTempoMapRecord* r : walk.order) {
            for (std::int32_t d : {-700, -1, 0, 1, 1300}) {
                times.push_back(static_cast<std::int32_t>(r->GetTime()) + d);
            }
        }
        std::shuffle(times.begin(), times.end(), rng);
        std::size_t chained = KelTempoMapTable::kNoHint;
        for (std::size_t k = 0; k < times.size(); ++k) {
            const std::int32_t t = times[k];
            SCOPED_TRACE(t);
            const std::int32_t expected = complete.SnapToMeasureStart(t);
            // Sometimes the table forgets what lies past a place, as a change of the order there makes it.
            if (k % 3 == 0) {
                table.InvalidateAfter(static_cast<std::size_t>(rng() % (n + 1)));
            }
            EXPECT_EQ(table.SnapToMeasureStart(t, chained), expected);
            for (std::size_t guess :
                 {std::size_t{0}, std::size_t{1}, chained, chained + 1, chained + 3, chained - 1, chained - 4,
                  chained + 9, n, n + 1, KelTempoMapTable::kNoHint}) {
                std::size_t hint = guess;
                ASSERT_EQ(table.SnapToMeasureStart(t, hint), expected) << "guess " << guess;
            }
        }
    }
}

} // namespace
