#pragma once
// The largest picture the decoders accept. Far above any phone's screen (terminal limits are their
// callers' business); it only keeps a forged header from making a decoder allocate gigabytes.

#include <cstdint>

constexpr std::uint32_t kKelMaxImageSide = 16384;
constexpr std::uint64_t kKelMaxImagePixels = 32ull * 1024 * 1024;

inline bool KelImageSizeAllowed(std::uint64_t width, std::uint64_t height)
{
    return width >= 1 && height >= 1 && width <= kKelMaxImageSide && height <= kKelMaxImageSide &&
           width * height <= kKelMaxImagePixels;
}
