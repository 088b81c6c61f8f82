/*
 * Computes the limits and conversions that first pages apply to their fields. The time bounds are
 * worked out in 64 bits as multiples of the time base, and the range functions then wrap them for
 * an edit field as minimum, maximum and digit count. Coordinate systems and planes are converted
 * between list indexes and stored bits, and the listed parameter sets are turned into labelled
 * entries that are found again by number. The functions share no state; KelTakeParamSet alone
 * writes into an object of its caller.
 */
#include "pages/rules/KelFirstPageRules.h"

#include "graphics/KelDisplayObject.h"
#include "graphics/KelGraphicsTrackParams.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr std::uint32_t kFirstListedSet = 64;
constexpr std::uint32_t kLastListedSet = 127;

// A time base of 0 counts as 1, which keeps the divisions below defined. The 64-bit result also
// makes the products built on it 64 bits wide.
std::uint64_t Unit(std::uint32_t timeBase)
{
    return std::max<std::uint32_t>(timeBase, 1);
}

int Digits(std::int64_t value)
{
    if (value < 0) {
        value = -value;
    }
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// Caps at the largest signed value, because a plain cast could turn a large bound negative.
std::int32_t ToInt(std::uint64_t value)
{
    return static_cast<std::int32_t>(
        std::min<std::uint64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::uint32_t KelDisplayTimeBound(std::uint32_t timeBase, std::uint64_t lifetime, std::uint64_t blockStart)
{
    // Computed wide and signed: a lifetime and block start past the latest time leave no room at all.
    const std::int64_t room = static_cast<std::int64_t>(kKelLatestTime) -
                              static_cast<std::int64_t>(lifetime) - static_cast<std::int64_t>(blockStart);
    if (room <= 0) {
        return 0;
    }
    const std::uint64_t unit = Unit(timeBase);
    // Dividing before multiplying rounds down to the time base: with time base 5, no lifetime and
    // block start 0, 2097151 becomes 2097150.
    return static_cast<std::uint32_t>(unit * (static_cast<std::uint64_t>(room) / unit));
}

std::uint32_t KelShownAbsoluteTime(std::uint32_t blockStart, std::uint32_t displayTime)
{
    // Added in 64 bits, so that two large times cannot wrap round to a small sum that would pass
    // the test.
    const std::uint64_t sum = static_cast<std::uint64_t>(blockStart) + displayTime;
    return sum > kKelLatestTime ? 0 : static_cast<std::uint32_t>(sum);
}

std::uint32_t KelLifetimeUpperBound(std::uint32_t timeBase, std::uint64_t absoluteDisplayTime)
{
    const std::uint64_t unit = Unit(timeBase);
    // The comparison comes first because the unsigned subtraction would wrap for a time past the
    // latest one.
    const std::uint64_t room =
        absoluteDisplayTime >= kKelLatestTime ? 0 : kKelLatestTime - absoluteDisplayTime;
    const std::uint64_t upper = std::min<std::uint64_t>(unit * kKelLongestEffectTicks, room);
    // With time base 100 and an absolute time of 2000000, the room of 97151 is below 1651100 and
    // gives 97100.
    return static_cast<std::uint32_t>(unit * (upper / unit));
}

std::uint32_t KelEffectMinimum(std::span<const std::uint32_t> times, std::uint32_t timeBase)
{
    const std::uint64_t unit = Unit(timeBase);
    std::uint64_t minimum = 0;
    for (std::uint32_t time : times) {
        // Rounds up, so the lifetime is not shorter than an effect: a time of 7 with time base 5
        // gives 10. Without any times the minimum stays 0.
        minimum = std::max<std::uint64_t>(minimum, (time + unit - 1) / unit * unit);
    }
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(minimum, std::numeric_limits<std::uint32_t>::max()));
}

KelNumberRange KelDisplayTimeRange(std::uint32_t timeBase, std::uint64_t lifetime, std::uint64_t blockStart)
{
    const std::uint32_t bound = KelDisplayTimeBound(timeBase, lifetime, blockStart);
    return {0, ToInt(bound), Digits(bound)};
}

KelNumberRange KelLifetimeRange(std::uint32_t timeBase, std::uint64_t absoluteDisplayTime,
                                std::uint32_t effectMinimum)
{
    const std::uint32_t upper = KelLifetimeUpperBound(timeBase, absoluteDisplayTime);
    // Where the effects need more than the upper bound allows, both ends become the upper bound
    // and the range holds that single value.
    return {ToInt(std::min(effectMinimum, upper)), ToInt(upper), Digits(upper)};
}

bool KelLifetimeWithinLimit(std::int64_t lifetime, std::uint32_t timeBase)
{
    return lifetime >= 0 && static_cast<std::uint64_t>(lifetime) <= Unit(timeBase) * kKelLongestEffectTicks;
}

KelNumberRange KelCoordinateRange(int systemIndex)
{
    if (systemIndex == kKelLayoutSystemIndex) {
        return {0, 127, 3};
    }
    return {-2048, 2047, 4};
}

bool KelCoordinateFits(int systemIndex, std::int64_t value)
{
    return systemIndex != kKelLayoutSystemIndex || (value >= 0 && value <= 127);
}

std::uint32_t KelCoordinateFlagsOf(int xSystem, int ySystem)
{
    // The test for a negative index is needed because the low two bits of -1 are both set, which
    // would store code 3. X system 2 with Y system 1 gives 9.
    const auto bits = [](int index) { return index < 0 ? 0u : static_cast<std::uint32_t>(index) & 3u; };
    return bits(ySystem) | bits(xSystem) << 2;
}

int KelPlaneIndexOf(std::uint32_t plane)
{
    // A plane other than 16 or 32 also shows as index 1, and KelPlaneOfIndex turns that into 32.
    return plane == 16 ? 0 : 1;
}

std::uint32_t KelPlaneOfIndex(int index)
{
    return index == 1 ? 32 : 16;
}

std::vector<KelParamEntry> KelParamEntries(const KelGraphicsTrackParams& sets)
{
    std::vector<KelParamEntry> entries;
    for (std::uint32_t number = kFirstListedSet; number <= kLastListedSet; ++number) {
        KelParamType set;
        sets.GetParamType(static_cast<std::uint8_t>(number), set);
        const std::uint8_t kind = set.number;
        if (kind == 0) {
            continue;
        }
        // The kind is one byte, so two digits, the h and the terminator fill four of the eight
        // places. A set named Title of kind 10 is listed as "Title (0ah)".
        char code[8];
        std::snprintf(code, sizeof code, "%02xh", kind);
        entries.push_back({static_cast<std::uint8_t>(number), set.name + " (" + code + ")"});
    }
    return entries;
}

int KelParamEntryIndex(std::span<const KelParamEntry> entries, std::uint8_t number, int absent)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].number == number) {
            return static_cast<int>(i);
        }
    }
    return absent;
}

void KelTakeParamSet(const KelParamType& set, KelFirstPageColors& values)
{
    // Every field of values is overwritten, so nothing the page held in them before remains.
    values.text = set.textColor.GetValue();
    values.background = set.backgroundColor.GetValue();
    values.edge = set.edgeColor.GetValue();
    values.transparentColor = set.transparentColor.GetValue();
    values.transparent = set.transparent ? 1 : 0;
    values.xSystem = static_cast<int>(KelXSystem(static_cast<std::uint32_t>(set.coordinateFlags)));
    values.ySystem = static_cast<int>(KelYSystem(static_cast<std::uint32_t>(set.coordinateFlags)));
}
