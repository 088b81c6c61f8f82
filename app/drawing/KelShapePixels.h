#pragma once
// Fills of rectangles, gradients down them, straight 1-pixel strokes with round ends and rectangles' frames
// with round corners, written straight into the memory of the image surface a cairo context draws on, with
// the pixels cairo's own fill or stroke of them gives. A fill or such a stroke covers whole pixels but at the
// stroke's ends and corners, and cairo covers each kind of end or corner alike wherever it stands: what one
// gives over a pixel of some value is learnt once, by cairo stroking the same shapes over that value on a
// small surface of its own, and kept (and so is what a whole pixel becomes). Anything else (a slanting line,
// a dot, a frame under 3 pixels across, a scaled context, a clip other than rectangles, a surface that is not
// plain memory of 24-bit pixels, a colour not opaque) is left to cairo: the call then answers false and draws
// nothing.

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <cstddef>

struct _cairo;

namespace KelShapePixels {

// A line between two pixels' centres, in user coordinates.
struct Segment {
    int x1, y1, x2, y2;
};

// Fills the rectangles (user coordinates) with the colour.
bool Fill(_cairo* cr, const wxColour& colour, const wxRect* rects, std::size_t count);

// Fills the rectangle with a gradient from the top colour down to the bottom one (each row one colour,
// learnt once a height and pair of colours).
bool GradientDown(_cairo* cr, const wxRect& rect, const wxColour& top, const wxColour& bottom);

// Strokes the lines and the frames (rectangles whose outer pixels the pen covers) as one path of the
// colour with a 1-pixel pen: where they meet they are covered once.
bool Stroke(_cairo* cr, const wxColour& colour, const Segment* lines, std::size_t lineCount,
            const wxRect* frames, std::size_t frameCount);

} // namespace KelShapePixels
