#pragma once
// Object effects: per code a decode step, run once when the object starts, and a step, run whenever the
// record's next step time has come. A step answers 1 when the picture changed, 0 when not, and below 0
// to remove its record (the object stays).

#include "libs/quormmsemu/engine/QuorGraphics.h"

#include <cstdint>

namespace quormms {

using QuorEffectFunction = int (*)(QuorGraphics& g, QuorDisplayNode& node, QuorEffectRecord& record);

struct QuorEffectRow {
    std::int32_t code;
    QuorEffectFunction decode;
    QuorEffectFunction step;
};

// Ends at a row with code 0xFFFF.
extern const QuorEffectRow QuorEffectTable[];
const QuorEffectRow* QuorFindEffect(std::int32_t code);

// Applied while the event is parsed: the (tag, value) pairs change the node and the current copy.
void QuorDecodeAttributes(QuorGraphics& g, QuorDisplayNode& node, const std::uint8_t* data,
                          std::uint32_t length);
int QuorDecodeBanner(QuorGraphics& g, QuorDisplayNode& node, QuorEffectRecord& record);
// The decode step of every record; a record whose decode fails is removed.
void QuorRunEffectDecoders(QuorGraphics& g, QuorDisplayNode& node);

// Draws the object again in the chosen colour set; 0 done, -1 failed.
int QuorRedrawWithColors(QuorGraphics& g, QuorDisplayNode& node, bool afterWipe);

struct QuorPoint {
    std::int32_t x, y;
};
QuorPoint QuorInterpolate(std::int32_t duration, QuorPoint from, QuorPoint to, std::int32_t t);
// The three points A (top left), B (bottom left), C (top right) of a fade style's shape.
void QuorFadeShape(int style, std::int32_t width, std::int32_t height, QuorPoint (&points)[3]);

// The frame of an animation entry at the node's current time (1-based).
std::int32_t QuorAnimationFrame(const QuorDisplayNode& node, const QuorEffectRecord& record,
                                const QuorAnimationEntry& entry);

} // namespace quormms
