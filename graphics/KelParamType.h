#pragma once
// One of the graphics track's 65 parameter sets: what a new graphics event of its parameter number
// starts with (font, size, direction, attribute, coordinate systems, colours, transparency), and how many
// of the track's events use it. Stored inside the track information as the "PRMS" record.

#include "core/KelColor.h"

#include <array>
#include <cstdint>
#include <string>

class KelArchive;
class KelFont;

struct KelParamType {
    std::uint8_t number = 0;
    std::string name;
    KelFont* font = nullptr; // not owned: the data root's font
    std::int32_t fontSize = 12;
    std::int32_t direction = 0;
    std::int32_t attribute = 0;
    KelColor textColor{0x000000};
    KelColor textChangedColor{0x0000FF};
    KelColor backgroundColor{0xFFFFFF};
    KelColor backgroundChangedColor{0xFFFFFF};
    KelColor edgeColor{0xFFFFFF};
    KelColor edgeChangedColor{0xFFFFFF};
    std::int32_t coordinateFlags = 0;
    KelColor backdropColor{0xFFFFFF};
    KelColor transparentColor{0x000000};
    bool transparent = false;
    std::int32_t useCount = 0;

    bool operator==(const KelParamType&) const = default;
};

constexpr int kKelParamSetCount = 65;
constexpr int kKelFirstParamNumber = 63;
constexpr int kKelLastParamNumber = 127;
constexpr std::uint8_t kKelDefaultParamNumber = 64; // what a new display object follows
using KelParamSets = std::array<KelParamType, kKelParamSetCount>;

// The set a parameter number selects: 63..127 their own, every other number the first.
int KelParamSetIndex(std::uint8_t number);
// "Default" for the first set, "Unknown" numbered 63 + index for the others, all on `font`.
void KelResetParamSets(KelParamSets& sets, KelFont* font);

void KelWriteParamSets(KelArchive& archive, const KelParamSets& sets);
std::uint32_t KelGetParamSetsSize(const KelParamSets& sets);
// False for a wrong tag, with 25010 in the archive's load report (the sets stay as they were); the
// fonts become `font`. Sets past the 65th are read and dropped.
bool KelReadParamSets(KelArchive& archive, KelParamSets& sets, KelFont* font);
