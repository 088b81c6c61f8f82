#pragma once
// 1-bit glyphs as the terminal keeps them: width x height bits, row by row, most significant bit first,
// nothing between rows; a set bit is ink.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline std::size_t KelGlyphByteSize(int width, int height)
{
    return width <= 0 || height <= 0
               ? 0
               : (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 7) / 8;
}

inline bool KelGlyphBit(std::span<const std::uint8_t> bits, int width, int x, int y)
{
    const std::size_t i =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    return i / 8 < bits.size() && (bits[i / 8] & (0x80 >> (i % 8))) != 0;
}

inline void KelSetGlyphBit(std::span<std::uint8_t> bits, int width, int x, int y)
{
    const std::size_t i =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    if (i / 8 < bits.size()) {
        bits[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    }
}

// One byte per pixel (0 paper, 1 ink): what a system font draws into before it becomes a bit stream.
struct KelMonoImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;

    KelMonoImage(int w, int h)
        : width(w), height(h), ink(static_cast<std::size_t>(w > 0 && h > 0 ? w * h : 0))
    {
    }
    void Set(int x, int y)
    {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            ink[static_cast<std::size_t>(y * width + x)] = 1;
        }
    }
    bool Get(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<std::size_t>(y * width + x)];
    }
};

// Stretches a source glyph (sw x sh) to dw x dh at (dx, dy) into a cleared cell glyph of cw x ch. Like a
// black-on-white stretch, a shrunk pixel keeps ink when any of the pixels it covers has ink.
void KelStretchGlyph(std::span<const std::uint8_t> source, int sw, int sh, std::span<std::uint8_t> out,
                     int cw, int ch, int dx, int dy, int dw, int dh);
