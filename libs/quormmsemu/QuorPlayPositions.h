#pragma once
// Position arithmetic of the player, in ms: where a content position falls within its pass, where the
// sound stands at it, and the last position of all repeats.

#include <cstdint>

namespace quormms {

std::int32_t QuorPassPosition(std::int32_t position, std::int32_t loopLength, std::int32_t repeatCounter);
// -1 when the sound does not play there (past the end, or past the sound's own length in the pass).
std::int32_t QuorSoundPositionOf(std::int32_t position, std::int32_t endPosition, std::int32_t loopLength,
                                 std::int32_t soundLength);
// For n passes (0 endless).
std::int32_t QuorEndPosition(std::uint8_t passes, std::int32_t loopLength);

} // namespace quormms
