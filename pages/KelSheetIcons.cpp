// The small icons of the event sheets, drawn here rather than shipped as pictures: a tile in the kind's
// colour with the kind's letters.
#include "pages/KelEventSheet.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/icon.h>

#include <cstring>

namespace {

// One icon's look; rgb is packed as 0xRRGGBB.
struct IconLook {
    int id;
    const char* letters;
    unsigned long rgb;
};

constexpr IconLook kLooks[] = {
    {1359, "R", 0x2E7D32}, {1360, "BT", 0x6A1B9A}, {1361, "B", 0x8E24AA},  {1362, "IT", 0x1565C0},
    {1363, "I", 0x1E88E5}, {1366, "T", 0xC62828},  {1367, "TB", 0xEF6C00}, {1374, "BX", 0x5D4037},
};

} // namespace

// Draws the icon afresh on each call. An id that is not in kLooks gives an empty wxIcon, which the
// caller can test with IsOk.
wxIcon KelSheetIcon(int iconId)
{
    const IconLook* look = nullptr;
    for (const IconLook& l : kLooks) {
        if (l.id == iconId) {
            look = &l;
        }
    }
    if (!look) {
        return wxIcon();
    }
    constexpr int kSize = 16;
    wxBitmap bitmap(kSize, kSize, 24);
    {
        // The inner block ends the DC's life before the icon is made, as a bitmap should not be
        // used while a DC still has it selected.
        wxMemoryDC dc(bitmap);
        // For 0x2E7D32 the shifts give red 46, green 125 and blue 50.
        const wxColour colour((look->rgb >> 16) & 0xFF, (look->rgb >> 8) & 0xFF, look->rgb & 0xFF);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetBrush(wxBrush(colour));
        dc.SetPen(wxPen(colour));
        dc.DrawRoundedRectangle(0, 0, kSize, kSize, 3);
        // Two letters need the smaller font to fit the 16 pixels.
        wxFont font(wxFontInfo(std::strlen(look->letters) > 1 ? 6 : 8).Bold().Family(wxFONTFAMILY_SWISS));
        dc.SetFont(font);
        dc.SetTextForeground(*wxWHITE);
        const wxSize extent = dc.GetTextExtent(look->letters);
        dc.DrawText(look->letters, (kSize - extent.x) / 2, (kSize - extent.y) / 2);
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}
