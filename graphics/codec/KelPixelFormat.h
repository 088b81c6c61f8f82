#pragma once
// The phone pixel formats the image decoders write, by code: 8 RGB332, 15 RGB555 (bit 15 clear),
// 16 RGB565, 24 three bytes R, G, B. The 16-bit formats are stored as native 16-bit values.

#include <cstdint>

constexpr int kKelPixelRgb332 = 8;
constexpr int kKelPixelRgb555 = 15;
constexpr int kKelPixelRgb565 = 16;
constexpr int kKelPixelRgb888 = 24;

// 0 for a code that is not a pixel format.
constexpr int KelPixelFormatBytes(int format)
{
    switch (format) {
    case kKelPixelRgb332:
        return 1;
    case kKelPixelRgb555:
    case kKelPixelRgb565:
        return 2;
    case kKelPixelRgb888:
        return 3;
    default:
        return 0;
    }
}

constexpr std::uint8_t KelPackRgb332(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return static_cast<std::uint8_t>((r & 0xE0) | ((g >> 3) & 0x1C) | (b >> 6));
}

constexpr std::uint16_t KelPackRgb555(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return static_cast<std::uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

constexpr std::uint16_t KelPackRgb565(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
