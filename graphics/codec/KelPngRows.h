#pragma once
// How the PNG front end turns one decoded row into phone pixels, chosen once per picture from the colour
// type, bit depth and output format, so that the rows run through loops of KelPixelRows.h. Plain data
// only: the decoder keeps the plan in the record that its error longjmp leaves intact.

#include "graphics/codec/KelBlendRows.h"
#include "graphics/codec/KelPixelLookup.h"
#include "graphics/codec/KelPixelRows.h"

#include <cstddef>
#include <cstdint>

struct KelPngRowPlan {
    void (*convert)(const KelPngRowPlan& plan, const std::uint8_t* row, std::uint8_t* out);
    // Rows with alpha are blended in the scratch row: the output unpacked into R, G, B (three or four
    // bytes a pixel, see KelBlendFasterInRgbx), blended, packed back; or in format 24's output row itself
    // where three-byte pixels are not slower.
    KelRowPacker pack;        // R, G, B into the output format; null for format 24
    KelRowPacker packBlended; // the blended scratch row into the output format
    KelRowPacker unpack;      // the output format into the scratch row; null to blend in place
    KelRowPacker unpackRgb;   // the output format into R, G, B
    KelRowPacker composite;
    KelRowPacker spread; // samples of grey and palette rows into one byte each; null for depth 8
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
