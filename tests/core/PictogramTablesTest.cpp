/*
 * Checks the two pictogram tables against fixed row counts and first rows, then checks that
 * number, glyph cell and sjisCode are each unique within a table and that each cell falls in a JIS
 * range of the built-in font. The current edition is shared state: it is set before the glyph
 * table loads and put back to generic at the end.
 */
#include "core/KelEdition.h"
#include "core/KelGlyphTable.h"
#include "core/KelPictogramTables.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(PictogramTables, FirstRowsAndCellsOfTheStandardFont)
{
    const struct {
        const char* name;
        std::int32_t edition;
        std::span<const KelPictogramEntry> table;
        std::size_t count;
        KelPictogramEntry first;
    } cases[] = {
        {"ARVO", kKelEditionArvo, KelArvoPictograms(), 350, {1, 0x8B3A, 0xF659}},
        {"ZANDREL", kKelEditionZandrel, KelZandrelPictograms(), 268, {1, 0x9021, 0xF89F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.table.size(), c.count);
        EXPECT_EQ(c.table[0].number, c.first.number);
        EXPECT_EQ(c.table[0].glyphCode, c.first.glyphCode);
        EXPECT_EQ(c.table[0].sjisCode, c.first.sjisCode);

        KelSetCurrentEdition(c.edition);
        KelGlyphTable standard;
        const std::uint8_t zero = 0;
        ASSERT_TRUE(standard.Load(&zero, 1));
        std::set<int> numbers, cells, codes;
        for (const KelPictogramEntry& e : c.table) {
            EXPECT_TRUE(numbers.insert(e.number).second);
            EXPECT_TRUE(cells.insert(e.glyphCode).second);
            EXPECT_TRUE(codes.insert(e.sjisCode).second);
            // Every pictogram has its cell among the built-in font's ranges.
            EXPECT_NE(standard.FindRange(kKelCharsetJis, e.glyphCode), nullptr) << std::hex << e.glyphCode;
        }
        // The set is ordered, so its last element is the highest number. ZANDREL's 268 distinct
        // numbers may not pass 268, while ARVO's 350 may reach 518.
        EXPECT_LE(*numbers.rbegin(), c.edition == kKelEditionArvo ? 518 : 268);
    }
    KelSetCurrentEdition(kKelEditionGeneric);
}

} // namespace
