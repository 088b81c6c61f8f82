/*
 * Picks the width, height and scale for content on a display, with the scale counted in 4096ths. A
 * disabled display yields its own size, and content without a usable size yields the fallback;
 * both leave sizeKnown false. Otherwise, content that is too big is shrunk or cut to the display.
 */
#include "libs/quormmsemu/QuorDisplayArea.h"

#include <algorithm>

namespace quormms {

QuorAreaChoice QuorChooseDisplayArea(const QuorAreaInput& in)
{
    const std::int64_t dw = in.displayWidth, dh = in.displayHeight;
    const std::int64_t w = in.contentWidth, h = in.contentHeight;
    QuorAreaChoice choice;
    if (!in.displayEnabled) {
        choice.width = in.displayWidth;
        choice.height = in.displayHeight;
        return choice;
    }
    if (!in.ownSize || w <= 0 || h <= 0) {
        choice.width = in.fallbackWidth;
        choice.height = in.fallbackHeight;
        return choice;
    }
    choice.sizeKnown = true;
    if (in.fitToDisplay && (w > dw || h > dh)) {
        std::int64_t scale = 0;
        std::int64_t aw = 0, ah = 0;
        // Cross-multiplying in 64 bits compares the aspect ratios without rounding or overflow.
        if (h * dw == w * dh) {
            scale = dw * 4096 / w;
            aw = dw;
            ah = dh;
        } else if (h * dw < w * dh) {
            // Width is the tighter side here: 800 x 600 on 400 x 400 gives scale 2048 and height
            // 2048 * 600 / 4096 = 300.
            scale = dw * 4096 / w;
            aw = dw;
            ah = std::max<std::int64_t>(scale * h / 4096, 1);
        } else {
            scale = dh * 4096 / h;
            aw = std::max<std::int64_t>(scale * w / 4096, 1);
            ah = dh;
        }
        // A scale at or above the limit is dropped, and the area is cut to the display at full
        // scale instead.
        if (static_cast<std::uint32_t>(scale) >= in.scaleLimit) {
            scale = 4096;
            aw = std::min(w, dw);
            ah = std::min(h, dh);
        }
        choice.scale = static_cast<std::int32_t>(scale);
        choice.width = static_cast<std::int32_t>(aw);
        choice.height = static_cast<std::int32_t>(ah);
        return choice;
    }
    choice.width = static_cast<std::int32_t>(std::min(w, dw));
    choice.height = static_cast<std::int32_t>(std::min(h, dh));
    return choice;
}

} // namespace quormms
