/*
 * Decodes one- and two-byte numbers through a moving cursor, testing the bound before the second
 * byte is touched so that a refused read leaves the cursor where it was.
 */
#include "libs/quormmsemu/engine/QuorNumbers.h"

namespace quormms {

bool QuorReadVarNum(const std::uint8_t*& pos, const std::uint8_t* end, std::uint32_t& value)
{
    if (pos >= end) {
        return false;
    }
    if (pos[0] < 0x80) {
        value = pos[0];
        pos += 1;
        return true;
    }
    if (end - pos < 2) {
        return false;
    }
    value = (std::uint32_t{pos[0]} & 0x7F) * 128 + pos[1] + 128;
    pos += 2;
    return true;
}

bool QuorReadShortNum(const std::uint8_t*& pos, const std::uint8_t* end, std::int32_t& value)
{
    if (pos >= end || pos[0] >= 0xF0) {
        return false;
    }
    if (pos[0] < 0xE0) {
        value = pos[0];
        pos += 1;
        return true;
    }
    if (end - pos < 2) {
        return false;
    }
    const std::int32_t raw = ((pos[0] & 0x0F) << 8) | pos[1];
    // Bit 11 is the sign: E8 00 gives raw 0x800 and so -2048, EF FF gives -1.
    value = raw >= 0x800 ? raw - 0x1000 : raw;
    pos += 2;
    return true;
}

} // namespace quormms
