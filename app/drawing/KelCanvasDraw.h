#pragma once
// Where the pixel canvas meets a window: the blit of a canvas to a device context, the canvas pixel as a
// wxColour, and drag frames drawn on a window from tracker state after the blit (a window under GTK3
// cannot invert; re-blitting the buffer erases them).

#include "core/KelPixelCanvas.h"
#include "core/pixeldraw/KelDragTracker.h"

#include <wx/colour.h>
#include <wx/dc.h>

wxColour KelPixelToWx(std::uint32_t pixel);
std::uint32_t KelWxToPixel(const wxColour& colour);
void KelDrawCanvas(wxDC& dc, int x, int y, const KelPixelCanvas& canvas);
// `ink` draws the halftone pixels; a window over a dark picture takes what inverting would give.
void KelDrawDragFrames(wxDC& dc, const KelDragTracker& tracker, const wxColour& ink = *wxBLACK);
