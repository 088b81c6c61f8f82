#pragma once
// Rows of 8-bit indices (palette indices, grey samples, format-8 pixels) looked up in a table of 256
// pixels of 1, 2 or 3 bytes each. The AVX-512 path looks up 64 indices at once from the table's byte
// planes with byte permutes; the others read four indices a load and store a group of pixels at once,
// each pixel taken already shifted to its place in the group.

#include <bit>
#include <cstddef>
#include <cstdint>

struct KelPixelTable {
    std::size_t bytes;                 // per pixel: 1, 2 or 3
    std::uint8_t entries[256 * 3 + 1]; // pixel i at bytes x i, as the output stores it; one byte spare
                                       // for four-byte reads of three-byte pixels
    std::uint8_t planes[3][256];       // byte k of pixel i at planes[k][i]
    // Pixel i as the k-th pixel of a group stored in one move: four one-byte or two two-byte pixels in
    // 32 bits, two three-byte pixels in 64 (the last two bytes zero, overwritten by the next pair).
    std::uint32_t placed[4][256];
    std::uint64_t pairs[2][256];
};

// Fills the planes, groups and bytes from the entries, which the caller has set.
constexpr void KelFinishPixelTable(KelPixelTable* table, std::size_t bytes)
{
    // The value whose store in memory order puts byte v at byte position of a group of size bytes.
    const auto place = [](std::uint64_t v, std::size_t position, std::size_t size) {
        const std::size_t shift = std::endian::native == std::endian::little ? 8 * position
                                                                             : 8 * (size - 1 - position);
        return v << shift;
    };
    table->bytes = bytes;
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t i = 0; i < 256; ++i)
            table->planes[k][i] = k < bytes ? table->entries[bytes * i + k] : 0;
    for (std::size_t i = 0; i < 256; ++i) {
        for (std::size_t k = 0; k < 4; ++k) {
            std::uint32_t v = 0;
            for (std::size_t b = 0; b < bytes && bytes < 3 && k * bytes + b < 4; ++b)
                v |= static_cast<std::uint32_t>(place(table->entries[bytes * i + b], k * bytes + b, 4));
            table->placed[k][i] = v;
        }
        for (std::size_t k = 0; k < 2; ++k) {
            std::uint64_t v = 0;
            for (std::size_t b = 0; b < bytes && bytes == 3; ++b)
                v |= place(table->entries[bytes * i + b], k * bytes + b, 8);
            table->pairs[k][i] = v;
        }
    }
}

// out receives pixels x table.bytes bytes.
void KelLookupRow(std::uint8_t* out, const std::uint8_t* indices, const KelPixelTable& table,
                  std::size_t pixels);
