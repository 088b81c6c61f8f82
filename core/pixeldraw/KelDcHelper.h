#pragma once
// Three fills on one canvas: halftone darkening, checkerboard blend and a two-colour vertical gradient.
// Colours are colour values (0x00BBGGRR); the canvas is 0x00RRGGBB.

#include "core/KelColor.h"
#include "core/KelPixelCanvas.h"

class KelDcHelper {
public:
    explicit KelDcHelper(KelPixelCanvas& canvas) : m_canvas(canvas) {}
    virtual ~KelDcHelper() = default;

    // Blackens every pixel with x + y even (the brush's clear bits), the others stay.
    void FillHalftoneRect(int left, int top, int right, int bottom);
    // Width and height are whole multiples of the cell size.
    void FillCheckerBlend(int x, int y, int width, int height, KelColorRef color, int weight, int cellSize);
    // Line by line: the first row has the top colour, running linearly towards the bottom colour.
    void GradientRect(const KelRect& rect, KelColorRef top, KelColorRef bottom, int unused = 1);

private:
    KelPixelCanvas& m_canvas;
};
