/*
 * Packs bytes into repeat and literal packets and expands them again. Encode walks the input once,
 * holding back either a growing run or a stretch of literals, and writes it when the stretch
 * breaks, reaches 128 bytes or meets the end of the input. Decode clips each packet to what is
 * left on both sides, so a short source or destination just ends the output early.
 */
#include "graphics/codec/KelPackBits.h"

#include <algorithm>
#include <cstring>

namespace KelPackBits {

namespace {

constexpr std::size_t kMaxPacket = 128;

class PacketWriter {
public:
    explicit PacketWriter(std::uint8_t* out) : m_out(out) {}

    void Repeat(std::size_t count, std::uint8_t value)
    {
        // Counts run from 2 to 128, giving headers 255 down to 129.
        m_out[m_written++] = static_cast<std::uint8_t>(257 - count);
        m_out[m_written++] = value;
    }

    void Literal(const std::uint8_t* bytes, std::size_t count)
    {
        // With a count of 0 the header would become 255, which Decode takes as a repeat of two.
        if (count == 0)
            return;
        m_out[m_written++] = static_cast<std::uint8_t>(count - 1);
        std::memcpy(m_out + m_written, bytes, count);
        m_written += count;
    }

    std::size_t Written() const { return m_written; }

private:
    std::uint8_t* m_out;
    std::size_t m_written = 0;
};

} // namespace

std::size_t Encode(const std::uint8_t* source, std::uint8_t* destination, std::size_t length)
{
    if (length == 0)
        return 0;
    PacketWriter out(destination);
    // The pending literals are always the bytes just before the current position, so they are kept
    // as a start index into the source.
    std::size_t literalStart = 0;
    std::size_t literalCount = 0;
    // Length of the equal stretch ending at byte i; 1 means no run is open. A A B C C becomes FF
    // A, 00 B, FF C.
    std::size_t run = 1;
    bool lastTaken = false;
    std::size_t i = 0;
    while (i + 1 < length) {
        lastTaken = false;
        if (source[i] == source[i + 1]) {
            out.Literal(source + literalStart, literalCount);
            literalCount = 0;
            ++run;
            if (run == kMaxPacket) {
                out.Repeat(kMaxPacket, source[i]);
                run = 1;
                // The full packet already holds byte i + 1, hence the step of two; if that was the
                // last byte, the tail must not write it again.
                lastTaken = i + 1 == length - 1;
                i += 2;
                continue;
            }
        } else if (run > 1) {
            out.Repeat(run, source[i]);
            run = 1;
        } else {
            if (literalCount == 0)
                literalStart = i;
            if (++literalCount == kMaxPacket) {
                out.Literal(source + literalStart, literalCount);
                literalCount = 0;
            }
        }
        ++i;
    }
    // The loop compares pairs, so the last byte is still open here: it closes a run or joins the
    // pending literals.
    if (run > 1) {
        out.Repeat(run, source[length - 1]);
    } else if (!lastTaken) {
        if (literalCount == 0)
            literalStart = length - 1;
        ++literalCount;
        if (literalCount > kMaxPacket) {
            out.Literal(source + literalStart, kMaxPacket);
            literalStart += kMaxPacket;
            literalCount -= kMaxPacket;
        }
        out.Literal(source + literalStart, literalCount);
    }
    return out.Written();
}

std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> source)
{
    std::vector<std::uint8_t> out(MaxEncodedSize(source.size()));
    // Encoding happens in the worst-case buffer first, then the vector shrinks to the bytes
    // written.
    out.resize(Encode(source.data(), out.data(), source.size()));
    return out;
}

std::size_t Decode(const std::uint8_t* source, std::size_t sourceLength, std::uint8_t* destination,
                   std::size_t capacity)
{
    std::size_t in = 0;
    std::size_t written = 0;
    while (in < sourceLength && written < capacity) {
        const std::uint8_t header = source[in++];
        if (header >= 0x80) {
            if (in == sourceLength)
                break;
            const std::size_t count = std::min<std::size_t>(257 - header, capacity - written);
            std::memset(destination + written, source[in++], count);
            written += count;
        } else {
            const std::size_t count =
                std::min({static_cast<std::size_t>(header) + 1, sourceLength - in, capacity - written});
            std::memcpy(destination + written, source + in, count);
            in += count;
            written += count;
        }
    }
    return written;
}

} // namespace KelPackBits
