#include "core/KelEdition.h"

#include "platform/KelCodePage.h"

#include <atomic>

namespace {

std::atomic<std::int32_t> g_edition{kKelEditionGeneric};

} // namespace

std::int32_t KelGetCurrentEdition()
{
    return g_edition;
}

void KelSetCurrentEdition(std::int32_t editionCode)
{
    g_edition = editionCode;
    // The system code page follows the edition; an explicit override set at start-up still wins.
    KelSetDefaultSystemCodePage(KelEditionCodePage(editionCode));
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
