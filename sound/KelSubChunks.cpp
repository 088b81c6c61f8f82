/*
 * Reads sub-chunk headers and bodies out of a chunk's bytes and turns time-base codes into
 * milliseconds. The bounds are summed in 64 bits, so a position or length near 2^32 cannot wrap
 * around and pass the test.
 */
#include "sound/KelSubChunks.h"

std::span<const std::uint8_t> KelSubChunkRef::Body(std::span<const std::uint8_t> chunk) const
{
    const std::uint64_t start = std::uint64_t{position} + 8;
    if (!present || start + length > chunk.size()) {
        return {};
    }
    return chunk.subspan(static_cast<std::size_t>(start), length);
}

KelSubChunkHeader KelReadSubChunkHeader(std::span<const std::uint8_t> chunk, std::uint32_t position)
{
    KelSubChunkHeader header;
    if (std::uint64_t{position} + 8 > chunk.size()) {
        return header;
    }
    const auto be = [&](std::size_t at) {
        return (std::uint32_t{chunk[at]} << 24) | (std::uint32_t{chunk[at + 1]} << 16) |
               (std::uint32_t{chunk[at + 2]} << 8) | std::uint32_t{chunk[at + 3]};
    };
    header.id = be(position);
    header.length = be(position + 4);
    // A length that runs too far is still reported, with whole left false: at position 0 a length
    // of 20 needs 28 bytes, and a chunk of 24 fails.
    header.whole = std::uint64_t{position} + 8 + header.length <= chunk.size();
    return header;
}

std::int32_t KelSoundTimeBaseMs(int code)
{
    switch (code) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 4;
    case 3:
        return 5;
    case 16:
        return 10;
    case 17:
        return 20;
    case 18:
        return 40;
    case 19:
        return 50;
    default:
        return -1;
    }
}
