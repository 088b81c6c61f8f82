/*
 * Fills a terminal profile with built-in values, some of them picked by edition. They are gathered
 * in a fresh configuration that then replaces the caller's profile as a whole, so nothing of its
 * earlier content remains.
 */
#include "terminal/config/KelDefaultTerminal.h"

#include "core/KelEdition.h"
#include "terminal/config/KelDisplayConfig.h"

namespace {

// Values by edition: the Generic, Korean and Chinese editions; ARVO; all others.
struct ByEdition {
    std::int32_t plain;
    std::int32_t arvo;
    std::int32_t other;

    std::int32_t For(std::int32_t edition) const
    {
        if (edition == kKelEditionGeneric || edition == kKelEditionKorean || edition == kKelEditionChinese) {
            return plain;
        }
        return edition == kKelEditionArvo ? arvo : other;
    }
};

} // namespace

void SetDefaultTerminalProfile(KelDisplayConfig& profile, std::int32_t editionCode)
{
    // The braces follow the field order plain, arvo, other.
    const std::int32_t areaHeight = ByEdition{130, 120, 130}.For(editionCode);
    KelDisplayConfig c;
    c.SetName(kKelDefaultTerminalName);
    c.SetDisplaySize({120, 160});
    const std::int32_t areaTop = ByEdition{0, 20, 15}.For(editionCode);
    // The area takes edges, not sizes: for ARVO it runs from 20 to 20 + 120 = 140.
    c.SetDisplayArea({0, areaTop, 120, areaTop + areaHeight});
    c.SetDefaultFontLimit({11, ByEdition{12, 11, 11}.For(editionCode)});
    c.SetDefaultFontSize({12, ByEdition{13, 12, 12}.For(editionCode)});
    // Each pair is an item id and its value.
    const std::int32_t carried[][2] = {{13, 19968}, {14, 43000}, {15, 255}, {16, 0}, {17, 6000}, {18, 16}};
    for (const auto& item : carried) {
        c.SetItem(item[0], item[1]);
    }
    c.SetMaxImageSize({640, 480});
    c.SetItem24(true);
    c.SetDefaultAreaSize({120, areaHeight});
    c.SetDefaultAreaSize2({120, areaHeight});
    c.SetQvgaContents(false);
    // Each enable item is followed by its six values: 30 by 31 to 36, 37 by 38 to 43, 44 by 45 to
    // 50.
    for (int enableId : {30, 37, 44}) {
        c.SetItem(enableId, 1);
        const std::int32_t group[] = {11, 11, 12, 12, 0, 0};
        for (int i = 0; i < 6; ++i) {
            c.SetItem(enableId + 1 + i, group[i]);
        }
    }
    c.SetMemoryMode(0);
    // DefaultMemorySize in KelDisplayConfig.cpp holds the same three numbers; changing one place
    // does not change the other.
    c.SetMemorySize(static_cast<std::uint32_t>(ByEdition{86000, 336000, 348000}.For(editionCode)));
    profile.SetData(&c);
}
