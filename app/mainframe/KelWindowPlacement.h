#pragma once
// The 44-byte window placement record that the settings keep for windows: length, flags, show state,
// minimised and maximised positions and the normal rectangle, each a little-endian 32-bit value.

#include <array>
#include <cstdint>

struct KelWindowPlacement {
    static constexpr std::size_t kSize = 44;
    static constexpr std::int32_t kShowHide = 0;
    static constexpr std::int32_t kShowNormal = 1;
    static constexpr std::int32_t kShowMinimized = 2;
    static constexpr std::int32_t kShowMaximized = 3;

    std::int32_t flags = 0;
    std::int32_t showCmd = kShowNormal;
    std::int32_t minX = -1, minY = -1;
    std::int32_t maxX = -1, maxY = -1;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;

    std::array<std::uint8_t, kSize> ToBytes() const;
    // False when the length field is not 44 or the normal rectangle is empty.
    bool FromBytes(const std::uint8_t* bytes, std::size_t size);
};
