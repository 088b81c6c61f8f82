/*
 * Tests a font table that stores 18-byte glyph bitmaps in ranges of consecutive codes, grouped by
 * a charset word. The edition in the registry decides which built-in ranges Load creates and what
 * Write produces, so it has to be set before those calls; the fixture's overlay keeps that change
 * to one test. Glyphs travel from SetGlyph through Write into a byte record and back through Read
 * or Load into a fresh table. The damaged-record cases rely on the byte layout that the round-trip
 * test pins down.
 */
#include "core/KelArchive.h"
#include "core/KelEdition.h"
#include "core/KelGlyphTable.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using Glyph = std::array<std::uint8_t, 18>;

// The cast keeps the low eight bits, so only the low byte of the seed matters, and cells of one
// row get different glyphs. Seed 1 starts with 1 * 31 + 0 + 1 = 32, then 39.
Glyph PatternGlyph(unsigned seed)
{
    Glyph g{};
    for (std::size_t i = 0; i < g.size(); ++i)
        g[i] = static_cast<std::uint8_t>(seed * 31 + i * 7 + 1);
    return g;
}

class GlyphTableTest : public ::testing::Test {
protected:
    // Built for each test and taken away after it, so an edition set by one test does not reach
    // the next.
    KelRegistryOverlay registry;

    // The built-in font of an edition, loaded as the font manager does it.
    void LoadStandard(KelGlyphTable& table, std::int32_t edition)
    {
        // The edition must be in place first, because Load picks the built-in ranges by it.
        registry->SetEdition(edition);
        // One zero byte stands for the built-in font instead of a record. The generic edition
        // refuses the same byte, as the last test shows.
        const std::uint8_t zero = 0;
        ASSERT_TRUE(table.Load(&zero, 1));
    }

    static std::size_t CountTableRanges(const KelGlyphTable& table)
    {
        // Every built-in range starts at a cell 0x20 or 0x21 of its row: walk the rows with FindNextRange.
        std::size_t n = 0;
        // Ranges are looked up per charset word, so a word missing from this list would leave its
        // ranges out of the count.
        for (std::uint16_t word :
             {kKelCharsetSingleByte, kKelCharsetJis, std::uint16_t(0x2445), std::uint16_t(0x2446),
              std::uint16_t(0x2447), std::uint16_t(0x244F), std::uint16_t(0x2450), std::uint16_t(0x2451)}) {
            // FindNextRange does not leave the row of the code it is given, so each of the 256
            // rows needs its own start.
            for (unsigned row = 0; row < 256; ++row) {
                const KelGlyphRange* r = table.FindNextRange(word, static_cast<std::uint16_t>(row << 8));
                while (r) {
                    ++n;
                    // Going on from the last code of a range leads to the one after it, so no
                    // range is counted twice.
                    r = table.FindNextRange(word, r->last);
                }
            }
        }
        return n;
    }

    // A user-font record of the standard font as bytes, written in the Pellinor edition.
    std::vector<std::uint8_t> StandardRecord(const std::vector<std::pair<std::uint16_t, Glyph>>& glyphs)
    {
        KelGlyphTable table;
        // This leaves the Pellinor edition in the registry after the helper returns; a caller that
        // needs another one must set it afterwards.
        LoadStandard(table, kKelEditionPellinor);
        for (const auto& [code, g] : glyphs)
            EXPECT_TRUE(table.SetGlyph(kKelCharsetJis, code, g.data(), g.size()));
        KelArchive out;
        table.Write(out);
        return out.GetBytes();
    }
};

TEST_F(GlyphTableTest, StandardFontRangesByEdition)
{
    // Each code is also the end of a range: in Arvo 0x8E67 is found and 0x8E68 is not, which
    // catches a range that is one code too long.
    const struct {
        std::int32_t edition;
        std::size_t ranges;
        std::uint16_t word, code; // a code only this edition covers
    } cases[] = {
        {kKelEditionPellinor, 84, 0x2451, 0x5E},
        {kKelEditionArvo, 82, kKelCharsetJis, 0x8E67},
        {kKelEditionZandrel, 82, kKelCharsetJis, 0x8F50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        KelGlyphTable table;
        LoadStandard(table, c.edition);
        EXPECT_EQ(table.GetName(), "11 x 12 Standard Font");
        // The last value, 18, is the glyph size in bytes. Here the values are compared in the
        // machine's own byte order; the written record holds them big-endian.
        const std::int16_t values[7] = {12, 12, 0, 0, 12, 12, 18};
        EXPECT_EQ(std::memcmp(table.GetFontValues(), values, sizeof values), 0);
        EXPECT_EQ(CountTableRanges(table), c.ranges);
        EXPECT_NE(table.FindRange(c.word, c.code), nullptr);
        EXPECT_EQ(table.FindRange(c.word, static_cast<std::uint16_t>(c.code + 1)), nullptr);

        // Built-in glyphs read blank and refuse drawing.
        Glyph g = PatternGlyph(1);
        // The buffer holds a pattern beforehand, so a blank result proves that GetGlyph wrote it.
        EXPECT_TRUE(table.GetGlyph(kKelCharsetJis, 0x3021, g.data(), g.size()));
        EXPECT_EQ(g, Glyph{});
        EXPECT_FALSE(table.SetGlyph(kKelCharsetJis, 0x3021, PatternGlyph(2).data(), 18));
        EXPECT_FALSE(table.SetGlyph(kKelCharsetSingleByte, 'A', PatternGlyph(2).data(), 18));
        // Read again to show that the refused drawing left no trace.
        EXPECT_TRUE(table.GetGlyph(kKelCharsetJis, 0x3021, g.data(), g.size()));
        EXPECT_EQ(g, Glyph{});
        // The user-font rows are not covered until drawn.
        EXPECT_EQ(table.FindRange(kKelCharsetJis, 0x2E21), nullptr);
    }
}

TEST_F(GlyphTableTest, UserGlyphsJoinIntoRanges)
{
    KelGlyphTable table;
    LoadStandard(table, kKelEditionPellinor);
    using Ranges = std::vector<std::pair<int, int>>;
    // Reduces the ranges of row 0x2E to pairs of first and last code, so that a whole step can be
    // compared at once.
    auto blockRanges = [&] {
        Ranges out;
        for (const auto& r : table.GetBlockRanges(kKelCharsetJis, 0x2E))
            out.emplace_back(r.first, r.last);
        return out;
    };
    // The steps build on one another: 0x2E22 extends the first range, 0x2E24 leaves a gap and
    // starts a second, and 0x2E23 fills the gap so that both become 0x2E21 to 0x2E24. The two
    // refused cells must not change that.
    const struct {
        std::uint16_t code;
        Ranges after;
    } steps[] = {
        {0x2E21, {{0x2E21, 0x2E21}}},
        {0x2E22, {{0x2E21, 0x2E22}}},
        {0x2E24, {{0x2E21, 0x2E22}, {0x2E24, 0x2E24}}},
        {0x2E23, {{0x2E21, 0x2E24}}},
        {0x2E20, {{0x2E21, 0x2E24}}}, // cell 0x20 is refused
        {0x2E7F, {{0x2E21, 0x2E24}}}, // so is 0x7F
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.code);
        const bool ok = table.SetGlyph(kKelCharsetJis, s.code, PatternGlyph(s.code).data(), 18);
        // A row has 94 usable cells, 0x21 to 0x7E.
        EXPECT_EQ(ok, (s.code & 0xFF) >= 0x21 && (s.code & 0xFF) <= 0x7E);
        EXPECT_EQ(blockRanges(), s.after);
    }
    // Joining ranges must keep every bitmap with its own code, including 0x2E23, which was drawn
    // after 0x2E24.
    for (std::uint16_t code = 0x2E21; code <= 0x2E24; ++code) {
        Glyph g{};
        ASSERT_TRUE(table.GetGlyph(kKelCharsetJis, code, g.data(), g.size()));
        EXPECT_EQ(g, PatternGlyph(code));
    }
    // Redrawing a glyph replaces it in place.
    EXPECT_TRUE(table.SetGlyph(kKelCharsetJis, 0x2E22, PatternGlyph(99).data(), 18));
    Glyph g{};
    ASSERT_TRUE(table.GetGlyph(kKelCharsetJis, 0x2E22, g.data(), g.size()));
    EXPECT_EQ(g, PatternGlyph(99));
    EXPECT_EQ(blockRanges(), (Ranges{{0x2E21, 0x2E24}}));
}

TEST_F(GlyphTableTest, RequestsAndRefusals)
{
    KelGlyphTable table;
    LoadStandard(table, kKelEditionArvo);
    const Glyph g = PatternGlyph(5);
    // Shift-JIS codes asked for with the word 0 or 14 are the JIS codes of "$B".
    ASSERT_TRUE(table.SetGlyph(kKelCharsetAny, 0x879F, g.data(), g.size()));
    Glyph got{};
    ASSERT_TRUE(table.GetGlyph(kKelCharsetJis, 0x2E21, got.data(), got.size()));
    EXPECT_EQ(got, g);
    got = {};
    ASSERT_TRUE(table.GetGlyph(kKelCharsetSingleByte, 0x879F, got.data(), got.size()));
    EXPECT_EQ(got, g);
    ASSERT_TRUE(table.SetGlyph(kKelCharsetJis, 0x2F21, g.data(), g.size()));
    // 0x8840 is JIS 0x2F21, drawn just above, and 0x889E is the last cell of the same row, 0x2F7E.
    EXPECT_NE(table.FindRange(kKelCharsetAny, 0x8840), nullptr);
    EXPECT_EQ(table.FindRange(kKelCharsetAny, 0x889E), nullptr); // 0x2F7E was never drawn
    // The word 0 falls back to single-byte codes.
    EXPECT_NE(table.FindRange(kKelCharsetAny, 'A'), nullptr);

    // A null buffer, a size other than 18 and a code that no range covers are each refused.
    EXPECT_FALSE(table.GetGlyph(kKelCharsetJis, 0x2E21, nullptr, 18));
    EXPECT_FALSE(table.GetGlyph(kKelCharsetJis, 0x2E21, got.data(), 17));
    EXPECT_FALSE(table.GetGlyph(kKelCharsetJis, 0x2E30, got.data(), got.size()));
    EXPECT_FALSE(table.SetGlyph(kKelCharsetJis, 0x2E30, nullptr, 18));
    EXPECT_FALSE(table.SetGlyph(kKelCharsetJis, 0x2E30, g.data(), 17));

    const std::uint8_t* bits = nullptr;
    std::size_t size = 0;
    // Gives out a pointer and a size instead of filling a buffer of the caller.
    ASSERT_TRUE(table.GetGlyphBits(kKelCharsetJis, 0x2E21, &bits, &size));
    EXPECT_EQ(size, 18u);
    EXPECT_EQ(std::memcmp(bits, g.data(), size), 0);
}

TEST_F(GlyphTableTest, FindNextRangeStaysInTheRow)
{
    KelGlyphTable table;
    LoadStandard(table, kKelEditionPellinor);
    const Glyph g = PatternGlyph(3);
    // The first two codes touch and form one range, while 0x2E40 stands alone.
    for (std::uint16_t code : {0x2E30, 0x2E31, 0x2E40})
        ASSERT_TRUE(table.SetGlyph(kKelCharsetJis, code, g.data(), g.size()));
    const KelGlyphRange* r = table.FindNextRange(kKelCharsetJis, 0x2E21);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->first, 0x2E30);
    // The search begins after the given code: from 0x2E30 the next covered code is 0x2E31, so the
    // same range comes back. From its last code, 0x2E31, the next one is found.
    r = table.FindNextRange(kKelCharsetJis, 0x2E30);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->last, 0x2E31);
    r = table.FindNextRange(kKelCharsetJis, 0x2E31);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->first, 0x2E40);
    EXPECT_EQ(table.FindNextRange(kKelCharsetJis, 0x2E40), nullptr); // row 0x2F is another row
}

TEST_F(GlyphTableTest, StandardRecordRoundTrip)
{
    std::vector<std::pair<std::uint16_t, Glyph>> glyphs;
    // Two rows of 94 cells give the 188 glyphs counted at the end.
    for (std::uint16_t row : {0x2E, 0x2F}) {
        for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
            const auto code = static_cast<std::uint16_t>(row << 8 | cell);
            glyphs.emplace_back(code, PatternGlyph(code));
        }
    }
    const std::vector<std::uint8_t> bytes = StandardRecord(glyphs);
    // Tag 4, name length 1, name 23 and values 14 make 42. Block count, reserved byte, charset
    // word and range count add 6, giving 48. Each of the two ranges takes a 4-byte header and 94 *
    // 18 = 1692 bytes, so 48 + 2 * 1696 = 3440.
    ASSERT_EQ(bytes.size(), 3440u);
    EXPECT_EQ(std::memcmp(bytes.data(), "CFNT", 4), 0);
    EXPECT_EQ(bytes[4], 23); // name padded so that L + 1 is a multiple of 4
    EXPECT_EQ(std::memcmp(bytes.data() + 5, "11 x 12 Standard Font\0\0", 23), 0);
    // Values, block count, reserved, "$B", two ranges, first range header: all big-endian.
    const std::vector<std::uint8_t> head(bytes.begin() + 28, bytes.begin() + 52);
    EXPECT_EQ(head, (std::vector<std::uint8_t>{0, 12, 0, 12, 0,    0,    0, 0, 0,    12,   0, 12,
                                               0, 18, 1, 0,  0x24, 0x42, 0, 2, 0x2E, 0x21, 0, 94}));
    // The second range follows the first without padding, at 52 + 1692 = 1744; this is the high
    // byte of its first code, 0x2F21.
    EXPECT_EQ(bytes[52 + 94 * 18], 0x2F);

    KelGlyphTable table;
    LoadStandard(table, kKelEditionPellinor);
    // The size is already the full 3440 before anything is drawn or read, because both user rows
    // are written whole.
    EXPECT_EQ(table.GetRecordSize(), 3440u);
    KelArchive in(bytes);
    ASSERT_TRUE(table.Read(in)) << table.GetReadError();
    // Read must take exactly its own record, so that whatever follows in an archive starts at the
    // right byte.
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    int restored = 0;
    for (const auto& [code, g] : glyphs) {
        Glyph got{};
        if (table.GetGlyph(kKelCharsetJis, code, got.data(), got.size()) && got == g)
            ++restored;
    }
    EXPECT_EQ(restored, 188);
}

TEST_F(GlyphTableTest, EmptyUserFontWritesZeroGlyphs)
{
    // Undrawn cells are written as zero bytes, so the record keeps its full length.
    const std::vector<std::uint8_t> bytes = StandardRecord({});
    ASSERT_EQ(bytes.size(), 3440u);
    // The bitmaps of the two ranges; the extra 4 skips the header of the second range.
    for (std::size_t at : {std::size_t(52), std::size_t(52 + 94 * 18 + 4)}) {
        for (std::size_t i = 0; i < 94 * 18; ++i)
            ASSERT_EQ(bytes[at + i], 0) << at + i;
    }
}

TEST_F(GlyphTableTest, PlainEditionsWriteDummy)
{
    for (std::int32_t edition : {kKelEditionGeneric, kKelEditionKorean, kKelEditionChinese}) {
        SCOPED_TRACE(edition);
        registry->SetEdition(edition);
        KelGlyphTable table;
        KelArchive out;
        // These editions write a bare four-byte tag, and GetRecordSize has to agree with it.
        table.Write(out);
        EXPECT_EQ(out.GetBytes(), (std::vector<std::uint8_t>{'D', 'M', 'M', 'Y'}));
        EXPECT_EQ(table.GetRecordSize(), 4u);
    }
}

TEST_F(GlyphTableTest, DamagedRecordsAreRefusedWithAReason)
{
    const Glyph g = PatternGlyph(7);
    const std::vector<std::uint8_t> good = StandardRecord({{0x2E21, g}, {0x2E22, g}});
    // Overwrites bytes of a copy and keeps the length. Nothing checks the position, so a patch
    // must fit inside the record.
    auto with = [&](std::size_t at, std::vector<std::uint8_t> patch) {
        std::vector<std::uint8_t> b = good;
        std::copy(patch.begin(), patch.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // Offsets follow the layout above: 42 is the block count, 48 the first code of the first
    // range, 50 its glyph count, and 48 + 94 * 18 + 4 = 1744 the first code of the second range.
    // Starting at 0xFFF0, 94 codes would run past 0xFFFF. The flag is true where the fault comes
    // after a complete first range; a range cut in the middle stores nothing.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool firstGlyphStored;
    } cases[] = {
        {"empty", {}, false},
        {"other tag", with(0, {'D', 'M', 'M', 'Y'}), false},
        {"name length past the end", std::vector<std::uint8_t>(good.begin(), good.begin() + 20), false},
        {"other name", with(5, {'1', '0'}), false},
        {"other glyph size", with(28 + 12, {0, 17}), false},
        {"cut before the ranges", std::vector<std::uint8_t>(good.begin(), good.begin() + 46), false},
        {"cut inside the first range", std::vector<std::uint8_t>(good.begin(), good.begin() + 600), false},
        {"count larger than the bytes left", with(50, {0xFF, 0xFF}), false},
        {"range past the last code", with(48, {0xFF, 0xF0}), false},
        {"cut inside the second range", std::vector<std::uint8_t>(good.begin(), good.end() - 1), true},
        {"block count lies", with(42, {9}), true},
        {"glyph for a built-in code", with(48 + 94 * 18 + 4, {0x30, 0x21}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KelGlyphTable table;
        LoadStandard(table, kKelEditionPellinor);
        KelArchive in(c.bytes);
        EXPECT_FALSE(table.Read(in));
        EXPECT_FALSE(table.GetReadError().empty());
        // What was read before the fault stays stored.
        Glyph got{};
        // An uncovered code makes GetGlyph answer false, which counts as not stored.
        EXPECT_EQ(table.GetGlyph(kKelCharsetJis, 0x2E21, got.data(), got.size()) && got == g,
                  c.firstGlyphStored);
    }
}

TEST_F(GlyphTableTest, PlainEditionLoadsRecordInPlace)
{
    const Glyph g = PatternGlyph(11);
    std::vector<std::uint8_t> record = StandardRecord({{0x2E25, g}});
    // Must come after StandardRecord, which switches the registry to another edition.
    registry->SetEdition(kKelEditionGeneric);

    KelGlyphTable table;
    ASSERT_TRUE(table.Load(record.data(), record.size()));
    EXPECT_EQ(table.GetName(), "11 x 12 Standard Font");
    Glyph got{};
    ASSERT_TRUE(table.GetGlyph(kKelCharsetJis, 0x2E25, got.data(), got.size()));
    EXPECT_EQ(got, g);
    // Just one glyph was drawn, but the record carries both rows in full, so their blank cells are
    // covered after loading as well.
    EXPECT_EQ(table.FindRange(kKelCharsetJis, 0x2F7E)->last, 0x2F7E);
    // Loaded ranges take a new glyph in place.
    ASSERT_TRUE(table.SetGlyph(kKelCharsetJis, 0x2F21, g.data(), g.size()));
    ASSERT_TRUE(table.GetGlyph(kKelCharsetJis, 0x2F21, got.data(), got.size()));
    EXPECT_EQ(got, g);

    // A record cut inside its second range keeps the first.
    KelGlyphTable cut;
    // One missing byte is enough to lose the whole second range, and Load answers false although
    // the first range stays usable.
    EXPECT_FALSE(cut.Load(record.data(), record.size() - 1));
    EXPECT_NE(cut.FindRange(kKelCharsetJis, 0x2E25), nullptr);
    EXPECT_EQ(cut.FindRange(kKelCharsetJis, 0x2F21), nullptr);

    // Anything but a record leaves the table empty.
    KelGlyphTable bad;
    const std::uint8_t zero = 0;
    EXPECT_FALSE(bad.Load(&zero, 1));
    EXPECT_TRUE(bad.GetName().empty());
    EXPECT_EQ(bad.FindRange(kKelCharsetSingleByte, 'A'), nullptr);
    // 30 bytes hold the complete name but only the first of the seven values; even so the name
    // must not remain in the table.
    EXPECT_FALSE(bad.Load(record.data(), 30));
    EXPECT_TRUE(bad.GetName().empty());
}

} // namespace
