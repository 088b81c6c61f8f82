#pragma once
// The number encodings of the graphics track, read with a bound: each reader takes the bytes from `pos`
// up to `end`, advances `pos` and answers false (pos unchanged) when the number runs past the end.

#include <cstdint>

namespace quormms {

// 0..127 in one byte; a first byte from 0x80 gives (first & 0x7F) * 128 + second + 128.
bool QuorReadVarNum(const std::uint8_t*& pos, const std::uint8_t* end, std::uint32_t& value);
// 0..223 in one byte; 0xE0..0xEF start a 12-bit two's complement (-2048..2047) in two bytes. A first
// byte from 0xF0 is no number (it is a coordinate byte).
bool QuorReadShortNum(const std::uint8_t*& pos, const std::uint8_t* end, std::int32_t& value);

inline std::uint32_t QuorBigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
inline std::uint16_t QuorBigEndian16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

} // namespace quormms
