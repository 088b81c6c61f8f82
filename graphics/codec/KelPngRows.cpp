/*
 * Turns decoded PNG rows into phone pixels by a plan made once per picture. KelMakePngRowPlan
 * takes the pack and unpack loops from the pixel format and the conversion from kRoutes; the rows
 * then go through ConvertIndexed, a table lookup, ConvertRgb, a repacking, or ConvertAlpha, a
 * blend over the output's present pixels. The conversions share the plan's scratch row, which is
 * overwritten from row to row, so one plan serves one row at a time.
 */
#include "graphics/codec/KelPngRows.h"

#include "graphics/codec/KelPixelFormat.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace {

using Byte = std::uint8_t;

// Samples of 1, 2 or 4 bits, packed from the most significant bits of each byte.
template <unsigned Depth> void SpreadPacked(Byte* out, const Byte* row, std::size_t count)
{
    constexpr std::size_t kPerByte = 8 / Depth;
    constexpr unsigned kMask = (1u << Depth) - 1;
    for (std::size_t i = 0; i < count; ++i) {
        // The first sample sits in the highest bits: depth 2 takes shifts 6, 4, 2, 0, so 0xB4
        // spreads to 2, 3, 1, 0. Values stay unscaled here, as GrayEntries puts the scale into the
        // table.
        const unsigned shift = 8 - Depth * static_cast<unsigned>(i % kPerByte + 1);
        out[i] = static_cast<Byte>((row[i / kPerByte] >> shift) & kMask);
    }
}

void ConvertIndexed(const KelPngRowPlan& plan, const Byte* row, Byte* out)
{
    // A depth-8 row already is a row of indices; smaller depths, and 16-bit grey, are first
    // brought to one byte per sample in scratch.
    const Byte* index = row;
    if (plan.spread != nullptr) {
        plan.spread(plan.scratch, row, plan.width);
        index = plan.scratch;
    }
    KelLookupRow(out, index, plan.table, plan.width);
}

void ConvertRgb(const KelPngRowPlan& plan, const Byte* row, Byte* out)
{
    const std::size_t width = plan.width;
    const Byte* rgb = row;
    if (plan.spread != nullptr) {
        // Without a packer (format 24) the high bytes go straight into out, which makes rgb equal
        // to out and skips the copy below. The spread loop counts samples, hence 3 x width.
        Byte* to = plan.pack != nullptr ? plan.scratch : out;
        plan.spread(to, row, 3 * width);
        rgb = to;
    }
    if (plan.pack != nullptr)
        plan.pack(out, rgb, width);
    else if (rgb != out)
        std::memcpy(out, rgb, 3 * width);
}

void ConvertAlpha(const KelPngRowPlan& plan, const Byte* row, Byte* out)
{
    const std::size_t width = plan.width;
    // In format 24 the output row is already the background as R, G, B.
    if (plan.unpack == nullptr) {
        plan.composite(out, row, width);
        return;
    }
    // The composite loop blends into its first argument, so the background has to be there before
    // it runs. All three calls must agree on three or four bytes a pixel, which KelMakePngRowPlan
    // arranges.
    plan.unpack(plan.scratch, out, width);
    plan.composite(plan.scratch, row, width);
    plan.packBlended(out, plan.scratch, width);
}

// The grey value of each sample; values past the depth's range cannot occur and stay black.
void GrayEntries(Byte* entries, int bitDepth)
{
    const unsigned values = bitDepth >= 8 ? 256u : 1u << bitDepth;
    // The division is exact: 255, 85 and 17 for depths 1, 2 and 4, so the highest sample becomes
    // 255 and a 4-bit 5 becomes 85. Depth 16 counts as 8 because only high bytes reach the table.
    const unsigned scale = bitDepth >= 8 ? 1u : 255u / (values - 1);
    for (unsigned v = 0; v < values; ++v)
        std::memset(entries + 3 * v, static_cast<int>(v * scale), 3);
}

// An index past the palette shows as the first entry, and every index as black without a palette.
void PaletteEntries(Byte* entries, const Byte* palette, int paletteSize)
{
    const int size = std::clamp(paletteSize, 0, 256);
    // Black comes from the caller, which passes the entries zeroed.
    if (size == 0 || palette == nullptr)
        return;
    // All 256 entries are filled because a depth-8 row can hold any byte: with 5 colours, index 7
    // gets the colour of entry 0.
    for (int i = 0; i < 256; ++i)
        std::memcpy(entries + 3 * i, palette + 3 * (i < size ? i : 0), 3);
}

using Convert = void (*)(const KelPngRowPlan&, const Byte*, Byte*);

// Every colour type and bit depth that PNG allows, and how its rows are converted.
struct Route {
    int colorType;
    int bitDepth;
    Convert convert;
    // Null for 16-bit alpha rows too, whose composite loops are given the 16-bit samples as they
    // are.
    KelRowPacker spread;
    KelRowPacker composite;     // over R, G, B
    KelRowPacker compositeRgbx; // over R, G, B and a spare byte
};

constexpr Route kRoutes[] = {
    {PNG_COLOR_TYPE_GRAY, 1, ConvertIndexed, SpreadPacked<1>, nullptr, nullptr},
    {PNG_COLOR_TYPE_GRAY, 2, ConvertIndexed, SpreadPacked<2>, nullptr, nullptr},
    {PNG_COLOR_TYPE_GRAY, 4, ConvertIndexed, SpreadPacked<4>, nullptr, nullptr},
    {PNG_COLOR_TYPE_GRAY, 8, ConvertIndexed, nullptr, nullptr, nullptr},
    {PNG_COLOR_TYPE_GRAY, 16, ConvertIndexed, KelTakeHighBytes, nullptr, nullptr},
    {PNG_COLOR_TYPE_PALETTE, 1, ConvertIndexed, SpreadPacked<1>, nullptr, nullptr},
    {PNG_COLOR_TYPE_PALETTE, 2, ConvertIndexed, SpreadPacked<2>, nullptr, nullptr},
    {PNG_COLOR_TYPE_PALETTE, 4, ConvertIndexed, SpreadPacked<4>, nullptr, nullptr},
    {PNG_COLOR_TYPE_PALETTE, 8, ConvertIndexed, nullptr, nullptr, nullptr},
    {PNG_COLOR_TYPE_RGB, 8, ConvertRgb, nullptr, nullptr, nullptr},
    {PNG_COLOR_TYPE_RGB, 16, ConvertRgb, KelTakeHighBytes, nullptr, nullptr},
    {PNG_COLOR_TYPE_GRAY_ALPHA, 8, ConvertAlpha, nullptr, KelCompositeGrayAlphaRow8,
     KelCompositeGrayAlphaRgbxRow8},
    {PNG_COLOR_TYPE_GRAY_ALPHA, 16, ConvertAlpha, nullptr, KelCompositeGrayAlphaRow16,
     KelCompositeGrayAlphaRgbxRow16},
    {PNG_COLOR_TYPE_RGB_ALPHA, 8, ConvertAlpha, nullptr, KelCompositeRgbaRow8, KelCompositeRgbaRgbxRow8},
    {PNG_COLOR_TYPE_RGB_ALPHA, 16, ConvertAlpha, nullptr, KelCompositeRgbaRow16, KelCompositeRgbaRgbxRow16},
};

// Null for a pair not in the table, such as RGB at depth 4; KelMakePngRowPlan then returns false.
const Route* FindRoute(int colorType, int bitDepth)
{
    for (const Route& r : kRoutes)
        if (r.colorType == colorType && r.bitDepth == bitDepth)
            return &r;
    return nullptr;
}

} // namespace

bool KelMakePngRowPlan(KelPngRowPlan* plan, int colorType, int bitDepth, int pixelFormat,
                       const std::uint8_t* palette, int paletteSize, std::size_t width, std::uint8_t* scratch)
{
    *plan = KelPngRowPlan{};
    plan->width = width;
    plan->scratch = scratch;
    switch (pixelFormat) {
    case kKelPixelRgb332:
        plan->pack = KelPackRgbRow332;
        plan->packBlended = KelPackRgbxRow332;
        plan->unpack = KelUnpackRow332;
        plan->unpackRgb = KelUnpackRgbRow332;
        break;
    case kKelPixelRgb555:
        plan->pack = KelPackRgbRow555At332;
        plan->packBlended = KelPackRgbxRow555At332;
        plan->unpack = KelUnpackRow555;
        plan->unpackRgb = KelUnpackRgbRow555;
        break;
    case kKelPixelRgb565:
        plan->pack = KelPackRgbRow565;
        plan->packBlended = KelPackRgbxRow565;
        plan->unpack = KelUnpackRow565;
        plan->unpackRgb = KelUnpackRgbRow565;
        break;
    case kKelPixelRgb888:
        // Blended in place as R, G, B unless rgbx rows are faster.
        if (KelBlendFasterInRgbx()) {
            plan->unpack = KelUnpackRow888;
            plan->packBlended = KelPackRgbxRow888;
        }
        break;
    default:
        // The plan is only partly filled at this point and has no convert function, so it must not
        // be used after a false.
        return false;
    }

    const Route* route = FindRoute(colorType, bitDepth);
    if (route == nullptr)
        return false;
    plan->convert = route->convert;
    plan->spread = route->spread;
    plan->composite = route->composite;
    if (plan->unpack != nullptr) {
        // Up to here composite is the three-byte loop while unpack and packBlended are the
        // four-byte ones. Either branch brings all three to the same pixel size; a mix would
        // misread the scratch row.
        if (KelBlendFasterInRgbx()) {
            plan->composite = route->compositeRgbx;
        } else {
            plan->unpack = plan->unpackRgb;
            plan->packBlended = plan->pack;
        }
    }
    if (route->convert != ConvertIndexed)
        return true;

    // Grey and palette rows: every possible sample or index is converted once, into the table.
    Byte entries[256 * 3] = {};
    if (colorType == PNG_COLOR_TYPE_GRAY)
        GrayEntries(entries, bitDepth);
    else
        PaletteEntries(entries, palette, paletteSize);
    // The 256 colours are packed as if they were one R, G, B row, so a grey or palette pixel
    // equals an RGB pixel of the same colour in the same output format.
    if (plan->pack != nullptr)
        plan->pack(plan->table.entries, entries, 256);
    else
        std::memcpy(plan->table.entries, entries, sizeof entries);
    // Has to come last, since the planes and groups are derived from the entries just written.
    KelFinishPixelTable(&plan->table, static_cast<std::size_t>(KelPixelFormatBytes(pixelFormat)));
    return true;
}
