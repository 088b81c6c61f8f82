/*
 * Maps an edition code to the text and contents properties that depend on it. Apart from the
 * lookup of the current edition, the functions are pure switches over the code they are given, so
 * they also answer for an edition that is not running. Unknown codes take the default branch.
 */
#include "core/KelEdition.h"

#include "core/KelModelRegistry.h"

std::int32_t KelGetCurrentEdition()
{
    return KelCurrentModelRegistry().GetEdition();
}

int KelEditionCodePage(std::int32_t editionCode)
{
    switch (editionCode) {
    case kKelEditionArvo:
    case kKelEditionPellinor:
    case kKelEditionZandrel:
        return 932;
    case kKelEditionKorean:
        return 949;
    case kKelEditionChinese:
        return 936;
    default:
        return 1252;
    }
}

bool KelEditionHasPictograms(std::int32_t editionCode)
{
    return editionCode == kKelEditionArvo || editionCode == kKelEditionPellinor ||
           editionCode == kKelEditionZandrel;
}

std::int32_t KelEditionCharacterCode(std::int32_t editionCode, std::int32_t code)
{
    switch (editionCode) {
    case kKelEditionGeneric:
    case kKelEditionChinese:
        return 35;
    case kKelEditionArvo:
    case kKelEditionZandrel:
        return 0;
    case kKelEditionKorean:
        return 2;
    // Pellinor has no case and lands here: 35 stays 35, while 0 becomes 128.
    default:
        return code == 35 || code == 128 ? code : 128;
    }
}

std::int32_t KelEditionContentsClass(std::int32_t editionCode)
{
    switch (editionCode) {
    case kKelEditionGeneric:
    case kKelEditionChinese:
        return 32;
    case kKelEditionArvo:
        return 2;
    case kKelEditionZandrel:
        return 5;
    case kKelEditionKorean:
        return 16;
    // Pellinor and unknown codes both get 1.
    default:
        return 1;
    }
}
