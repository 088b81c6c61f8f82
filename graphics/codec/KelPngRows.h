#pragma once
// How the PNG front end turns one decoded row into phone pixels, chosen once per picture from the colour
// type, bit depth and output format, so that the rows run through loops of KelPixelRows.h. Plain data
// only: the decoder keeps the plan in the record that its error longjmp leaves intact.

#include "graphics/codec/KelPixelLookup.h"
#include "graphics/codec/KelPixelRows.h"

#include <cstddef>
#include <cstdint>

struct KelPngRowPlan {
    void (*convert)(const KelPngRowPlan& plan, const std::uint8_t* row, std::uint8_t* out);
    KelRowPacker pack;     // R, G, B into the output format; null for format 24
    KelRowPacker packRgbx; // R, G, B and a spare byte into the output format; null for format 24
    KelRowPacker unpack;   // the output format back into R, G, B and a spare byte; null for format 24
    KelRowPacker composite; // over R, G, B in format 24, over the unpacked row in the others
    KelRowPacker spread;    // samples of grey and palette rows into one byte each; null for depth 8
    std::size_t width;
    std::uint8_t* scratch; // width x 4 bytes, owned by the caller
    // Grey and palette rows: the output pixel of each sample value or palette index.
    KelPixelTable table;
};

// palette holds paletteSize entries of R, G, B (palette rows only). False for a colour type, bit depth
// or pixel format that PNG or the phone formats do not have.
bool KelMakePngRowPlan(KelPngRowPlan* plan, int colorType, int bitDepth, int pixelFormat,
                       const std::uint8_t* palette, int paletteSize, std::size_t width,
                       std::uint8_t* scratch);

inline void KelConvertPngRow(const KelPngRowPlan& plan, const std::uint8_t* row, std::uint8_t* out)
{
    plan.convert(plan, row, out);
}
