/*
 * Draws the visible part of a window through a memory bitmap; a false return means that draw was
 * never called and the target is untouched.
 */
#include "app/drawing/KelBufferedPaint.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

bool KelPaintBuffered(wxDC& target, const wxRect& clipBox, const wxSize& client, const KelBufferDrawFn& draw)
{
    const wxRect area = clipBox.Intersect(wxRect(client));
    if (area.IsEmpty()) {
        return false;
    }
    wxBitmap buffer(area.width, area.height);
    if (!buffer.IsOk()) {
        return false;
    }
    wxMemoryDC memory(buffer);
    if (!memory.IsOk()) {
        return false;
    }
    memory.SetDeviceOrigin(-area.x, -area.y);
    memory.SetClippingRegion(area);
    draw(memory, area);
    memory.DestroyClippingRegion();
    // Blit reads its source in logical coordinates, so the shifted origin has to be undone before
    // copying from 0, 0.
    memory.SetDeviceOrigin(0, 0);
    target.Blit(area.x, area.y, area.width, area.height, &memory, 0, 0, wxCOPY);
    memory.SelectObject(wxNullBitmap);
    return true;
}
