#include "core/font/KelPictogramTables.h"

#include <vector>

namespace {

struct CodeRange {
    std::uint16_t first;
    std::uint16_t last;
};

// Shift-JIS codes of the ranges in order, trail byte 0x7F skipped (no character has it).
std::vector<std::uint16_t> CodesOf(std::initializer_list<CodeRange> ranges)
{
    std::vector<std::uint16_t> codes;
    for (const CodeRange& r : ranges) {
        for (std::uint32_t c = r.first; c <= r.last; ++c) {
            if ((c & 0xFF) != 0x7F) {
                codes.push_back(static_cast<std::uint16_t>(c));
            }
        }
    }
    return codes;
}

// Glyph-table codes: the cells 0x21-0x7E of the given rows, in order.
std::vector<std::uint16_t> CellsOf(std::initializer_list<CodeRange> ranges)
{
    std::vector<std::uint16_t> cells;
    for (const CodeRange& r : ranges) {
        for (std::uint32_t c = r.first; c <= r.last; ++c) {
            const std::uint32_t cell = c & 0xFF;
            if (cell >= 0x21 && cell <= 0x7E) {
                cells.push_back(static_cast<std::uint16_t>(c));
            }
        }
    }
    return cells;
}

std::vector<KelPictogramEntry> Build(const std::vector<std::uint16_t>& sjis,
                                     const std::vector<std::uint16_t>& cells, std::size_t count)
{
    std::vector<KelPictogramEntry> table;
    for (std::size_t i = 0; i < count && i < sjis.size() && i < cells.size(); ++i) {
        table.push_back({static_cast<std::int32_t>(i + 1), cells[i], sjis[i]});
    }
    return table;
}

} // namespace

std::span<const KelPictogramEntry> KelArvoPictograms()
{
    // From 0xF659 through the pictogram pages, then the extension page 0xF340-0xF493.
    static const std::vector<KelPictogramEntry> table = Build(
        CodesOf({{0xF659, 0xF6FC}, {0xF740, 0xF77E}, {0xF780, 0xF7A8}, {0xF7AC, 0xF7FC}, {0xF340, 0xF493}}),
        CellsOf({{0x8B3A, 0x8B7E}, {0x8C21, 0x8C7E}, {0x8D21, 0x8D7E}, {0x8E21, 0x8E67}, {0x8B21, 0x8B39}}),
        350);
    return table;
}

std::span<const KelPictogramEntry> KelZandrelPictograms()
{
    static const std::vector<KelPictogramEntry> table =
        Build(CodesOf({{0xF89F, 0xF8FC},
                       {0xF940, 0xF949},
                       {0xF950, 0xF952},
                       {0xF955, 0xF957},
                       {0xF95B, 0xF95E},
                       {0xF972, 0xF97E},
                       {0xF980, 0xF9FC},
                       {0xF860, 0xF86F}}),
              CellsOf({{0x9021, 0x907E}, {0x9121, 0x917E}, {0x9221, 0x927E}, {0x8F21, 0x8F50}}), 268);
    return table;
}
