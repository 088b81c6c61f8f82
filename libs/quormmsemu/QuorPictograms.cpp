#include "libs/quormmsemu/QuorPictograms.h"

#include "libs/glyfbank/GlyfBank.h"

namespace quormms {

namespace {

std::int32_t SetByClass(std::int32_t contentsClass)
{
    switch (contentsClass) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 5:
        return 2;
    default:
        return -1;
    }
}

} // namespace

std::int32_t QuorPictogramSetFor(std::int32_t textCode, const QuorPictogramInputs& in)
{
    if (textCode == 128) {
        return 0;
    }
    if (textCode == 0) {
        if (in.contentClass == 0) {
            return in.expectedClass == 0 ? 1 : SetByClass(in.expectedClass);
        }
        return SetByClass(in.contentClass);
    }
    if (textCode != 35) {
        return -1;
    }
    if (in.contentTextCode == 128) {
        return 0;
    }
    if (in.contentTextCode != 0) {
        if (!in.hasLanguagePair) {
            return -1;
        }
        switch (in.expectedClass) {
        case 1:
            return in.carrier == 1 ? 0 : -1;
        case 2:
            return in.carrier == 2 ? 1 : -1;
        case 0:
            return in.carrier == 1 ? 0 : (in.carrier == 2 ? 1 : -1);
        default:
            return -1;
        }
    }
    const std::int32_t deciding = in.contentClass != 0 ? in.contentClass : (in.expectedClass == 0 ? 2 : in.expectedClass);
    return deciding == 1 ? 0 : (deciding == 2 ? 1 : -1);
}

std::int32_t QuorInitPictogramSet(std::int32_t textCode, const QuorPictogramInputs& in)
{
    static constexpr std::uint32_t kSetCodes[] = {EFM_SET_J, EFM_SET_K, EFM_SET_E};
    const std::int32_t set = QuorPictogramSetFor(textCode, in);
    if (set >= 0) {
        efm_dll_Initialize(kSetCodes[set]);
    }
    return set;
}

void QuorReleasePictograms()
{
    efm_dll_Terminate();
}

} // namespace quormms
