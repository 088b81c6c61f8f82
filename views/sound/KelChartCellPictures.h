#pragma once
// The information pane's header cells kept as pictures: a cell covers its rectangle whole, whatever lies
// under it, so once drawn at its place with its text, state, font and colours, the cell is shown again
// by copying the picture (a scroll draws the cells of every row it exposes anew). The picture is drawn
// at the cell's own coordinates, so that each pixel comes out as drawn in place.

#include "sound/KelChartDrawing.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include <cstdint>
#include <string>
#include <vector>

class KelWxChartDc;

class KelChartCellPictures {
public:
    // Draws the cell on the device, from its picture where the device draws through cairo.
    void Draw(KelWxChartDc& device, const KelChartRect& rect, const std::string& text, bool selected);

private:
    struct Cell {
        wxRect rect; // in the context's coordinates
        std::string text;
        bool selected = false;
        wxFont font;
        wxColour colours[4]; // the desktop's, as the device looked them up
        wxBitmap picture;
        std::uint64_t used = 0; // the clock when last shown
    };

    std::vector<Cell> m_cells;
    std::uint64_t m_clock = 0; // cells drawn
};
