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

// The 256-colour display's widening of RRRGGGBB into 5-5-5: red and green repeat their three bits as
// r2 r1 r0 r2 r1, blue its two as b1 b0 b1 b0 b1. PNG pictures in format 15 and the colour model's
// 3-3-2 colours both go through here, so a key colour reduced the same way matches a picture's pixels.
constexpr std::uint16_t KelRgb332ToRgb555(std::uint8_t v)
{
    const std::uint32_t r = (v >> 5) & 7;
    const std::uint32_t g = (v >> 2) & 7;
    const std::uint32_t b = v & 3;
    return static_cast<std::uint16_t>((((r << 2) | (r >> 1)) << 10) | (((g << 2) | (g >> 1)) << 5) |
                                      (b << 3) | (b << 1) | (b >> 1));
}
