/*
 * Expands run-length coded bitmap rows into a caller's buffer in one forward pass.
 */
#include "libs/quormmsemu/engine/QuorRuns.h"

#include <algorithm>
#include <cstring>

namespace quormms {

std::size_t QuorUnpackRuns(const std::uint8_t* src, std::size_t srcLength, std::uint8_t* dst,
                           std::size_t dstLength)
{
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < srcLength && out < dstLength) {
        const std::uint8_t control = src[in++];
        if (control < 0x80) {
            // Cutting the count to both remainders keeps a literal run within the source and the
            // destination.
            const std::size_t count =
                std::min({std::size_t{control} + 1, srcLength - in, dstLength - out});
            std::memcpy(dst + out, src + in, count);
            in += count;
            out += count;
            continue;
        }
        // A repeat control with no byte after it writes nothing.
        if (in >= srcLength) {
            break;
        }
        const std::uint8_t value = src[in++];
        // For example, 0xFE repeats its byte 3 times and 0x80 repeats it 129 times.
        const std::size_t count = std::min(std::size_t{257u - control}, dstLength - out);
        std::memset(dst + out, value, count);
        out += count;
    }
    return out;
}

} // namespace quormms
