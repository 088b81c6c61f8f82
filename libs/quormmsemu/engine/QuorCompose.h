#pragma once
// Frames from the displayed objects, and the only way pixels leave the engine: the presenter table.
// Composing allocates nothing: every surface it touches exists since the engine opened.

#include "libs/quormmsemu/engine/QuorGraphics.h"

#include <cstdint>

namespace quormms {

void QuorDrawNode(QuorGraphics& g, QuorSurface& frame, QuorDisplayNode& node);
// The backdrop, then sequence 1's objects in the order they started, then sequence 2's, each once the
// frame time has reached its start.
void QuorComposeFrame(QuorGraphics& g, QuorSurface& frame, std::int32_t time);

// The view clipped to the picture, placed at the view offset and clipped to the screen; false when
// nothing remains. source is {x, y, width, height}, destination {x, y}.
bool QuorViewRects(const QuorDisplaySettings& display, std::int16_t (&source)[4],
                   std::int16_t (&destination)[2]);
void QuorPresent(const QuorPresenter& presenter, const QuorDisplaySettings& display,
                 const QuorSurface& frame);
void QuorClearScreen(const QuorPresenter& presenter, const QuorDisplaySettings& display);
// -1 for a negative width or height (the old view stays).
int QuorSetView(QuorDisplaySettings& display, const QuorRect16& view, std::int16_t offsetX,
                std::int16_t offsetY);

// The frame pair: compose into the back frame object by object (the caller may look at its commands
// between two), present it (swapping with two), present the one on show.
void QuorFramePairBegin(QuorGraphics& g, std::int32_t time);
// Draws the object at the walk and moves on; false once the walk has passed the last one.
bool QuorFramePairNext(QuorGraphics& g);
void QuorFramePairCompose(QuorGraphics& g, std::int32_t time);
void QuorFramePairPresent(QuorGraphics& g);
void QuorFramePairPresentOther(QuorGraphics& g);
void QuorFramePairClear(QuorGraphics& g);

} // namespace quormms
