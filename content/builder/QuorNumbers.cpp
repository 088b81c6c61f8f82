/*
 * Packs integers into one or two bytes and reads them back. The encoders return size 0 for a value
 * out of range, and the Append functions then add nothing and report nothing, so a caller that
 * must not lose a value checks the range first.
 */
#include "content/builder/QuorNumbers.h"

QuorEncodedNumber VarNum(std::uint32_t value)
{
    QuorEncodedNumber out;
    if (value < 128) {
        out.bytes[0] = static_cast<std::uint8_t>(value);
        out.size = 1;
    } else if (value <= kVarNumMax) {
        // The offset of 128 avoids a second spelling of the one-byte values: 128 becomes 0x80 0x00
        // and 16511 becomes 0xFF 0x7F.
        const std::uint32_t v = value - 128;
        out.bytes[0] = static_cast<std::uint8_t>(0x80 | (v >> 7));
        out.bytes[1] = static_cast<std::uint8_t>(v & 0x7F);
        out.size = 2;
    }
    return out;
}

QuorEncodedNumber Coord(std::int32_t value)
{
    QuorEncodedNumber out;
    if (value >= 0 && value <= 223) {
        out.bytes[0] = static_cast<std::uint8_t>(value);
        out.size = 1;
    } else if (value >= -2048 && value <= 2047) {
        // The mask keeps the two's complement bits: -1 becomes 0xFFF and is written as 0xEF 0xFF.
        const std::uint32_t twelve = static_cast<std::uint32_t>(value) & 0xFFF;
        out.bytes[0] = static_cast<std::uint8_t>(0xE0 | (twelve >> 8));
        out.bytes[1] = static_cast<std::uint8_t>(twelve & 0xFF);
        out.size = 2;
    }
    return out;
}

void AppendVarNum(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    const QuorEncodedNumber n = VarNum(value);
    out.insert(out.end(), n.bytes, n.bytes + n.size);
}

void AppendCoord(std::vector<std::uint8_t>& out, std::int32_t value)
{
    const QuorEncodedNumber n = Coord(value);
    out.insert(out.end(), n.bytes, n.bytes + n.size);
}

bool ReadVarNum(std::span<const std::uint8_t> bytes, std::size_t& pos, std::uint32_t& value)
{
    if (pos >= bytes.size()) {
        return false;
    }
    const std::uint8_t first = bytes[pos];
    if (first < 0x80) {
        value = first;
        pos += 1;
        return true;
    }
    // pos is below the size here, so the subtraction cannot wrap.
    if (bytes.size() - pos < 2) {
        return false;
    }
    value = (std::uint32_t{first} & 0x7F) * 128 + bytes[pos + 1] + 128;
    pos += 2;
    return true;
}

bool ReadCoord(std::span<const std::uint8_t> bytes, std::size_t& pos, std::int32_t& value)
{
    if (pos >= bytes.size()) {
        return false;
    }
    const std::uint8_t first = bytes[pos];
    if (first <= 0xDF) {
        value = first;
        pos += 1;
        return true;
    }
    if (first > 0xEF || bytes.size() - pos < 2) {
        return false;
    }
    std::int32_t twelve = ((first & 0x0F) << 8) | bytes[pos + 1];
    // Bit 11 is the sign: 0xFFF less 0x1000 gives -1 again.
    if (twelve & 0x800) {
        twelve -= 0x1000;
    }
    value = twelve;
    pos += 2;
    return true;
}
