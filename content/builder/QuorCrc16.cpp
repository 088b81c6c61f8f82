#include "content/builder/QuorCrc16.h"

#include <array>

namespace {

// kTables[k][b]: what byte b does to the register when k more bytes follow it; eight bytes a step, as a
// whole file (pictures included) passes through here.
using Tables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr Tables MakeTables()
{
    Tables tables{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 0x8000) ? ((c << 1) ^ 0x1021) : (c << 1);
        }
        tables[0][i] = static_cast<std::uint16_t>(c);
    }
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (unsigned i = 0; i < 256; ++i) {
            const unsigned c = tables[k - 1][i];
            tables[k][i] = static_cast<std::uint16_t>((c << 8) ^ tables[0][c >> 8]);
        }
    }
    return tables;
}

constexpr Tables kTables = MakeTables();

} // namespace

std::uint16_t QuorCrc16(std::span<const std::uint8_t> bytes)
{
    unsigned c = 0xFFFF;
    const std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        c = kTables[7][p[0] ^ (c >> 8)] ^ kTables[6][p[1] ^ (c & 0xFF)] ^ kTables[5][p[2]] ^ kTables[4][p[3]] ^
            kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
    }
    for (; n > 0; --n, ++p) {
        c = ((c << 8) ^ kTables[0][((c >> 8) ^ *p) & 0xFF]) & 0xFFFF;
    }
    return static_cast<std::uint16_t>(~c);
}
