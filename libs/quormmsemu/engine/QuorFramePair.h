#pragma once
// The pair of frame surfaces through which finished frames reach the host: the back one is drawn while
// the other is on show (with one surface, the same one). Frames are composed ahead and presented on
// time by the playback thread.

#include <cstdint>

namespace quormms {

struct QuorSurface;
struct QuorDisplayNode;

struct QuorFramePair {
    QuorSurface* frames[2] = {nullptr, nullptr}; // the second only with double buffering
    QuorDisplayNode* walk = nullptr;
    std::uint8_t drawing = 0; // index of the surface being drawn
    std::int32_t frameTime = 0;
};

} // namespace quormms
