#pragma once
// Builds ADTS frames for tests: header fields as given, payload bytes of a fixed pattern.

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> MakeAdtsFrames(int frames, int frequencyIndex, int channels,
                                                std::size_t frameLength = 64)
{
    std::vector<std::uint8_t> out;
    for (int f = 0; f < frames; ++f) {
        const std::size_t len = frameLength;
        out.push_back(0xFF);
        out.push_back(0xF1); // MPEG-4, layer 0, no CRC
        out.push_back(static_cast<std::uint8_t>((1 << 6) | (frequencyIndex << 2) | ((channels >> 2) & 1)));
        out.push_back(static_cast<std::uint8_t>(((channels & 3) << 6) | ((len >> 11) & 3)));
        out.push_back(static_cast<std::uint8_t>((len >> 3) & 0xFF));
        out.push_back(static_cast<std::uint8_t>(((len & 7) << 5) | 0x1F));
        out.push_back(0xFC); // one raw data block
        for (std::size_t i = 7; i < len; ++i) {
            out.push_back(static_cast<std::uint8_t>(i * 37 + f));
        }
    }
    return out;
}
