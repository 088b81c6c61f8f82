#pragma once
// Encodes an array of palette indices as a glyph sheet: the palette, a code tree over every palette
// entry built from the run symbols' frequencies, and the run-length coded stream, padded with 1 bits
// (the expander stops when the stream ends inside a run length).

#include <cstdint>
#include <vector>

namespace glyf {

struct PaletteEntry {
    std::uint8_t opacity; // 0 transparent
    std::uint8_t red, green, blue;
};

std::vector<std::uint8_t> EncodeSheet(const std::vector<PaletteEntry>& palette,
                                      const std::vector<std::uint16_t>& indices);

} // namespace glyf
