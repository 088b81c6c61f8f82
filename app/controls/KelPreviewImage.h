#pragma once
// What a preview needs of a registered image or bitmap: its picture as 32-bit pixels 0x00RRGGBB, row by
// row. The registered images and bitmaps of the graphics track provide it.

#include <cstdint>

class KelPreviewImage {
public:
    virtual ~KelPreviewImage() = default;
    virtual int GetPreviewWidth() const = 0;
    virtual int GetPreviewHeight() const = 0;
    // Width x height pixels, or null when there is no picture.
    virtual const std::uint32_t* GetPreviewPixels() const = 0;
};
