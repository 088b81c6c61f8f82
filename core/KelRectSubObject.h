#pragma once
// A small value of a flags word, a rectangle and an enabled word. The terminal configuration carries one
// as its rectangle part, the contents information as its origin designation (flags bits 2-3: X coordinate
// system, bits 0-1: Y coordinate system).

#include "core/KelPixelCanvas.h"

#include <cstdint>

struct KelRectSubObject {
    std::int32_t flags = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t enabled = 0;

    KelRect GetRect() const { return {left, top, right, bottom}; }

    bool operator==(const KelRectSubObject&) const = default;
};
