#pragma once
// Buffered painting shared by KelBufferedStatic and KelBufferedWnd: the clip box, cut to the client area,
// is drawn into a memory bitmap whose origin is moved so that the drawing uses client coordinates, then
// copied to the window in one blit. Nothing is drawn when the area is empty or no bitmap can be made.

#include <wx/dc.h>
#include <wx/gdicmn.h>

#include <functional>

using KelBufferDrawFn = std::function<void(wxDC& dc, const wxRect& clip)>;

bool KelPaintBuffered(wxDC& target, const wxRect& clipBox, const wxSize& client, const KelBufferDrawFn& draw);
