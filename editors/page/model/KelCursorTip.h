#pragma once
// The text of a page view's drag tip: the dragged position in its own coordinate systems ("Std",
// "Sym" or "Lay" per axis), and for rectangles and text blocks their size (and line space). At most 79
// characters, as the tip's buffer holds.

#include <cstdint>
#include <string>

struct KelCursorTipValues {
    std::uint32_t coordinateCode = 0; // X system in bits 2-3, Y in bits 0-1
    std::uint32_t kind = 0;           // the event's kind bit
    bool draggingSteps = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int lineSpace = 0;
};

std::string KelCursorTipText(const KelCursorTipValues& values);
