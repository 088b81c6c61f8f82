/*
 * Draws the small pictures of the object list in memory, without loading image files. The state
 * strip and the header images are built once, on first use, and returned by reference from
 * function-local statics, while a drag cursor is drawn anew on each call. Header images and
 * cursors are painted on a key colour that is then turned into the transparent mask. Bitmaps need
 * a running wxWidgets GUI, so call these functions after it has started.
 */
#include "graphics/gui/KelObjectArt.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

#include <functional>

namespace {

const char* const kHeaderLabels[12] = {"ID",  "ID",  "Name", "Name", "Type", "Type",
                                       "Len", "Len", "W",    "W",    "H",    "H"};

// A small triangle pointing up (ascending) or down, right of `x`.
void DrawSortMark(wxDC& dc, int x, int height, bool up)
{
    // For the header height of 13 the middle is 6: the upward mark has its base at y 8 and its tip
    // at y 4, the downward one the reverse. Both span 6 pixels from x.
    const int mid = height / 2;
    const wxPoint upPoints[3] = {{x, mid + 2}, {x + 6, mid + 2}, {x + 3, mid - 2}};
    const wxPoint downPoints[3] = {{x, mid - 2}, {x + 6, mid - 2}, {x + 3, mid + 2}};
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawPolygon(3, up ? upPoints : downPoints);
}

// The mask colour of the header strip is pure green, as the strip's cells are masked with it.
wxBitmap MaskedCell(const std::function<void(wxDC&)>& paint)
{
    wxBitmap cell(50, 13, 24);
    {
        // The inner block ends the DC's life first, because a bitmap should not be converted while
        // it is still selected into a DC.
        wxMemoryDC dc(cell);
        dc.SetBackground(wxBrush(wxColour(0, 255, 0)));
        dc.Clear();
        paint(dc);
    }
    wxImage image = cell.ConvertToImage();
    image.SetMaskColour(0, 255, 0);
    return wxBitmap(image);
}

} // namespace

namespace KelObjectArt {

const wxBitmap& StateCells()
{
    static const wxBitmap cells = [] {
        // Four cells of 15 make a strip 60 wide. The first two stay white; the other two each get
        // an 11 pixel shape, set in by 2.
        wxBitmap strip(4 * kStateCell, kStateCell, 24);
        wxMemoryDC dc(strip);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // Referred: a filled green disc; unused: an empty grey ring.
        dc.SetPen(wxPen(wxColour(0, 96, 0)));
        dc.SetBrush(wxBrush(wxColour(48, 176, 48)));
        dc.DrawEllipse(kStateReferredX + 2, 2, 11, 11);
        dc.SetPen(wxPen(wxColour(128, 128, 128)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawEllipse(kStateUnusedX + 2, 2, 11, 11);
        // Released before the strip is returned, so the bitmap is no longer tied to the DC.
        dc.SelectObject(wxNullBitmap);
        return strip;
    }();
    return cells;
}

const std::vector<wxBitmap>& HeaderImages()
{
    static const std::vector<wxBitmap> images = [] {
        std::vector<wxBitmap> out;
        out.push_back(MaskedCell([](wxDC&) {}));
        for (bool up : {true, false}) {
            out.push_back(MaskedCell([up](wxDC& dc) { DrawSortMark(dc, 2, 13, up); }));
        }
        // These land at index 3 + i, an even i pointing up and the odd one after it down: i = 4
        // gives "Type" ascending at index 7, and i = 5 gives it descending at 8.
        for (int i = 0; i < 12; ++i) {
            out.push_back(MaskedCell([i](wxDC& dc) {
                dc.SetFont(wxFont(wxFontInfo(7)));
                dc.SetTextForeground(*wxBLACK);
                dc.DrawText(kHeaderLabels[i], 2, 0);
                DrawSortMark(dc, 40, 13, i % 2 == 0);
            }));
        }
        return out;
    }();
    return images;
}

wxCursor DragCursor(bool overTarget)
{
    // An arrow with a small page beside it; over a drop target the page carries a plus.
    wxBitmap picture(32, 32, 24);
    {
        wxMemoryDC dc(picture);
        // Magenta can serve as the key because the picture itself uses just black and white.
        dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
        dc.Clear();
        const wxPoint arrow[7] = {{0, 0}, {0, 16}, {4, 12}, {7, 18}, {9, 17}, {6, 11}, {11, 11}};
        dc.SetPen(*wxWHITE_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawPolygon(7, arrow);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(12, 16, 12, 10);
        if (overTarget) {
            dc.DrawLine(15, 21, 21, 21);
            dc.DrawLine(18, 18, 18, 24);
        } else {
            dc.DrawLine(15, 18, 21, 24);
            dc.DrawLine(21, 18, 15, 24);
        }
    }
    wxImage image = picture.ConvertToImage();
    image.SetMaskColour(255, 0, 255);
    // The hot spot is the tip of the arrow, drawn at 0, 0.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 0);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
    return wxCursor(image);
}

} // namespace KelObjectArt
