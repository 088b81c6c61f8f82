#pragma once
// The character cells of a glyph edit control and their stored text form, without a window. A text is
// bytes of the system code page with escapes for the other sets: ESC and two bytes name a set, SO the
// pictogram shift, SI the default set again.

#include "core/KelPixelCanvas.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::uint16_t kKelCellSetDefault = 0;
constexpr std::uint16_t kKelCellSetShift = 14;

struct KelCharCell {
    // 0 default text, 14 the pictogram shift, else the two bytes after ESC (first one high).
    std::uint16_t set = kKelCellSetDefault;
    // Set 0: the byte, or lead x 256 + trail; other sets: one byte.
    std::uint16_t code = 0;
    KelRect rect;
    std::int32_t attribute = 0;
    std::int32_t line = 0;

    static KelCharCell Make(std::uint16_t set, std::uint16_t code) { return {set, code, {}, 0, 0}; }
    bool IsLineFeed() const { return set == 0 && code == 10; }
    bool IsTab() const { return set == 0 && code == 9; }
    bool IsEmpty() const { return set == 0 && code == 0; }
    // Takes a full cell: another set, or a double-byte code.
    bool IsWide() const { return set != 0 || code >= 255; }
    // Neither the end cell, a line feed nor a tab.
    bool IsVisible() const { return !IsEmpty() && !IsLineFeed() && !IsTab(); }
    bool SameChar(const KelCharCell& o) const
    {
        return set == o.set && code == o.code && attribute == o.attribute;
    }
};

using KelCellArray = std::vector<KelCharCell>;

// Fills the cells from a stored text (no end cell). A lead byte at the very end has no trail and is
// left out.
void KelParseCellText(std::string_view text, KelCellArray& cells);
// The stored text of cells [first, end).
std::string KelCellsText(const KelCellArray& cells, int first, int end);
// Bytes of a cell in the text's byte count of a selection: 2 for another set or a code above 254.
int KelCellByteCount(const KelCharCell& cell);
// A clipboard text for insertion: carriage returns, tabs and (unless keepLineFeeds) line feeds dropped,
// a lead byte kept with the byte after it and a lone lead byte at the end dropped.
std::string KelFilterPastedText(std::string_view text, bool keepLineFeeds);
