#pragma once
// One compressed glyph sheet: a palette, a binary code tree and a run-length coded stream of palette
// indices (all counts big-endian 32-bit), and its expansion into an array of indices, one byte each
// below 256 palette entries, else one native 16-bit value each.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

namespace glyf {

enum class ExpandStatus { Ok = 0, NoMemory = -4, Damaged = -5 };

// A sheet checked against its bytes: every count fits what is left, every child number names a palette
// index or an inner node, so the expansion never leaves the tables.
struct SheetView {
    std::uint32_t paletteCount = 0;
    const std::uint8_t* palette = nullptr; // 4 bytes per entry: opacity, red, green, blue
    std::uint32_t nodeCount = 0;
    const std::uint8_t* nodes = nullptr; // per node two big-endian 16-bit children (bit 0, bit 1)
    std::uint32_t expandedSize = 0;
    std::uint32_t streamLength = 0;
    const std::uint8_t* stream = nullptr;

    bool WideIndices() const { return paletteCount >= 256; }
};

// False, with the reason, when the bytes are no well-formed sheet.
bool ParseSheet(std::span<const std::uint8_t> bytes, SheetView& view, std::string& why);

struct ExpandedSheet {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
    bool wide = false;

    std::uint32_t IndexAt(std::size_t i) const
    {
        if (wide) {
            std::uint16_t v;
            std::memcpy(&v, data.get() + 2 * i, 2);
            return v;
        }
        return data[i];
    }
};

// Expands a parsed sheet. A run that would pass the expanded size makes the sheet damaged; a stream
// that ends inside a run length or a symbol ends the expansion without that run. The array is zeroed
// first, so what the stream leaves unwritten is palette index 0.
// Symbols are looked up several bits at a time; the result is that of ExpandSheetBitwise, byte for byte.
ExpandStatus ExpandSheet(const SheetView& view, ExpandedSheet& out, std::string& why);
// The same expansion one bit at a time: the reference the faster one is held to.
ExpandStatus ExpandSheetBitwise(const SheetView& view, ExpandedSheet& out, std::string& why);

} // namespace glyf
