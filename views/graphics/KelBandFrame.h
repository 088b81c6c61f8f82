#pragma once
// The rubber band's frame: a one-pixel dark frame with a light dotted one on it, with the pixels of the
// toolkit's two rectangle calls (black pen, then white dotted pen) for much less on a large band.

#include <wx/dc.h>

void KelDrawBandFrame(wxDC& dc, const wxRect& rect);
// The two toolkit calls themselves.
void KelStrokeBandFrame(wxDC& dc, const wxRect& rect);
