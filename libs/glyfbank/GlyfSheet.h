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

// Index i of an expanded array.
inline std::uint32_t IndexAt(const std::uint8_t* data, bool wide, std::size_t i)
{
    if (wide) {
        std::uint16_t v;
        std::memcpy(&v, data + 2 * i, 2);
        return v;
    }
    return data[i];
}

struct ExpandedSheet {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
    bool wide = false;

    std::uint32_t IndexAt(std::size_t i) const { return glyf::IndexAt(data.get(), wide, i); }
};

// Bytes past the end of an expanded array that ExpandSheetInto may overwrite: it writes short runs in
// whole blocks.
constexpr std::size_t kExpandSlack = 32;

// Expands a parsed sheet. A run that would pass the expanded size makes the sheet damaged; a stream
// that ends inside a run length or a symbol ends the expansion without that run. What the stream leaves
// unwritten is palette index 0.
// Run lengths and symbols are looked up over several bits at a time, two runs a step; the result is that
// of ExpandSheetBitwise, byte for byte.
ExpandStatus ExpandSheet(const SheetView& view, ExpandedSheet& out, std::string& why);
// The same into an array of view.expandedSize + kExpandSlack bytes.
ExpandStatus ExpandSheetInto(const SheetView& view, std::uint8_t* dest, std::string& why);
// The same expansion one bit at a time: the reference the faster one is held to.
ExpandStatus ExpandSheetBitwise(const SheetView& view, ExpandedSheet& out, std::string& why);

} // namespace glyf
