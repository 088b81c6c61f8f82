/*
 * Paints without keeping pixels between events: OnPaint makes a bitmap for the visible part of the
 * update box, lets DrawBuffer fill it and copies it to the window. The clip of the current paint
 * stays in m_clip for FillBackground, which is therefore meant to be called from within
 * DrawBuffer.
 */
#include "app/views/KelClientBufferScrollView.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

KelClientBufferScrollView::KelClientBufferScrollView(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                     const wxSize& size, long style)
    : wxScrolled<wxWindow>(parent, id, pos, size, style | wxHSCROLL | wxVSCROLL)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // One pixel per scroll unit makes scroll positions and virtual sizes plain pixel counts.
    SetScrollRate(1, 1);
    Bind(wxEVT_PAINT, &KelClientBufferScrollView::OnPaint, this);
}

void KelClientBufferScrollView::OnInitialUpdate()
{
    SetScrollSizes(wxSize(100, 100));
}

wxSize KelClientBufferScrollView::RecalcScrollSizes()
{
    const wxSize client = GetClientSize();
    SetScrollSizes(client);
    return client;
}

void KelClientBufferScrollView::SetScrollSizes(const wxSize& total)
{
    m_totalSize = total;
    SetVirtualSize(total);
}

void KelClientBufferScrollView::DrawBuffer(wxDC&, const wxRect&) {}

wxRect KelClientBufferScrollView::GetVisibleDocRect() const
{
    return wxRect(CalcUnscrolledPosition(wxPoint(0, 0)), GetClientSize());
}

wxRect KelClientBufferScrollView::VisibleClip(const wxRect& clip) const
{
    return clip.Intersect(GetVisibleDocRect());
}

void KelClientBufferScrollView::FillBackground(wxDC& dc, const wxColour& colour)
{
    const wxRect area = VisibleClip(m_clip);
    if (area.IsEmpty()) {
        return;
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(area);
}

void KelClientBufferScrollView::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    DoPrepareDC(dc);
    const wxRect updateBox = GetUpdateRegion().GetBox();
    const wxRect clip =
        VisibleClip(wxRect(CalcUnscrolledPosition(updateBox.GetTopLeft()), updateBox.GetSize()));
    if (clip.IsEmpty()) {
        return;
    }
    wxBitmap bitmap(clip.width, clip.height, 24);
    wxMemoryDC memory(bitmap);
    if (!bitmap.IsOk() || !memory.IsOk()) {
        return;
    }
    // Document point (clip.x, clip.y) lands on bitmap pixel (0, 0), so DrawBuffer can work in
    // document coordinates.
    memory.SetDeviceOrigin(-clip.x, -clip.y);
    memory.SetClippingRegion(clip);
    m_clip = clip;
    DrawBuffer(memory, clip);
    memory.DestroyClippingRegion();
    // The copy reads from pixel (0, 0), while its target, shifted by DoPrepareDC, takes document
    // coordinates.
    memory.SetDeviceOrigin(0, 0);
    dc.Blit(clip.x, clip.y, clip.width, clip.height, &memory, 0, 0);
}
