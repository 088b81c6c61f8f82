#pragma once
// The rules every first page of a one-event sheet shares with the others (Text, Parameter, Bitmap,
// Bitmap Text, Image and the rest), and the multi-event Base page with them: the bounds of the display
// time and the lifetime, the lifetime's minimum from the effects that are on, the coordinate ranges by
// coordinate system, the display planes, and the parameter list.
//
// No bound wraps or inverts: a sum past the latest time gives 0, and a lower bound never passes its
// upper bound (the upper one wins).

#include "core/KelColor.h"
#include "graphics/KelParamType.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class KelGraphicsTrackParams;

// No absolute time passes it.
constexpr std::uint32_t kKelLatestTime = 0x1FFFFF;

struct KelNumberRange {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    // Characters the edit takes: the digits of the bound (a sign not counted).
    int textLimit = 1;
};

// The largest display time: time base x floor((0x1FFFFF - lifetime - block start) / time base), 0 when
// lifetime and block start already pass the latest time.
std::uint32_t KelDisplayTimeBound(std::uint32_t timeBase, std::uint64_t lifetime, std::uint64_t blockStart);
// What the read-only field beside the display time shows: block start + display time, 0 from 0x200000 on.
std::uint32_t KelShownAbsoluteTime(std::uint32_t blockStart, std::uint32_t displayTime);
// The largest lifetime: time base x floor(min(time base x 16511, max(0, 0x1FFFFF - absolute)) / time base).
std::uint32_t KelLifetimeUpperBound(std::uint32_t timeBase, std::uint64_t absoluteDisplayTime);
// The smallest lifetime the effects that are on allow: each of their times rounded up to the time base.
std::uint32_t KelEffectMinimum(std::span<const std::uint32_t> times, std::uint32_t timeBase);
// 0 .. the display-time bound.
KelNumberRange KelDisplayTimeRange(std::uint32_t timeBase, std::uint64_t lifetime, std::uint64_t blockStart);
// The effect minimum .. the lifetime's upper bound; the upper bound wins where they cross.
KelNumberRange KelLifetimeRange(std::uint32_t timeBase, std::uint64_t absoluteDisplayTime,
                                std::uint32_t effectMinimum);
// Leaving a first page: the lifetime lies within 0 .. time base x 16511.
bool KelLifetimeWithinLimit(std::int64_t lifetime, std::uint32_t timeBase);

// The coordinate-system list: index = the 2-bit code (0 standard, 1 symmetrical, 2 layout).
constexpr std::uint32_t kKelCoordinateSystemTexts[] = {2922, 2921, 2920};
constexpr int kKelLayoutSystemIndex = 2;
// Layout 0..127 in 3 characters; the others -2048..2047 in 4.
KelNumberRange KelCoordinateRange(int systemIndex);
// Leaving a first page: a layout coordinate lies within 0..127; other systems take any value.
bool KelCoordinateFits(int systemIndex, std::int64_t value);
// Y system | X system << 2, each of the indexes as stored (an index of -1 leaves its bits 0).
std::uint32_t KelCoordinateFlagsOf(int xSystem, int ySystem);

// The display-plane list: index 0 plane 16 ("Plane1"), 1 plane 32 ("Plane2").
constexpr std::uint32_t kKelDisplayPlaneTexts[] = {2981, 2982};
// 0 for plane 16, else 1: a one-event page's index.
int KelPlaneIndexOf(std::uint32_t plane);
// 32 for index 1, else 16.
std::uint32_t KelPlaneOfIndex(int index);

// One entry of a parameter list: the set's number kept beside its text, so that a set left out (a kind
// byte of 0) never shifts the numbers of the entries after it.
struct KelParamEntry {
    std::uint8_t number = 0;
    std::string label; // "%s (%02xh)": name and kind byte
};
// The sets 64..127 whose kind byte is not 0, in number order.
std::vector<KelParamEntry> KelParamEntries(const KelGraphicsTrackParams& sets);
// The entry of the number; `absent` when no entry has it.
int KelParamEntryIndex(std::span<const KelParamEntry> entries, std::uint8_t number, int absent);

// The values of a first page that a parameter set can give (question 27004 answered Yes).
struct KelFirstPageColors {
    KelColorRef text = 0;
    KelColorRef background = 0;
    KelColorRef edge = 0;
    KelColorRef transparentColor = 0;
    int transparent = 0;
    int xSystem = -1;
    int ySystem = -1;
};
// The set's colours, coordinate systems and transparency into the page's values.
void KelTakeParamSet(const KelParamType& set, KelFirstPageColors& values);
