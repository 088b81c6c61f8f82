/*
 * Converts a window placement to and from a fixed record of eleven little-endian 32-bit integers.
 * The first holds the record's size, which FromBytes checks before it accepts the rest.
 */
#include "app/mainframe/KelWindowPlacement.h"

namespace {

// Shifts an unsigned copy, so negative values work too: -2 is stored as FE FF FF FF.
void Put(std::array<std::uint8_t, KelWindowPlacement::kSize>& out, std::size_t at, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

std::int32_t Get(const std::uint8_t* in, std::size_t at)
{
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
        u |= std::uint32_t(in[at + i]) << (8 * i);
    }
    return static_cast<std::int32_t>(u);
}

} // namespace

std::array<std::uint8_t, KelWindowPlacement::kSize> KelWindowPlacement::ToBytes() const
{
    std::array<std::uint8_t, kSize> out{};
    const std::int32_t values[] = {
        static_cast<std::int32_t>(kSize), flags, showCmd, minX, minY, maxX, maxY, left, top, right, bottom};
    // Fills bytes 0 to 43, so kSize must be at least 44.
    for (std::size_t i = 0; i < 11; ++i) {
        Put(out, i * 4, values[i]);
    }
    return out;
}

bool KelWindowPlacement::FromBytes(const std::uint8_t* bytes, std::size_t size)
{
    // The length is tested before Get reads anything; extra bytes are ignored.
    if (!bytes || size < kSize || Get(bytes, 0) != static_cast<std::int32_t>(kSize)) {
        return false;
    }
    // Filled separately, so a refused record leaves this object unchanged.
    KelWindowPlacement p;
    p.flags = Get(bytes, 4);
    p.showCmd = Get(bytes, 8);
    p.minX = Get(bytes, 12);
    p.minY = Get(bytes, 16);
    p.maxX = Get(bytes, 20);
    p.maxY = Get(bytes, 24);
    p.left = Get(bytes, 28);
    p.top = Get(bytes, 32);
    p.right = Get(bytes, 36);
    p.bottom = Get(bytes, 40);
    if (p.right <= p.left || p.bottom <= p.top) {
        return false;
    }
    *this = p;
    return true;
}
