#pragma once
// The expansion one bit at a time, round by round: the reference every faster path is held to, and the
// path those take wherever they meet something unusual (the stream's end, a long run length, a long
// code, a run past the expanded size). Private to the library.

#include "libs/glyfbank/GlyfSheet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace glyf::detail {

inline std::uint16_t Be16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// The child for `bit` of inner node `node`.
inline std::uint32_t Child(const SheetView& view, std::uint32_t node, unsigned bit)
{
    return Be16(view.nodes + 4 * node + 2 * bit);
}

// Most significant bit first within each byte.
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::uint32_t length, std::uint64_t pos = 0)
        : m_data(data), m_bits(std::uint64_t(length) * 8), m_pos(pos)
    {
    }
    bool AtEnd() const { return m_pos >= m_bits; }
    unsigned Bit()
    {
        const unsigned b = (m_data[m_pos >> 3] >> (7 - (m_pos & 7))) & 1u;
        ++m_pos;
        return b;
    }
    std::uint64_t Left() const { return m_bits - m_pos; }
    std::uint64_t Position() const { return m_pos; }

private:
    const std::uint8_t* m_data;
    std::uint64_t m_bits;
    std::uint64_t m_pos;
};

// Where an expansion writes: `slots` indices of one byte each, or of two (native order) when wide.
struct IndexSink {
    std::uint8_t* data;
    std::size_t slots;
    bool wide;
    std::uint32_t expandedSize; // for the message of a run past the end
};

enum class Round { Continue, Stop, Damaged };

// Writes one run at index `written`; false, with the reason, when it would pass the end.
bool WriteRun(const IndexSink& out, std::size_t& written, std::uint64_t run, std::uint32_t number,
              std::string& why);

// One run length and symbol from where the reader stands, and its run written. Stop: the stream ended.
Round BitwiseRound(const SheetView& view, BitReader& in, const IndexSink& out, std::size_t& written,
                   std::string& why);

// Rounds until the stream ends or a run is damaged.
ExpandStatus BitwiseFrom(const SheetView& view, BitReader& in, const IndexSink& out, std::size_t& written,
                         std::string& why);

} // namespace glyf::detail
