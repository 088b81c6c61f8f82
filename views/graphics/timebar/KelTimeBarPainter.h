#pragma once
// What the time bar's rows draw with: text measured and drawn in a font described by its request (face,
// height in pixels, weight, character set, pitch), filled rectangles, frames and pen lines, and the
// system colours of buttons. The window paints through one over its device context; tests record.

#include "core/KelColor.h"
#include "core/KelPixelCanvas.h"

#include <cstdint>
#include <string>

struct KelTimeBarFont {
    std::string faceName; // empty: the face follows the character set
    int height = 0;       // pixels
    int weight = 0;       // 0 default, 400 normal, 600 semi-bold, 700 bold
    int charSet = 0;
    bool fixedPitch = false;
    bool operator==(const KelTimeBarFont&) const = default;
};

struct KelTimeBarExtent {
    int cx = 0;
    int cy = 0;
};

enum class KelTimeBarPen { Solid, Dot, DashDotDot };
enum class KelTimeBarSysColor { ButtonFace, ButtonHighlight, ButtonShadow };
// Text on one line: centred both ways, centred with its top (bottom) at the box's top (bottom).
enum class KelTimeBarAlign { Centre, TopCentre, BottomCentre };

class KelTimeBarPainter {
public:
    virtual ~KelTimeBarPainter() = default;
    // `text` is in the document's code page.
    virtual KelTimeBarExtent MeasureText(const std::string& text, const KelTimeBarFont& font) = 0;
    virtual KelColorRef GetSysColor(KelTimeBarSysColor which) const = 0;
    virtual void FillRect(const KelRect& rect, KelColorRef color) = 0;
    // A one-pixel frame just inside the rectangle.
    virtual void FrameRect(const KelRect& rect, KelColorRef color) = 0;
    // From (x0, y0) up to, not including, (x1, y1).
    virtual void DrawLine(int x0, int y0, int x1, int y1, KelColorRef color, KelTimeBarPen pen) = 0;
    // Transparent background, no prefix characters.
    virtual void DrawText(const std::string& text, const KelTimeBarFont& font, const KelRect& box,
                          KelColorRef color, KelTimeBarAlign align) = 0;
};
