#pragma once
// The groups of settings a display object exchanges whole with its pages, lists and records: the display
// record, the wipe and wipe sequence, fade, move, banner, blink and colour blink. A designation is 1 for
// on and 0 for off.

#include "core/KelColor.h"

#include <cstdint>
#include <vector>

// One point of a move sequence: where the moving event is at `time` ms.
struct KelMoveEntry {
    std::uint32_t coordinateFlags = 0; // bits 2-3 the X system, bits 0-1 the Y system
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t time = 0;
    bool operator==(const KelMoveEntry&) const = default;
};

// Each field widened to 32 bits.
struct KelDisplayRecord {
    std::uint32_t coordinateFlags = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    KelColor textColor{0xFFFFFF};
    KelColor backdropColor{0xFFFFFF};
    KelColor thirdColor{0xFFFFFF};
    std::uint32_t transparent = 0;
    KelColor transparentColor{0xFFFFFF};
    std::uint32_t plane = 32;
    bool operator==(const KelDisplayRecord&) const = default;
};

struct KelWipeRecord {
    std::uint32_t designation = 0;
    std::uint32_t time = 1000;
    KelColor textColorAfter{0xFFFFFF};
    KelColor backdropColorAfter{0xFFFFFF};
    KelColor thirdColorAfter{0xFFFFFF};
    bool operator==(const KelWipeRecord&) const = default;
};

struct KelWipeSequenceRecord {
    std::uint8_t designation = 0;
    std::vector<std::uint32_t> durations;
    bool operator==(const KelWipeSequenceRecord&) const = default;
};

struct KelFadeRecord {
    std::uint8_t designation = 0;
    std::uint8_t inStyle = 0;
    std::uint32_t inTime = 1000;
    std::uint8_t outStyle = 0;
    std::uint32_t outTime = 1000;
    bool operator==(const KelFadeRecord&) const = default;
};

struct KelMoveRecord {
    std::uint32_t step = 0;
    std::vector<KelMoveEntry> entries;
    bool operator==(const KelMoveRecord&) const = default;
};

// Banner flags: bit 3 the type (vertical), bit 2 the negative direction, bits 0 and 1 the positive and
// negative turn directions.
constexpr std::uint32_t kKelBannerTypeBit = 8;
constexpr std::uint32_t kKelBannerDirectionBit = 4;
constexpr std::uint32_t kKelBannerPositiveTurnBit = 1;
constexpr std::uint32_t kKelBannerNegativeTurnBit = 2;
// The shortest banner time the phones accept.
constexpr std::uint32_t kKelShortestBannerTime = 100;

struct KelBannerRecord {
    std::uint8_t designation = 0;
    std::uint32_t flags = 3;
    std::uint32_t windowSize = 64;
    std::uint32_t marginSize = 0;
    std::uint32_t startPosition = 0;
    std::uint32_t moveDistance = 100;
    std::uint32_t time = 1000;
    bool operator==(const KelBannerRecord&) const = default;
};

struct KelBlinkRecord {
    std::uint8_t designation = 0;
    std::uint32_t displayTime = 1000;
    std::uint32_t nonDisplayTime = 1000;
    std::uint32_t count = 0;
    bool operator==(const KelBlinkRecord&) const = default;
};

struct KelColorBlinkRecord {
    std::uint8_t designation = 0;
    std::uint32_t normalTime = 1000;
    std::uint32_t wipedTime = 1000;
    std::uint32_t count = 0;
    bool operator==(const KelColorBlinkRecord&) const = default;
};
