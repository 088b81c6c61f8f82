/*
 * Turns a choice's position in a dialog list into the code a track stores and back, both through
 * one constant table per list, so the order of a table's entries is the order of its choices.
 */
#include "graphics/KelTrackInfoCodes.h"

#include "core/KelEdition.h"

#include <algorithm>
#include <array>

namespace {

// The code of each choice, in choice order.
constexpr std::array kTimebaseCodes{0, 1, 2, 3, 16, 17, 18, 19, 20, 21, 22, 23, 24};
// 35 stands at positions 8 and 12, so position 12 gives code 35 but looking up 35 gives 8.
constexpr std::array kCharCodes{0, 1, 2, 3, 4, 5, 6, 128, 35, 32, 33, 34, 35, 36, 37};

template <class Table> int CodeOf(const Table& table, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < table.size()
               ? table[static_cast<std::size_t>(index)]
               : -1;
}

template <class Table> int IndexOf(const Table& table, int code)
{
    const auto it = std::find(table.begin(), table.end(), code);
    return it == table.end() ? -1 : static_cast<int>(it - table.begin());
}

} // namespace

int KelTimebaseIndexOfCode(int code)
{
    return IndexOf(kTimebaseCodes, code);
}

int KelTimebaseCodeOfIndex(int index)
{
    return CodeOf(kTimebaseCodes, index);
}

int KelCharCodeIndexOfCode(int code)
{
    return IndexOf(kCharCodes, code);
}

int KelCharCodeOfIndex(int index)
{
    return CodeOf(kCharCodes, index);
}

// Each result is present in kCharCodes, so it can be turned into a choice: 35 gives position 8,
// 128 gives 7.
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
