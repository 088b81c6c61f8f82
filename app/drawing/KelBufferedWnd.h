#pragma once
// A plain window that paints through a memory bitmap and never erases its background; derived windows
// only draw into the buffer (DrawBuffer).

#include "app/drawing/KelBufferedPaint.h"

#include <wx/window.h>

class KelBufferedWnd : public wxWindow {
public:
    KelBufferedWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0);

    bool PaintInto(wxDC& target, const wxRect& clipBox);

protected:
    virtual void DrawBuffer(wxDC& dc, const wxRect& clip);
    // On the window after the blit: what a buffer cannot invert (drag frames).
    virtual void DrawOverBuffer(wxDC& /*dc*/) {}

private:
    void OnPaint(wxPaintEvent& event);
};
