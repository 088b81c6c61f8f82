#include "platform/KelCodePage.h"

#include <atomic>

namespace {

std::atomic<int> g_defaultCodePage{1252};
std::atomic<int> g_overrideCodePage{0};

} // namespace

int KelGetSystemCodePage()
{
    const int chosen = g_overrideCodePage.load();
    return chosen != 0 ? chosen : g_defaultCodePage.load();
}

bool KelInstallDefaultSystemCodePage(int codePage)
{
    if (codePage == kKelCodePageAnsi || !KelIsSupportedCodePage(codePage)) {
        return false;
    }
    g_defaultCodePage = codePage;
    return true;
}

bool KelInstallSystemCodePageOverride(int codePage)
{
    if (codePage != 0 && !KelIsSupportedCodePage(codePage)) {
        return false;
    }
    g_overrideCodePage = codePage;
    return true;
}

bool KelHasSystemCodePageOverride()
{
    return g_overrideCodePage.load() != 0;
}

bool KelIsSupportedCodePage(int codePage)
{
    switch (codePage) {
    case kKelCodePageAnsi:
    case 932:
    case 936:
    case 949:
    case 950:
    case 1252:
    case kKelCodePageUtf7:
    case kKelCodePageUtf8:
        return true;
    default:
        return false;
    }
}

int KelResolveCodePage(int codePage)
{
    return codePage == kKelCodePageAnsi ? KelGetSystemCodePage() : codePage;
}

bool KelIsLeadByte(int codePage, std::uint8_t byte)
{
    switch (KelResolveCodePage(codePage)) {
    case 932:
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return false;
    }
}

bool KelIsSystemLeadByte(std::uint8_t byte)
{
    return KelIsLeadByte(kKelCodePageAnsi, byte);
}
