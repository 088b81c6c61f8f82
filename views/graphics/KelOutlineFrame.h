#pragma once
// A drag outline's frame: a two-pixel dark frame with round joins and a light dotted one on it (the
// toolkit's two rectangle calls), and the same pixels written straight into memory. Away from its four
// corners the frame's pixels do not depend on what lies under them; at the corners the round joins
// cover part of a pixel, whose colour is then a function of the colour under it, learnt from the
// toolkit for every channel value.

#include <wx/dc.h>

class KelBufferPixels;

// The two toolkit calls.
void KelStrokeOutlineFrame(wxDC& dc, const wxRect& rect);
// Whether KelWriteOutlineFrame gives the toolkit's pixels for a frame of this size (false where the
// toolkit's pixels could not be learnt).
bool KelCanWriteOutlineFrame(const wxSize& size);
// The pixels the frame can change.
wxRect KelOutlineFrameReach(const wxRect& rect);
// Fetches the memory the frame will be written into ahead of the write.
void KelPrefetchOutlineFrame(const KelBufferPixels& pixels, const wxRect& rect);
// Writes the frame over the pixels in memory, as KelStrokeOutlineFrame draws it over them.
void KelWriteOutlineFrame(KelBufferPixels& pixels, const wxRect& rect);
