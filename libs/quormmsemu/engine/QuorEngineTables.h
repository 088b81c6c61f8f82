#pragma once
// The tables through which the engine reaches out: its user fills them, the engine holds no other link
// to the world. Defaults do nothing or fail.

#include "libs/quormmsemu/engine/QuorClock.h"

#include <cstddef>
#include <cstdint>

namespace quormms {

struct QuorRect16 {
    std::int16_t x = 0, y = 0, width = 0, height = 0;
};

// Finished frames and clear requests leave the engine only here.
struct QuorPresenter {
    void* user = nullptr;
    void (*draw)(void* user, void* hostContext, std::int32_t pictureWidth, std::int32_t pictureHeight,
                 const std::int16_t* source, const std::int16_t* destination, const std::uint16_t* pixels,
                 std::int32_t frameWidth, std::int32_t frameHeight) = nullptr;
    void (*clear)(void* user, void* hostContext, std::int32_t pictureWidth, std::int32_t pictureHeight,
                  const std::int16_t* source, const std::int16_t* destination) = nullptr;
};

// Pictogram frames for the text drawing: a frame count (0: no pictogram) and one frame's image in 5-5-5.
struct QuorPictogramBinding {
    void* user = nullptr;
    std::int32_t (*frameCount)(void* user, std::int32_t textCode, std::uint32_t code, std::int32_t width,
                               std::int32_t height) = nullptr;
    std::int32_t (*image)(void* user, std::uint16_t* pixels, std::uint16_t* transparent, std::int32_t textCode,
                          std::uint32_t code, std::int32_t frame, std::int32_t width, std::int32_t height) = nullptr;
};

// System-font glyphs for the text drawing: 0 with the 1-bit glyph of the cell (rows of ceil(w / 8)
// bytes, w the cell width or half of it for a half-width character) in out, -1 none.
struct QuorGlyphBinding {
    void* user = nullptr;
    std::int32_t (*render)(void* user, std::int32_t width, std::int32_t height, std::int32_t textCode,
                           std::int32_t state, std::uint32_t code, bool halfWidth, std::uint8_t* out,
                           std::size_t outSize) = nullptr;
};

// Engine events: 0 the thread started, 1 it ends, 2 a command was carried out, 3 a pass boundary with
// another pass to follow, 4 the end time (argument 1 when one counted repeat remained), 5 the sound
// check time, 7 the last repeat ended at a pass boundary. Called on the playback thread, never under
// the play-state lock.
struct QuorEngineEventSink {
    void* user = nullptr;
    void (*handler)(void* user, std::int32_t event, std::int32_t argument) = nullptr;
};

// What the open command hands over before the engine opens; the view may change while playing.
struct QuorDisplaySettings {
    std::int16_t screenWidth = 0, screenHeight = 0;
    std::int16_t displayWidth = 0, displayHeight = 0;
    std::int16_t pictureWidth = 0, pictureHeight = 0;
    void* hostContext = nullptr;
    std::int32_t scale = 4096; // 4.12 fixed point
    std::int16_t fontCells[8] = {12, 12, 9, 9, 16, 16, 20, 20};
    bool sizeKnown = false;
    QuorRect16 view;
    std::int16_t viewOffsetX = 0, viewOffsetY = 0;
    std::uint32_t workMemorySize = 0;
};

} // namespace quormms
