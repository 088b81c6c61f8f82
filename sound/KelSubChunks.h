#pragma once
// Sub-chunks inside a track chunk's body: a four-character id, a 32-bit big-endian length and that many
// bytes. A reference names one by its position in the body.

#include <cstdint>
#include <span>

struct KelSubChunkRef {
    std::uint32_t position = 0; // of its id
    std::uint32_t length = 0;
    bool present = false;

    // The bytes after the 8-byte header; empty when absent or not inside the body.
    std::span<const std::uint8_t> Body(std::span<const std::uint8_t> chunk) const;
};

struct KelSubChunkHeader {
    std::uint32_t id = 0;
    std::uint32_t length = 0;
    // The whole sub-chunk lies inside the body.
    bool whole = false;
};

// The header at a position; only meaningful when at least 8 bytes are left there.
KelSubChunkHeader KelReadSubChunkHeader(std::span<const std::uint8_t> chunk, std::uint32_t position);

constexpr std::uint32_t KelFourCc(const char (&id)[5])
{
    return (std::uint32_t(std::uint8_t(id[0])) << 24) | (std::uint32_t(std::uint8_t(id[1])) << 16) |
           (std::uint32_t(std::uint8_t(id[2])) << 8) | std::uint32_t(std::uint8_t(id[3]));
}

// ms per tick of a time-base code of the sound chunks (0: 1, 1: 2, 2: 4, 3: 5, 16: 10, 17: 20, 18: 40,
// 19: 50); -1 for any other code.
std::int32_t KelSoundTimeBaseMs(int code);
