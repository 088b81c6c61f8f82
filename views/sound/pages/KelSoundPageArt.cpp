/*
 * Draws the icons and list marks in code. SmallIcon paints with a device context on an opaque
 * bitmap, while ButtonIcon and MarkStrip compute each pixel's colour and alpha in a wxImage.
 * Nothing is cached, so each call builds a new picture.
 */
#include "views/sound/pages/KelSoundPageArt.h"

#include "views/sound/pages/KelSoundPagesUi.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cmath>

namespace KelSoundPageArt {

namespace {

// Whether a pixel centre lies inside the triangle (clockwise or not).
bool InTriangle(double x, double y, const wxPoint (&p)[3])
{
    // The sign of this cross product tells on which side of the line a-b the point lies. For the
    // play triangle, (5.5, 8.5) gives -16.5, -33 and -49.5: one sign, so inside. (3.5, 8.5) gives
    // 5.5 first and -43 next, so outside.
    const auto side = [x, y](const wxPoint& a, const wxPoint& b) {
        return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    };
    const double d0 = side(p[0], p[1]), d1 = side(p[1], p[2]), d2 = side(p[2], p[0]);
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

} // namespace

wxIcon SmallIcon(int iconId)
{
    const bool xv = iconId == KelSoundPageIds::kIconXv;
    if (!xv && iconId != KelSoundPageIds::kIconAudio) {
        // An id other than the two known ones yields an empty icon, for which IsOk() is false.
        return wxIcon();
    }
    constexpr int kSize = 16;
    wxBitmap bitmap(kSize, kSize, 24);
    {
        // The inner block ends the device context, which releases the bitmap before the icon
        // copies it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const wxColour colour = xv ? wxColour(0x00, 0x79, 0x6B) : wxColour(0x28, 0x35, 0x93);
        dc.SetBrush(wxBrush(colour));
        dc.SetPen(wxPen(colour));
        dc.DrawRoundedRectangle(0, 0, kSize, kSize, 3);
        dc.SetPen(wxPen(*wxWHITE, 2));
        if (xv) {
            // A mouth and a sound wave: the voice.
            dc.DrawLine(3, 4, 7, 12);
            dc.DrawLine(7, 4, 3, 12);
            dc.DrawArc(9, 4, 9, 12, 8, 8);
            dc.DrawArc(11, 3, 11, 13, 9, 8);
        } else {
            // A note.
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawEllipse(3, 9, 5, 4);
            dc.DrawLine(8, 11, 8, 3);
            dc.DrawLine(8, 3, 12, 5);
        }
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

wxBitmap ButtonIcon(int iconId)
{
    // Set pixel by pixel with alpha: a smoothed drawing over a key colour leaves a fringe of that colour.
    constexpr int kSize = 16;
    wxImage icon(kSize, kSize);
    // Creates the alpha channel, which must exist before single pixels can be given an alpha.
    icon.SetAlpha();
    // Every id but the stop icon's gets the play triangle.
    const bool stop = iconId == KelSoundPageIds::kIconStop;
    const wxColour fill = stop ? wxColour(200, 30, 30) : wxColour(0, 150, 0);
    const wxColour edge = stop ? wxColour(120, 0, 0) : wxColour(0, 100, 0);
    const wxPoint triangle[3] = {{4, 2}, {4, 13}, {13, 8}};
    const auto inside = [&](int x, int y) {
        // Positions beyond the image count as outside, so the border test may ask about neighbours
        // at -1 or 16.
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) {
            return false;
        }
        return stop ? x >= 3 && x <= 12 && y >= 3 && y <= 12 : InTriangle(x + 0.5, y + 0.5, triangle);
    };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (!inside(x, y)) {
                icon.SetRGB(x, y, 0, 0, 0);
                icon.SetAlpha(x, y, 0);
                continue;
            }
            // An inside pixel with an outside neighbour on one of its four sides takes the edge
            // colour. In the stop square, (3, 7) is edge because (2, 7) is outside, while (4, 7)
            // is fill.
            const bool border = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            const wxColour& colour = border ? edge : fill;
            icon.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
            icon.SetAlpha(x, y, 255);
        }
    }
    return wxBitmap(icon);
}

wxBitmap MarkStrip()
{
    // Four cells with a transparent ground; the list uses the third (a filled dot: used) and the fourth
    // (a ring: unused).
    wxImage strip(4 * kMarkSize, kMarkSize);
    strip.SetAlpha();
    for (int y = 0; y < kMarkSize; ++y) {
        for (int x = 0; x < strip.GetWidth(); ++x) {
            const int cell = x / kMarkSize;
            // Measured from the cell's middle pixel, 7 of 0..14. For x = 37 the cell is 2 and dx
            // is 0.
            const double dx = x % kMarkSize - 7.0;
            const double dy = y - 7.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            unsigned char red = 0, green = 0, blue = 0, alpha = 0;
            // The first two cells get a grey square of 11 x 11 pixels.
            if (cell < 2 && std::abs(dx) <= 5 && std::abs(dy) <= 5) {
                red = green = blue = 160;
                alpha = 255;
            } else if (cell == 2 && r <= 5.5) {
                // On the middle row, a pixel 3 from the centre is painted in the dot but stays
                // clear in the ring, whose band runs from 4.0 to 5.5; one at 5 is painted in both.
                red = 30, green = 130, blue = 220, alpha = 255;
            } else if (cell == 3 && r >= 4.0 && r <= 5.5) {
                red = green = blue = 110;
                alpha = 255;
            }
            strip.SetRGB(x, y, red, green, blue);
            strip.SetAlpha(x, y, alpha);
        }
    }
    return wxBitmap(strip);
}

} // namespace KelSoundPageArt
