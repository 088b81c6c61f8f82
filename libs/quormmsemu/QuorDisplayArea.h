#pragma once
// The display area and scale Load chooses for content with graphics.

#include <cstdint>

namespace quormms {

struct QuorAreaInput {
    bool displayEnabled = true;
    std::int32_t displayWidth = 0, displayHeight = 0;
    std::int32_t fallbackWidth = 0, fallbackHeight = 0; // the default or alternative area size
    bool ownSize = false; // the content names its size
    std::int32_t contentWidth = 0, contentHeight = 0;
    bool fitToDisplay = false;
    std::uint32_t scaleLimit = 4096;
};

struct QuorAreaChoice {
    std::int32_t width = 0, height = 0;
    std::int32_t scale = 4096;
    bool sizeKnown = false;
};

QuorAreaChoice QuorChooseDisplayArea(const QuorAreaInput& in);

} // namespace quormms
