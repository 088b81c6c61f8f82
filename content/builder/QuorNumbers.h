#pragma once
// The two variable-length number encodings of the graphics chunks. VarNum: 0 to 16511 in one or two
// bytes. Coord: -2048 to 2047, 0 to 223 in one byte, the rest as 0xE0 | the top four bits of a 12-bit two's
// complement, then its low byte. A value out of range encodes to nothing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::uint32_t kVarNumMax = 16511;

struct QuorEncodedNumber {
    std::uint8_t bytes[2] = {0, 0};
    std::uint8_t size = 0;

    std::span<const std::uint8_t> Bytes() const { return {bytes, size}; }
};

QuorEncodedNumber VarNum(std::uint32_t value);
QuorEncodedNumber Coord(std::int32_t value);

void AppendVarNum(std::vector<std::uint8_t>& out, std::uint32_t value);
void AppendCoord(std::vector<std::uint8_t>& out, std::int32_t value);

// Readers: decode at `pos` and advance it; false (pos unchanged) when the bytes run out or, for Coord,
// the first byte is 0xF0 or more.
bool ReadVarNum(std::span<const std::uint8_t> bytes, std::size_t& pos, std::uint32_t& value);
bool ReadCoord(std::span<const std::uint8_t> bytes, std::size_t& pos, std::int32_t& value);
