#pragma once
// The pictograms a terminal font offers in the ARVO and ZANDREL editions, in the order the glyph palette
// shows them: each with its number in the pictogram library, the code of its cell in the built-in glyph
// table and its Shift-JIS code. Built from the pictogram library's own code tables, so they agree.

#include <cstdint>
#include <span>

struct KelPictogramEntry {
    std::int32_t number;     // ARVO: icon number (1-518); ZANDREL: glyph number (1-268)
    std::uint16_t glyphCode; // "$B" code of the glyph table's cell
    std::uint16_t sjisCode;
};

// 350 entries by icon number: icon 1 is Shift-JIS 0xF659 in cell 0x8B3A; the cells run through the
// edition's rows 0x8B-0x8E of the standard font and go round to 0x8B21 after 0x8E67.
std::span<const KelPictogramEntry> KelArvoPictograms();
// 268 entries by glyph number: number 1 is Shift-JIS 0xF89F in cell 0x9021, cells in rows 0x90-0x92.
std::span<const KelPictogramEntry> KelZandrelPictograms();
