/*
 * Keeps the process's system code page in two atomic numbers, a default and an override, and
 * answers the questions that depend on it. KelResolveCodePage turns 0 into the page in force, and
 * the lead-byte tests go through it, so a new override changes their answers from the next call
 * on. The Shift-JIS arithmetic and the character set table use no shared state.
 */
#include "platform/KelCodePage.h"

#include <atomic>

namespace {

std::atomic<int> g_defaultCodePage{1252};
std::atomic<int> g_overrideCodePage{0};

} // namespace

int KelGetSystemCodePage()
{
    // Loaded once, so the value tested is the value returned even if another thread clears the
    // override in between.
    const int chosen = g_overrideCodePage.load();
    return chosen != 0 ? chosen : g_defaultCodePage.load();
}

bool KelInstallDefaultSystemCodePage(int codePage)
{
    // 0 counts as supported but is refused here: as a default it would make KelResolveCodePage
    // answer 0, a page that stands for itself.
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

std::uint16_t SjisToJis(std::uint16_t code)
{
    const unsigned lead = code >> 8;
    const unsigned trail = code & 0xFF;
    // Two JIS rows share one lead byte and the trail picks between them. For 0x889F, 2 * 0x88 is
    // 0x110, cut to 0x10; the trail is above 0x9E, so the row is 0x30 and the cell 0x9F - 0x7E =
    // 0x21, giving 0x3021.
    unsigned row = (lead < 0xE0 ? 2 * lead : 2 * (lead - 0x40)) & 0xFF;
    row += trail > 0x9E ? 0x20 : 0x1F;
    unsigned cell;
    if (trail < 0x7F) {
        cell = trail - 0x1F;
    } else if (trail <= 0x9E) {
        cell = trail - 0x20;
    } else {
        cell = trail - 0x7E;
    }
    return static_cast<std::uint16_t>(((row & 0xFF) << 8) | (cell & 0xFF));
}

int KelAnsiCharSetOf(int codePage)
{
    switch (codePage) {
    case 874:
    case 1200:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1255:
    case 1257:
        return 0;
    case 936:
        return 134;
    case 949:
        return 129;
    case 950:
        return 136;
    case 1256:
        return 178;
    case 1258:
        return 163;
    case 20866:
        return 204;
    default:
        return 128;
    }
}
