#pragma once
// PackBits packets for monochrome bitmap rows: a header byte h read as signed, 0..127 copies the next
// h + 1 bytes, -127..-1 repeats the next byte 1 - h times, -128 repeats it 129 times (never written).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace KelPackBits {

// The most bytes Encode writes for length input bytes: one byte between two pairs costs four for three.
constexpr std::size_t MaxEncodedSize(std::size_t length)
{
    return (4 * length + 2) / 3;
}

// Writes the coded form of length bytes; destination must hold MaxEncodedSize(length) bytes.
std::size_t Encode(const std::uint8_t* source, std::uint8_t* destination, std::size_t length);
std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> source);

// Stops when the destination is full; a packet cut short by the end of the source ends there.
std::size_t Decode(const std::uint8_t* source, std::size_t sourceLength, std::uint8_t* destination,
                   std::size_t capacity);

} // namespace KelPackBits
