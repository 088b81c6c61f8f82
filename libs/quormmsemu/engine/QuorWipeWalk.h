#pragma once
// The characters of a text or text block object in reading order, each at the cell where it is drawn
// (text blocks line by line with the line's alignment offset), for the wipe sequence and the pictogram
// animation.

#include "libs/quormmsemu/engine/QuorGraphics.h"

#include <cstdint>
#include <functional>

namespace quormms {

struct QuorTextCodes;

struct QuorCharPlace {
    std::uint32_t index; // among the characters drawn
    std::uint32_t code;
    std::int32_t state;
    std::int32_t x, y, width, height;
    int known; // QuorCharCell's result
};

void QuorForEachCell(const QuorGraphics& g, const QuorDisplayNode& node,
                     const std::function<void(const QuorTextCodes&, const QuorCharPlace&)>& visit);
// Draws the characters [from, to) in the after-wipe colours and marks animation entries in their cells.
void QuorWipeCharacters(QuorGraphics& g, QuorDisplayNode& node, std::uint32_t from, std::uint32_t to);

} // namespace quormms
