#pragma once
// The layout and picking rules of the colour pickers, with no window: client size in, cells, marker
// places and picked colours out. The controls draw and route the mouse; these decide.

#include "core/KelColor.h"
#include "core/KelPixelCanvas.h"

// The 8 x 32 palette: column = red level, row = green level x 4 + blue level.
struct KelColorGridGeometry {
    int width = 0;
    int height = 0;

    int Dx() const { return (width - 41) / 8; }
    int Dy() const { return (height - 25) / 32; }
    KelRect CellRect(int column, int row) const;
    KelRect ColumnHeaderRect(int column) const;
    KelRect RowHeaderRect(int row) const; // row 1 to 32
    KelPoint MarkerCentre(KelColorRef selected) const;
    // The square a marker dirties: centre - 4 to centre + 5.
    static KelRect MarkerSquare(KelPoint centre);
    // The colour under (x, y); in the header column or row the selected colour's column or row stays.
    KelColorRef Pick(int x, int y, KelColorRef selected) const;
};

struct KelHueSatGeometry {
    int width = 0;
    int height = 0;

    int W() const { return width - 9; }
    int H() const { return height - 9; }
    KelPoint MarkerForColor(KelColorRef c) const;
    KelPoint MarkerForPointer(int x, int y) const;
    void HueSatAtPointer(int x, int y, double* hue, double* saturation) const;
    void HueSatAtMarker(KelPoint marker, double* hue, double* saturation) const;
    // Marker - (4, 4) to marker + (20, 20).
    static KelRect MarkerArea(KelPoint marker);
};

struct KelValueBarGeometry {
    int width = 0;
    int height = 0;

    int H() const { return height - 9; }
    // The value at pointer row y, and the band to repaint around it.
    double ValueAt(int y) const;
    KelRect DirtyBand(int y) const;
    int ArrowTop(double value) const;
};

struct KelBasicStripGeometry {
    int width = 0;
    int height = 0;

    static const KelColorRef kColors[8];
    int RowHeight() const { return height / 8; }
    int RowAt(int y) const;
    // The row of a colour, or -1 when it is not one of the eight.
    static int RowOf(KelColorRef c);
    KelPoint MarkerTopLeft(int row) const;
};

// Our own marker art: a 9 x 9 ring (black outside, white inside) whose centre stays clear, and a 17 x 9
// arrow that is inverted over the value bar.
void KelDrawColorMarker(KelPixelCanvas& canvas, int left, int top);
void KelInvertValueArrow(KelPixelCanvas& canvas, int left, int top);

// The pixel work of each picker; buttonFace is a canvas pixel (0x00RRGGBB).
void KelRenderColorGridCells(KelPixelCanvas& canvas, const KelColorGridGeometry& g, KelColorRef selected);
void KelRenderHueSatField(KelPixelCanvas& canvas, const KelHueSatGeometry& g, KelPoint marker,
                          std::uint32_t buttonFace);
void KelRenderValueBar(KelPixelCanvas& canvas, const KelValueBarGeometry& g, double hue, double saturation,
                       double value, std::uint32_t buttonFace);
void KelRenderBasicStrip(KelPixelCanvas& canvas, const KelBasicStripGeometry& g, KelColorRef selected);
