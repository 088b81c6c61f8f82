/*
 * Paints each splash picture from a row of one table: a vertical gradient, the program name, a
 * subtitle and a frame, all on a 420 x 240 bitmap.
 */
#include "app/dialogs/KelSplashPictures.h"

#include <wx/dcmemory.h>
#include <wx/font.h>

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 240;

struct Picture {
    int id;
    const char* subtitle;
    wxColour top;
    wxColour bottom;
};

const Picture kPictures[] = {
    {1380, "Authoring tool for synchronised phone content", wxColour(24, 40, 72), wxColour(64, 112, 168)},
    {1382, "TQ-7 Emulator", wxColour(20, 64, 48), wxColour(72, 152, 112)},
    {1383, "ZU-5 Emulator", wxColour(72, 40, 20), wxColour(176, 112, 56)},
    {1384, "Playback board", wxColour(56, 24, 64), wxColour(136, 80, 160)},
};

} // namespace

wxBitmap KelDrawSplashPicture(int id)
{
    for (const Picture& p : kPictures) {
        if (p.id != id) {
            continue;
        }
        wxBitmap bitmap(kWidth, kHeight, 24);
        wxMemoryDC dc(bitmap);
        dc.GradientFillLinear(wxRect(0, 0, kWidth, kHeight), p.top, p.bottom, wxSOUTH);
        dc.SetTextForeground(*wxWHITE);
        wxFont title(wxFontInfo(40).Bold().Family(wxFONTFAMILY_SWISS));
        dc.SetFont(title);
        const wxSize t = dc.GetTextExtent("VOSK");
        // The name ends at the middle line and the subtitle starts 16 pixels below it. A name 200
        // pixels wide starts at x = (420 - 200) / 2 = 110.
        dc.DrawText("VOSK", (kWidth - t.x) / 2, kHeight / 2 - t.y);
        dc.SetFont(wxFontInfo(12).Family(wxFONTFAMILY_SWISS));
        const wxSize s = dc.GetTextExtent(p.subtitle);
        dc.DrawText(p.subtitle, (kWidth - s.x) / 2, kHeight / 2 + 16);
        dc.SetPen(wxPen(*wxWHITE, 2));
        // DrawRectangle fills with the current brush, so any other brush would cover the picture.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(8, 8, kWidth - 16, kHeight - 16);
        // Releases the bitmap from the DC before it is handed out.
        dc.SelectObject(wxNullBitmap);
        return bitmap;
    }
    return wxNullBitmap;
}
