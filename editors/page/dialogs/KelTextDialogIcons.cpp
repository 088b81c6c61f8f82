#include "editors/page/dialogs/KelTextDialogIcons.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

namespace {

constexpr int kSide = 16;

// A short bar of "text": a dark frame with three letters' worth of strokes.
void DrawTextBar(wxDC& dc, int x, int y, int width)
{
    dc.SetPen(wxPen(wxColour(0x30, 0x30, 0x30)));
    dc.SetBrush(wxBrush(wxColour(0xFF, 0xFF, 0xFF)));
    dc.DrawRectangle(x, y, width, 5);
    dc.SetPen(wxPen(wxColour(0x15, 0x65, 0xC0)));
    for (int stroke = x + 2; stroke < x + width - 2; stroke += 2) {
        dc.DrawLine(stroke, y + 1, stroke, y + 4);
    }
}

} // namespace

wxIcon KelTextDialogIcon(int iconId)
{
    if (iconId != kKelTextMergeIcon && iconId != kKelTextSplitIcon) {
        return wxIcon();
    }
    wxBitmap bitmap(kSide, kSide, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const bool merge = iconId == kKelTextMergeIcon;
        // The two bars on one side, the one bar on the other, joined by two strokes.
        const int pairX = merge ? 0 : 9;
        const int singleX = merge ? 9 : 0;
        DrawTextBar(dc, pairX, 1, 7);
        DrawTextBar(dc, pairX, 10, 7);
        DrawTextBar(dc, singleX, 5, 7);
        dc.SetPen(wxPen(wxColour(0xC6, 0x28, 0x28)));
        const int pairEnd = merge ? 7 : 8;
        const int singleEnd = merge ? 8 : 7;
        dc.DrawLine(pairEnd, 3, singleEnd, 6);
        dc.DrawLine(pairEnd, 12, singleEnd, 8);
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}
