#pragma once
// Rows of 8-bit indices (palette indices, grey samples, format-8 pixels) looked up in a table of 256
// pixels of 1, 2 or 3 bytes each. The AVX-512 path looks up 64 indices at once from the table's byte
// planes with byte permutes; the others read eight indices a load and copy each pixel with one move.

#include <cstddef>
#include <cstdint>

struct KelPixelTable {
    std::size_t bytes;                 // per pixel: 1, 2 or 3
    std::uint8_t entries[256 * 3 + 1]; // pixel i at bytes x i, as the output stores it; one byte spare
                                       // for four-byte reads of three-byte pixels
    std::uint8_t planes[3][256];       // byte k of pixel i at planes[k][i]
};

// Fills the planes and bytes from the entries, which the caller has set.
void KelFinishPixelTable(KelPixelTable* table, std::size_t bytes);

// out receives pixels x table.bytes bytes.
void KelLookupRow(std::uint8_t* out, const std::uint8_t* indices, const KelPixelTable& table,
                  std::size_t pixels);
