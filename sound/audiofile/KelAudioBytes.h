#pragma once
// Integer reads at a position already checked against the bytes left, and the walk over the chunks of a
// RIFF or IFF form. The walk never leaves its parent: a chunk whose size passes the parent's end stops it.

#include <cstddef>
#include <cstdint>
#include <cstring>

inline std::uint16_t KelReadBe16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t KelReadBe32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
inline std::uint16_t KelReadLe16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t KelReadLe32(const std::uint8_t* p)
{
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// One chunk of a form: its id, where its data starts and the size its header records. The data may pass
// the parent's end only for the chunk a search stopped at (a "data" chunk shorter than announced).
struct KelAudioChunk {
    char id[4] = {};
    std::size_t dataOffset = 0;
    std::uint32_t size = 0;

    bool Is(const char* name) const { return std::memcmp(id, name, 4) == 0; }
    bool FitsIn(std::size_t end) const { return dataOffset <= end && size <= end - dataOffset; }
};

// Steps over the chunks in [begin, end) of a byte block; bigEndian selects IFF sizes over RIFF ones.
// Chunks are padded to an even size.
class KelAudioChunkWalk {
public:
    KelAudioChunkWalk(const std::uint8_t* bytes, std::size_t begin, std::size_t end, bool bigEndian)
        : m_bytes(bytes), m_position(begin), m_end(end), m_bigEndian(bigEndian)
    {
    }

    // The next chunk header when more than 8 bytes remain; false at the end.
    bool Next(KelAudioChunk& chunk)
    {
        if (m_position >= m_end || m_end - m_position <= 8) {
            return false;
        }
        const std::uint8_t* p = m_bytes + m_position;
        std::memcpy(chunk.id, p, 4);
        chunk.size = m_bigEndian ? KelReadBe32(p + 4) : KelReadLe32(p + 4);
        chunk.dataOffset = m_position + 8;
        m_current = chunk;
        return true;
    }
    // Moves past the current chunk and its pad byte; false when the chunk passes the parent's end.
    bool Skip()
    {
        if (!m_current.FitsIn(m_end)) {
            return false;
        }
        m_position = m_current.dataOffset + m_current.size;
        if ((m_current.size & 1) != 0 && m_position < m_end) {
            ++m_position;
        }
        return true;
    }

private:
    const std::uint8_t* m_bytes;
    std::size_t m_position;
    std::size_t m_end;
    bool m_bigEndian;
    KelAudioChunk m_current;
};
