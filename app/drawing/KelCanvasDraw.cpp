/*
 * Converts between 0xRRGGBB canvas pixels and wx colours, copies a whole canvas to a device
 * context by way of a wxImage, and paints a drag tracker's entries as dotted frames two pixels
 * thick.
 */
#include "app/drawing/KelCanvasDraw.h"

#include <wx/bitmap.h>
#include <wx/image.h>

wxColour KelPixelToWx(std::uint32_t pixel)
{
    return wxColour((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

std::uint32_t KelWxToPixel(const wxColour& colour)
{
    // The colour's alpha is dropped and the top byte stays 0: red 255, green 128, blue 0 gives
    // 0xFF8000.
    return (static_cast<std::uint32_t>(colour.Red()) << 16) |
           (static_cast<std::uint32_t>(colour.Green()) << 8) | colour.Blue();
}

void KelDrawCanvas(wxDC& dc, int x, int y, const KelPixelCanvas& canvas)
{
    const int w = canvas.GetWidth();
    const int h = canvas.GetHeight();
    if (w <= 0 || h <= 0) {
        return;
    }
    // The image is left uncleared because the loop writes all of its bytes: pixel 2 with the value
    // 0x112233 fills bytes 6, 7 and 8 with 0x11, 0x22 and 0x33.
    wxImage image(w, h, false);
    unsigned char* rgb = image.GetData();
    const std::uint32_t* pixels = canvas.GetPixels();
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h); i < n; ++i) {
        rgb[3 * i] = static_cast<unsigned char>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(pixels[i]);
    }
    dc.DrawBitmap(wxBitmap(image), x, y, false);
}

void KelDrawDragFrames(wxDC& dc, const KelDragTracker& tracker, const wxColour& ink)
{
    dc.SetPen(wxPen(ink));
    for (const auto& entry : tracker.GetEntries()) {
        KelRect r = entry->current.Offset(tracker.m_offsetX, tracker.m_offsetY);
        for (int band = 0; band < 2; ++band) {
            // The halftone pixels of the four sides, as the canvas frames invert them.
            auto dot = [&](int x, int y) {
                if (((x + y) & 1) != 0) {
                    dc.DrawPoint(x, y);
                }
            };
            for (int x = r.left; x < r.right; ++x) {
                dot(x, r.top);
                dot(x, r.bottom);
            }
            for (int y = r.top; y < r.bottom; ++y) {
                dot(r.left, y);
                dot(r.right, y);
            }
            // The second band lies one pixel further in: sides at 10 and 20 become 11 and 19.
            r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        }
    }
}
