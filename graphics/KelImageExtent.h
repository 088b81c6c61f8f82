#pragma once
// The size a PNG or JPEG file claims for its picture, read from its headers alone (the IHDR chunk of a
// PNG, the first frame header of a JPEG), so a picture too large to place is refused before a decoder
// allocates anything of that size. None when the headers do not say; the decoder then has the last word.

#include <cstdint>
#include <optional>
#include <span>

struct KelImageExtent {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

std::optional<KelImageExtent> KelClaimedPngExtent(std::span<const std::uint8_t> file);
std::optional<KelImageExtent> KelClaimedJpegExtent(std::span<const std::uint8_t> file);
