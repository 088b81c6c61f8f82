#pragma once
// Chunk framing of the QUOR content file. Every chunk is a 4-byte identifier, a big-endian 32-bit body
// size and the body; the file itself is the "MMMD" chunk whose size also counts the closing CRC-16.
// Chunks are built bottom-up from lists of byte blocks: ConcatChunks joins the blocks of its source lists
// into one new block, framed by an identifier or bare.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <span>
#include <vector>

using QuorChunkBlock = std::vector<std::uint8_t>;
using QuorChunkList = std::deque<QuorChunkBlock>;

// A chunk identifier: four letters, or three letters and a number byte ("MTR" + track number).
struct QuorChunkId {
    std::array<std::uint8_t, 4> bytes{};

    static QuorChunkId FromTag(const char (&tag)[5]);
    static QuorChunkId FromPrefix(const char (&prefix)[4], std::uint8_t number);
    bool operator==(const QuorChunkId&) const = default;
};

inline constexpr std::size_t kQuorChunkHeaderSize = 8;

// Joins the blocks of `sources` (taken off their lists in order, which are left empty) into one block
// appended to `dest`. A sum of 0 bytes adds nothing: no chunk with an empty body is ever written. With an
// identifier the block is framed (for "MMMD" the size counts two more bytes and two zero bytes are left for
// the CRC). False, with every source list emptied and nothing added, when memory runs out.
bool ConcatChunks(QuorChunkList& dest, const QuorChunkId* id, std::initializer_list<QuorChunkList*> sources);

// Writes the CRC-16 of everything before the last two bytes into them, big-endian. False for fewer than
// two bytes.
bool QuorWriteCrc(std::span<std::uint8_t> file);

// Big-endian helpers shared by the content readers and writers.
inline std::uint32_t QuorReadU32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
inline std::uint16_t QuorReadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline void QuorPutU32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}
inline void QuorPutU16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}
void QuorAppendU32(std::vector<std::uint8_t>& out, std::uint32_t v);
void QuorAppendU16(std::vector<std::uint8_t>& out, std::uint16_t v);
