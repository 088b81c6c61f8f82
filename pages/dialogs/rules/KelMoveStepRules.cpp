/*
 * Holds the limits of a move step and packs its two coordinate systems into one code. Check
 * reports only the first failure, testing the time, then X, then Y, with the range that was
 * broken.
 */
#include "pages/dialogs/rules/KelMoveStepRules.h"

#include "pages/dialogs/rules/KelNumberFieldRules.h"

#include <algorithm>

namespace {

constexpr KelFieldRange kPlainRange{-2048, 2047, 4};
constexpr KelFieldRange kLayoutRange{0, 127, 3};

bool Outside(long long value, const KelFieldRange& range)
{
    return value < range.minimum || value > range.maximum;
}

} // namespace

// At least 1, so the time range never shrinks to nothing.
KelMoveStepRules::KelMoveStepRules(int timeBase) : m_timeBase(std::max(timeBase, 1)) {}

KelFieldRange KelMoveStepRules::CoordinateRange(int system)
{
    return system == kKelLayoutSystem ? kLayoutRange : kPlainRange;
}

KelFieldRange KelMoveStepRules::MoveTimeRange() const
{
    // A time base of 480 gives 480 x 16511 = 7925280, hence seven characters.
    const int bound = m_timeBase * kKelLongestMoveTicks;
    return {0, bound, KelDigitCount(bound)};
}

KelMoveStepRules::Failure KelMoveStepRules::Check(long long moveTime, int xSystem, long long x, int ySystem,
                                                  long long y) const
{
    const KelFieldRange time = MoveTimeRange();
    if (Outside(moveTime, time)) {
        return {Field::MoveTime, time.minimum, time.maximum};
    }
    // Coordinates of the other systems pass unchecked, whatever their value.
    if (xSystem == kKelLayoutSystem && Outside(x, kLayoutRange)) {
        return {Field::X, kLayoutRange.minimum, kLayoutRange.maximum};
    }
    if (ySystem == kKelLayoutSystem && Outside(y, kLayoutRange)) {
        return {Field::Y, kLayoutRange.minimum, kLayoutRange.maximum};
    }
    return {};
}

std::uint32_t KelMoveStepRules::CoordinateCode(int xSystem, int ySystem)
{
    // X system 2 with Y system 1 gives 2 x 4 + 1 = 9.
    return static_cast<std::uint32_t>((xSystem & 3) * 4 + (ySystem & 3));
}
