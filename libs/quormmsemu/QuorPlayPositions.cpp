/*
 * Maps positions in repeated content to a pass, to the sound and to the end, with 64-bit products
 * to avoid overflow.
 */
#include "libs/quormmsemu/QuorPlayPositions.h"

#include <algorithm>

namespace quormms {

std::int32_t QuorPassPosition(std::int32_t position, std::int32_t loopLength, std::int32_t repeatCounter)
{
    if (position <= 0 || loopLength <= 0) {
        return position;
    }
    const std::int64_t cap = std::int64_t{loopLength} * repeatCounter;
    const std::int64_t p = std::min<std::int64_t>(position, cap);
    const std::int64_t r = p % loopLength;
    // A pass ends on its full length, not on 0: with loop 1000 and counter 2, 2500 is capped to
    // 2000 and gives 1000.
    return static_cast<std::int32_t>(r == 0 ? loopLength : r);
}

std::int32_t QuorSoundPositionOf(std::int32_t position, std::int32_t endPosition, std::int32_t loopLength,
                                 std::int32_t soundLength)
{
    if (position >= endPosition || loopLength <= 0 || position < 0) {
        return -1;
    }
    const std::int32_t r = position % loopLength;
    return r <= std::max(soundLength - 1, 0) ? r : -1;
}

std::int32_t QuorEndPosition(std::uint8_t passes, std::int32_t loopLength)
{
    if (loopLength <= 0) {
        return -1;
    }
    const std::int64_t loop = loopLength;
    // Three passes of 1000 end at 2999; endless play of 1000 ends at 2147481999, a whole number of
    // passes below the 32-bit limit.
    const std::int64_t end = passes == 0 ? (2147483647 / loop - 1) * loop - 1 : passes * loop - 1;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(end, -1, 2147483647));
}

} // namespace quormms
