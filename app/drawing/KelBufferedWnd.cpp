/*
 * Routes a window's paint events through KelPaintBuffered, bounded by the client area and with the
 * virtual DrawBuffer as the drawing step, then lets DrawOverBuffer draw on the window itself.
 */
#include "app/drawing/KelBufferedWnd.h"

#include <wx/dcclient.h>

KelBufferedWnd::KelBufferedWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                               long style)
    : wxWindow(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE)
{
    // The erase message is answered without erasing: the buffer covers every pixel.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_PAINT, &KelBufferedWnd::OnPaint, this);
}

bool KelBufferedWnd::PaintInto(wxDC& target, const wxRect& clipBox)
{
    return KelPaintBuffered(target, clipBox, GetClientSize(),
                            [this](wxDC& dc, const wxRect& clip) { DrawBuffer(dc, clip); });
}

void KelBufferedWnd::DrawBuffer(wxDC&, const wxRect&) {}

void KelBufferedWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // An update region of several pieces is repainted as its one bounding rectangle.
    PaintInto(dc, GetUpdateRegion().GetBox());
    DrawOverBuffer(dc);
}
