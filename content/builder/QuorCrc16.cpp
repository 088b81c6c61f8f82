#include "content/builder/QuorCrc16.h"

#include <array>

namespace {

constexpr std::array<std::uint16_t, 256> MakeTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 0x8000) ? ((c << 1) ^ 0x1021) : (c << 1);
        }
        table[i] = static_cast<std::uint16_t>(c);
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kTable = MakeTable();

} // namespace

std::uint16_t QuorCrc16(std::span<const std::uint8_t> bytes)
{
    std::uint16_t c = 0xFFFF;
    for (std::uint8_t b : bytes) {
        c = static_cast<std::uint16_t>((c << 8) ^ kTable[((c >> 8) ^ b) & 0xFF]);
    }
    return static_cast<std::uint16_t>(~c);
}
