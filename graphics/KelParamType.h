#pragma once
// One parameter set of the graphics track: what a new graphics event of its number starts with. The
// numbers 63 to 127 select one of the track's 65 sets; every other number selects the first.

#include "core/KelColor.h"

#include <cstdint>
#include <string>

class KelFont;

constexpr std::uint8_t kKelFirstParamNumber = 63;
constexpr std::uint8_t kKelLastParamNumber = 127;
constexpr std::uint8_t kKelDefaultParamNumber = 64; // what a new display object follows

struct KelParamType {
    std::uint8_t number = 0;
    std::string name;
    const KelFont* font = nullptr; // not owned
    std::uint32_t fontSize = 12;
    std::uint32_t direction = 0;
    std::uint32_t attribute = 0;
    KelColor textColor{0x000000};
    KelColor textChangedColor{0x0000FF};
    KelColor backgroundColor{0xFFFFFF};
    KelColor backgroundChangedColor{0xFFFFFF};
    KelColor edgeColor{0xFFFFFF};
    KelColor edgeChangedColor{0xFFFFFF};
    std::uint32_t coordinateFlags = 0;
    KelColor backdropColor{0xFFFFFF};
    KelColor transparentColor{0x000000};
    std::uint8_t transparent = 0;
    std::uint32_t useCount = 0;
};

// The index of the set a parameter number selects.
inline int KelParamSetIndex(std::uint8_t number)
{
    return number >= kKelFirstParamNumber && number <= kKelLastParamNumber ? number - kKelFirstParamNumber : 0;
}
