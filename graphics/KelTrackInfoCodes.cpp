#include "graphics/KelTrackInfoCodes.h"

#include "core/KelEdition.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<int, int>, 13> kTimebases{{
    {0, 0},
    {1, 1},
    {2, 2},
    {3, 3},
    {4, 16},
    {5, 17},
    {6, 18},
    {7, 19},
    {8, 20},
    {9, 21},
    {10, 22},
    {11, 23},
    {12, 24},
}};

constexpr std::array<std::pair<int, int>, 15> kCharCodes{{
    {0, 0},
    {1, 1},
    {2, 2},
    {3, 3},
    {4, 4},
    {5, 5},
    {6, 6},
    {7, 128},
    {8, 35},
    {9, 32},
    {10, 33},
    {11, 34},
    {12, 35},
    {13, 36},
    {14, 37},
}};

template <class Table> int CodeOf(const Table& table, int index)
{
    for (const auto& [i, code] : table) {
        if (i == index) {
            return code;
        }
    }
    return -1;
}

template <class Table> int IndexOf(const Table& table, int code)
{
    for (const auto& [i, c] : table) {
        if (c == code) {
            return i;
        }
    }
    return -1;
}

} // namespace

int KelTimebaseIndexOfCode(int code)
{
    return IndexOf(kTimebases, code);
}

int KelTimebaseCodeOfIndex(int index)
{
    return CodeOf(kTimebases, index);
}

int KelCharCodeIndexOfCode(int code)
{
    return IndexOf(kCharCodes, code);
}

int KelCharCodeOfIndex(int index)
{
    return CodeOf(kCharCodes, index);
}

std::int32_t KelDefaultCharCodeOfEdition(std::int32_t edition)
{
    switch (edition) {
    case kKelEditionGeneric:
    case kKelEditionChinese:
        return 35;
    case kKelEditionPellinor:
        return 128;
    case kKelEditionKorean:
        return 2;
    default:
        return 0;
    }
}
