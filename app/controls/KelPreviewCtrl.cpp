/*
 * Paints one numbered picture of a graphics track on black. The setters store a number or the
 * track and ask for a repaint; the paint handler renders into a pixel canvas of the client size
 * and copies that to the window.
 */
#include "app/controls/KelPreviewCtrl.h"

#include "app/drawing/KelCanvasDraw.h"
#include "core/KelPixelCanvas.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelGraphicsTrackLink.h"
#include "graphics/KelImageData.h"

#include <wx/dcbuffer.h>

KelPreviewCtrl::KelPreviewCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE)
{
    // wxAutoBufferedPaintDC in OnPaint requires this style; it also stops the background from
    // being erased before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KelPreviewCtrl::OnPaint, this);
}

void KelPreviewCtrl::SetTrack(const KelGraphicsTrackLink* track)
{
    m_track = track;
    Refresh();
}

void KelPreviewCtrl::SetImage(std::int32_t number)
{
    m_image = number;
    m_bitmap = -1;
    Refresh();
}

void KelPreviewCtrl::SetBitmap(std::int32_t number)
{
    m_bitmap = number;
    m_image = -1;
    Refresh();
}

bool KelPreviewCtrl::HasPicture() const
{
    if (!m_track) {
        return false;
    }
    return (m_image != -1 && m_track->FindImage(m_image)) ||
           (m_bitmap != -1 && m_track->FindBitmap(m_bitmap));
}

// Edges go in and a width and height come out: an area at x 10 that is 100 wide is passed as left
// 10, right 110.
wxRect KelPreviewCtrl::FitRect(const wxSize& picture, const wxRect& area)
{
    const KelRect placed = KelImageData::FitPlacement(
        KelRect{area.x, area.y, area.x + area.width, area.y + area.height}, picture.x, picture.y);
    return wxRect(placed.left, placed.top, placed.Width(), placed.Height());
}

void KelPreviewCtrl::Render(KelPixelCanvas& canvas) const
{
    KelRect rect{0, 0, canvas.GetWidth(), canvas.GetHeight()};
    canvas.FillRect(rect, 0);
    // A number that finds nothing leaves the canvas black, since the setters keep the other number
    // at -1.
    if (const KelImageData* image = m_track && m_image != -1 ? m_track->FindImage(m_image) : nullptr) {
        image->Draw(canvas, rect, true, false, 0);
    } else if (const KelBitmapData* bitmap =
                   m_track && m_bitmap != -1 ? m_track->FindBitmap(m_bitmap) : nullptr) {
        bitmap->Draw(canvas, rect, true);
    }
}

void KelPreviewCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    // A window can be shrunk to a zero client size; the canvas still gets at least one pixel each
    // way.
    KelPixelCanvas canvas(std::max(client.x, 1), std::max(client.y, 1), 0);
    Render(canvas);
    KelDrawCanvas(dc, 0, 0, canvas);
}
