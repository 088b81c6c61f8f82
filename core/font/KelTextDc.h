#pragma once
// A drawing context as text drawing sees it: the canvas and the context's text and background colours
// (KelColor values, 0x00BBGGRR).

#include "core/KelColor.h"
#include "core/KelPixelCanvas.h"

struct KelTextDc {
    KelPixelCanvas& canvas;
    KelColorRef textColor = 0x000000;
    KelColorRef backColor = 0xFFFFFF;
};
