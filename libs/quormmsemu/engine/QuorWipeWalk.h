#pragma once
// The characters of a text or text block object in reading order, each at the cell where it is drawn
// (text blocks line by line with the line's alignment offset), for the wipe sequence and the pictogram
// animation.

#include "libs/quormmsemu/engine/QuorGraphics.h"

#include <cstdint>
#include <type_traits>

namespace quormms {

struct QuorTextCodes;

struct QuorCharPlace {
    std::uint32_t index; // among the characters drawn
    std::uint32_t code;
    std::int32_t state;
    std::int32_t x, y, width, height;
    int known; // QuorCharCell's result
};

// The playback thread allocates nothing while it steps and draws: a plain callback, not std::function.
using QuorCellVisitor = void (*)(void* user, const QuorTextCodes& codes, const QuorCharPlace& place);
void QuorForEachCell(const QuorGraphics& g, const QuorDisplayNode& node, QuorCellVisitor visit, void* user);

template <typename Visit>
void QuorForEachCellOf(const QuorGraphics& g, const QuorDisplayNode& node, Visit&& visit)
{
    using V = std::remove_reference_t<Visit>;
    QuorForEachCell(
        g, node,
        [](void* user, const QuorTextCodes& codes, const QuorCharPlace& place) {
            (*static_cast<V*>(user))(codes, place);
        },
        &visit);
}
// Draws the characters [from, to) in the after-wipe colours and marks animation entries in their cells.
void QuorWipeCharacters(QuorGraphics& g, QuorDisplayNode& node, std::uint32_t from, std::uint32_t to);

} // namespace quormms
