/*
 * Computes a table-driven 16-bit CRC, high bit first, starting from 0xFFFF and inverted at the
 * end.
 */
#include "libs/quormmsemu/engine/QuorCrc16.h"

#include <array>

namespace quormms {

namespace {

constexpr std::array<std::uint16_t, 256> MakeTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned v = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            // For i = 1 the bit reaches the top after seven shifts, and the eighth gives entry
            // 0x1021.
            v = (v & 0x8000) ? ((v << 1) ^ 0x1021) : (v << 1);
        }
        table[i] = static_cast<std::uint16_t>(v);
    }
    return table;
}

constexpr auto kTable = MakeTable();

} // namespace

std::uint16_t QuorCrc16(const std::uint8_t* data, std::size_t n)
{
    if (data == nullptr || n < 3) {
        return 0;
    }
    std::uint16_t crc = 0xFFFF;
    // The last two bytes stay out of the sum, hence the minimum of 3.
    for (std::size_t i = 0; i + 2 < n; ++i) {
        crc = static_cast<std::uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ data[i]) & 0xFF]);
    }
    return static_cast<std::uint16_t>(~crc);
}

} // namespace quormms
