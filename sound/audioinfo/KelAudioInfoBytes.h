#pragma once
// Big-endian reads for the analyses, at positions the caller has checked against the bytes left.

#include <cstdint>

namespace kel_audioinfo {

inline std::uint32_t Be16(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 8) | p[1];
}
inline std::uint32_t Be24(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}
inline std::uint32_t Be32(const std::uint8_t* p)
{
    return (Be16(p) << 16) | Be16(p + 2);
}
inline std::uint64_t Be64(const std::uint8_t* p)
{
    return (std::uint64_t{Be32(p)} << 32) | Be32(p + 4);
}
// Four 7-bit groups, as ID3v2 stores its tag size.
inline std::uint32_t Syncsafe32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0] & 0x7Fu} << 21) | (std::uint32_t{p[1] & 0x7Fu} << 14) |
           (std::uint32_t{p[2] & 0x7Fu} << 7) | (p[3] & 0x7Fu);
}
constexpr std::uint32_t FourCc(const char (&id)[5])
{
    return (std::uint32_t(std::uint8_t(id[0])) << 24) | (std::uint32_t(std::uint8_t(id[1])) << 16) |
           (std::uint32_t(std::uint8_t(id[2])) << 8) | std::uint32_t(std::uint8_t(id[3]));
}

} // namespace kel_audioinfo
