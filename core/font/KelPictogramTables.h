#pragma once
// The fonts' pictogram tables of the ARVO and ZANDREL editions: per pictogram its number, the glyph-table
// code that holds its user glyph, and its Shift-JIS code; in number order, every entry a glyph of the
// pictogram library.

#include <cstdint>
#include <span>

struct KelPictogramEntry {
    std::int32_t number;
    std::uint16_t glyphCode;
    std::uint16_t sjisCode;
};

std::span<const KelPictogramEntry> KelArvoPictograms();    // 350 entries
std::span<const KelPictogramEntry> KelZandrelPictograms(); // 268 entries
