/*
 * Holds the fixed edition table and finds rows in it by edition code. The walk and the lookup both
 * stop at the row with index -1, so that row must stay last.
 */
#include "app/settings/KelEditionInfo.h"

namespace {

const KelEditionInfo kEditions[] = {
    {0, "EN", 33091, kKelEditionGeneric},
    {1, "AV", 33092, kKelEditionArvo},
    {2, "PL", 33093, kKelEditionPellinor},
    {3, "ZN", 28, kKelEditionZandrel}, // named by string 28, outside the 33091 block
    {4, "KR", 33094, kKelEditionKorean},
    {5, "SC", 33095, kKelEditionChinese},
    {-1, "", 0, 0},
};

} // namespace

const KelEditionInfo* KelGetEditionTable()
{
    return kEditions;
}

std::span<const KelEditionInfo> KelEditionRows()
{
    std::size_t n = 0;
    while (kEditions[n].index != -1) {
        ++n;
    }
    return {kEditions, n};
}

// The pointer leads into the static table, so it stays valid and must not be freed.
const KelEditionInfo* KelFindEdition(std::int32_t editionCode)
{
    for (const KelEditionInfo& row : KelEditionRows()) {
        if (row.editionCode == editionCode) {
            return &row;
        }
    }
    return nullptr;
}
