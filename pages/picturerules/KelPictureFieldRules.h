#pragma once
// The field rules of the picture pages that are not shared with the other first pages: the rectangle's
// size fields and the range the tile pages' data exchange refuses to read past.

#include <cstdint>
#include <span>
#include <string>

// Width and height of a rectangle: 1 to 319, three characters, the field may be empty.
constexpr int kKelSmallestRectangleSide = 1;
constexpr int kKelLargestRectangleSide = 319;
constexpr int kKelRectangleSideChars = 3;
// The sheet's OK while both fields read as numbers other than 0 (an empty field reads as 0).
bool KelRectangleSizeAllowsOk(const std::string& width, const std::string& height);

struct KelFieldRange {
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
};
// The tile pages read their fields only within these, in this order: display time, lifetime, X, Y.
enum class KelTileField : int { DisplayTime, Lifetime, X, Y };
constexpr KelFieldRange kKelTileRanges[] = {
    {0, 2147483647}, // display time
    {0, 1651100},    // lifetime: 100 x 16511, the longest time base's
    {-2048, 2047},   // X
    {-2048, 2047},   // Y
};
// The first field whose text is no whole number within its range, in the order above; -1 when all are.
int KelFirstTileFieldOutOfRange(std::span<const std::string, 4> texts);
