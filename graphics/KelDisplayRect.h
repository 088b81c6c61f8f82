#pragma once
// Where graphics land on the phone display. Each axis of a placement has its coordinate system, a 2-bit
// field of a coordinate-flags word (X in bits 2-3, Y in bits 0-1): 0 standard (from the near edge), 1
// symmetrical (from the far edge to the object's far side), 2 layout (a proportion 0..127 of the free
// space). KelDisplayRect is the display geometry of one document, filled by the data accessor and built
// on the stack wherever a placement is computed; KelOriginMapper maps the document's offset origin into
// it.

#include "core/KelPixelCanvas.h"
#include "core/KelRectSubObject.h"
#include "core/font/KelFont.h" // KelSize

#include <cstdint>

// round(space * proportion / 127), halves away from zero: the near side of a layout placement.
std::int32_t KelLayoutOffset(std::int32_t space, std::int32_t proportion);

class KelOriginMapper {
public:
    explicit KelOriginMapper(const KelRectSubObject& origin) : m_origin(origin) {}
    virtual ~KelOriginMapper() = default;

    // The origin rectangle placed in a space of the rectangle's size; (0, 0, w, h) while the origin is
    // not enabled. The rectangle's own left and top are not added.
    KelRect MapRect(int left, int top, int right, int bottom) const;

private:
    const KelRectSubObject& m_origin;
};

class KelDisplayRect {
public:
    KelDisplayRect();
    virtual ~KelDisplayRect() = default;

    KelSize GetDisplaySize() const { return {displayWidth, displayHeight}; }
    // The drawing rectangle as (x, y, x + width, y + height).
    KelRect GetRect() const { return {x, y, x + width, y + height}; }
    KelSize GetSize() const { return {width, height}; }
    KelSize GetAreaSize() const { return {areaWidth, areaHeight}; }
    // The offset origin mapped into the drawing rectangle.
    KelRect GetDisplayRect() const;
    // Where the content area lies inside the drawing rectangle; (0, 0) while the origin is not enabled.
    KelPoint GetAreaOffset() const;

    std::int32_t displayWidth = 0;
    std::int32_t displayHeight = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t areaWidth = 0;
    std::int32_t areaHeight = 0;
    KelRectSubObject origin;
};
