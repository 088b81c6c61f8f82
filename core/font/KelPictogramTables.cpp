#include "core/font/KelPictogramTables.h"

#include "libs/glyfbank/GlyfCodes.h"

#include <vector>

namespace {

constexpr std::size_t kArvoCount = 350;
constexpr std::size_t kZandrelCount = 268;

struct CellRange {
    std::uint16_t first;
    std::uint16_t last;
};

// Glyph-table codes: the cells 0x21-0x7E of the ranges, in order.
std::vector<std::uint16_t> CellsOf(std::initializer_list<CellRange> ranges)
{
    std::vector<std::uint16_t> cells;
    for (const CellRange& r : ranges) {
        for (std::uint32_t c = r.first; c <= r.last; ++c) {
            const std::uint32_t cell = c & 0xFF;
            if (cell >= 0x21 && cell <= 0x7E) {
                cells.push_back(static_cast<std::uint16_t>(c));
            }
        }
    }
    return cells;
}

// The Shift-JIS code of a set-k icon that has a glyph in the library, or -1.
std::int32_t ArvoCodeOfIcon(int icon)
{
    if (glyf::SetKGlyphOfIcon(icon) == glyf::kNotFound) {
        return -1;
    }
    return glyf::SetKCodePointToSjis(glyf::SetKCodePointOfIcon(icon));
}

} // namespace

std::span<const KelPictogramEntry> KelArvoPictograms()
{
    // The first icons in number order, leaving out the numbers without a glyph (173-175). The glyph
    // codes run from 0x8B3A through the built-in cells of the standard font and go on at the start of
    // its first row, so that every entry has a cell there.
    static const std::vector<KelPictogramEntry> table = [] {
        const std::vector<std::uint16_t> cells = CellsOf({{0x8B3A, 0x8E67}, {0x8B21, 0x8B39}});
        std::vector<KelPictogramEntry> entries;
        for (int icon = 1; entries.size() < kArvoCount && entries.size() < cells.size(); ++icon) {
            const std::int32_t sjis = ArvoCodeOfIcon(icon);
            if (sjis >= 0) {
                entries.push_back({icon, cells[entries.size()], static_cast<std::uint16_t>(sjis)});
            }
        }
        return entries;
    }();
    return table;
}

std::span<const KelPictogramEntry> KelZandrelPictograms()
{
    // Every glyph of set e in number order; the glyph codes fill the rows 0x90-0x92 from 0x9021.
    static const std::vector<KelPictogramEntry> table = [] {
        const std::vector<std::uint16_t> cells = CellsOf({{0x9021, 0x927E}});
        std::vector<KelPictogramEntry> entries;
        for (int number = 1; number <= static_cast<int>(kZandrelCount); ++number) {
            const std::int32_t sjis = glyf::SetECodePointToSjis(glyf::SetECodePointOfNumber(number));
            entries.push_back({number, cells[entries.size()], static_cast<std::uint16_t>(sjis)});
        }
        return entries;
    }();
    return table;
}
