// The fonts against the real pictogram library: its exports bound as the fonts' library, the font's
// pictogram tables resolving to real glyphs, and a pictogram drawn through both drawing paths.
#include "core/KelTextString.h"
#include "core/font/KelFont.h"
#include "core/font/KelGlyfBankPictograms.h"
#include "core/font/KelGlyphRenderer.h"
#include "core/font/KelPictogramTables.h"
#include "core/font/KelTextDc.h"
#include "libs/glyfbank/GlyfBank.h"
#include "libs/glyfbank/GlyfCodes.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

// The library's state is process-wide: each test starts from a terminated library bound to the fonts.
class GlyfBankPictograms : public testing::Test {
protected:
    void SetUp() override { efm_dll_Terminate(); }
    // Terminating after the test as well keeps the set it initialised from reaching tests of other
    // fixtures in the same process.
    void TearDown() override { efm_dll_Terminate(); }
};

// The high byte is the row, the low byte the cell. Rows 0x8B to 0x8D are used over the full 94
// cells, the last row only up to 0x67, so 3 * 94 + 71 = 353 codes qualify. 0x8B3A passes as row
// 0x8B, cell 0x3A; 0x8E68 fails.
bool InArvoGlyphRows(std::uint16_t code)
{
    const int row = code >> 8;
    const int cell = code & 0xFF;
    return (row >= 0x8B && row <= 0x8D && cell >= 0x21 && cell <= 0x7E) || (code >= 0x8E21 && code <= 0x8E67);
}

std::string Hex(std::uint32_t v)
{
    std::ostringstream s;
    s << std::hex << std::uppercase << v;
    return s.str();
}

TEST_F(GlyfBankPictograms, ArvoTableEntriesAreIconsWithAGlyph)
{
    efm_dll_Initialize(EFM_SET_K);
    const auto table = KelArvoPictograms();
    // Fatal, unlike the checks in the loop, because the next lines index the first entry.
    ASSERT_EQ(table.size(), 350u);
    EXPECT_EQ(table[0].number, 1);
    EXPECT_EQ(table[0].glyphCode, 0x8B3A);
    EXPECT_EQ(table[0].sjisCode, 0xF659);
    std::set<std::uint16_t> codes;
    std::set<std::uint16_t> cells;
    // Starting from 0 with a strict comparison makes the numbers positive, ascending and free of
    // repeats. Gaps are allowed: 350 entries are spread over numbers up to 518.
    int previous = 0;
    for (const KelPictogramEntry& e : table) {
        SCOPED_TRACE(Hex(e.sjisCode));
        // The number is worked out again from the Shift-JIS code through the library's code point,
        // so an entry whose number and code disagree fails here.
        EXPECT_EQ(e.number, glyf::SetKIconOfCodePoint(glyf::SetKSjisToCodePoint(e.sjisCode)));
        EXPECT_GT(e.number, previous);
        EXPECT_LE(e.number, 518);
        previous = e.number;
        EXPECT_TRUE(IsArvoPictogramCode(e.sjisCode));
        // At least one frame rather than exactly one, since an icon can have several; 0xF640 below
        // has four.
        EXPECT_GE(efm_dll_efmkCheckMotionChar(EFM_ENCODING_SJIS, 0, e.sjisCode, 12, 12), 1);
        EXPECT_TRUE(InArvoGlyphRows(e.glyphCode)) << Hex(e.glyphCode);
        codes.insert(e.sjisCode);
        cells.insert(e.glyphCode);
    }
    // A set drops repeats, so equal sizes mean that no two entries share a character code, and
    // none share a glyph code.
    EXPECT_EQ(codes.size(), table.size());
    EXPECT_EQ(cells.size(), table.size());
}

TEST_F(GlyfBankPictograms, ZandrelTableEntriesAreGlyphsOfSetE)
{
    efm_dll_Initialize(EFM_SET_E);
    const auto table = KelZandrelPictograms();
    ASSERT_EQ(table.size(), 268u);
    EXPECT_EQ(table[0].sjisCode, 0xF89F);
    EXPECT_EQ(table[0].glyphCode, 0x9021);
    std::set<std::uint16_t> codes;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const KelPictogramEntry& e = table[i];
        SCOPED_TRACE(Hex(e.sjisCode));
        // Here the numbers have no gaps: entry 0 is number 1 and the last, entry 267, is number
        // 268.
        EXPECT_EQ(e.number, static_cast<int>(i) + 1);
        EXPECT_EQ(e.number, glyf::SetENumberOfCodePoint(glyf::SetESjisToCodePoint(e.sjisCode)));
        EXPECT_TRUE(IsZandrelPictogramCode(e.sjisCode));
        EXPECT_EQ(efm_dll_efmeCheckMotionChar(EFM_ENCODING_SJIS, 0, e.sjisCode, 12, 12), 1);
        // Just the row is tested: 0x9021 gives 0x90, and the cell is not looked at.
        EXPECT_GE(e.glyphCode >> 8, 0x90);
        EXPECT_LE(e.glyphCode >> 8, 0x92);
        codes.insert(e.sjisCode);
    }
    EXPECT_EQ(codes.size(), table.size());
}

// The pictogram codes the text controls accept are exactly the codes the library has a glyph for, among
// the double-byte codes (trail bytes 0x40-0x7E and 0x80-0xFC).
TEST_F(GlyfBankPictograms, EditionPictogramCodesAreTheLibrarysGlyphs)
{
    struct Case {
        std::uint32_t set;
        bool (*isCode)(std::uint32_t);
        EfmCheckMotionCharFn frames;
        std::uint32_t first, last;
        int glyphs;
    };
    const Case cases[] = {
        {EFM_SET_K, IsArvoPictogramCode, efm_dll_efmkCheckMotionChar, 0xF300, 0xF7FF, 644},
        {EFM_SET_E, IsZandrelPictogramCode, efm_dll_efmeCheckMotionChar, 0xF800, 0xF9FF, 268},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Each set is loaded from the terminated state, so the second case does not run on top of
        // the first.
        efm_dll_Terminate();
        efm_dll_Initialize(c.set);
        int found = 0;
        for (std::uint32_t code = c.first; code <= c.last; ++code) {
            const std::uint32_t trail = code & 0xFF;
            // 63 + 125 = 188 trail bytes remain for each lead byte: 940 codes are tried for the
            // first case, 376 for the second.
            if (trail < 0x40 || trail == 0x7F || trail > 0xFC) {
                continue;
            }
            const bool hasGlyph = c.frames(EFM_ENCODING_SJIS, 0, code, 16, 16) > 0;
            // Equality catches both mistakes: a code accepted without a glyph, and a glyph whose
            // code is refused.
            EXPECT_EQ(c.isCode(code), hasGlyph) << Hex(code);
            found += hasGlyph;
        }
        // Without the count, a predicate and a library that both refuse everything would pass. The
        // 644 codes of the first set outnumber the 350 table entries, so the predicate also
        // accepts codes the table does not list.
        EXPECT_EQ(found, c.glyphs);
    }
}

// 0x00RRGGBB of an RGB565 value, each component widened by repeating its top bits.
std::uint32_t Widen(std::uint16_t v)
{
    // Repeating the top bits maps the ends of the range exactly: 0 stays 0 and a five-bit 31
    // becomes 248 | 7 = 255. A five-bit 16 becomes 128 | 4 = 132.
    const std::uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// The least an event must supply for the renderer to draw. The font is borrowed and has to be set
// before drawing.
class ArvoEvent : public KelTextEventSource {
public:
    KelFont* font = nullptr;
    KelTextDisplayRecord record;
    std::string text;

    KelFont* GetFont() const override { return font; }
    int GetFontSize() const override { return 12; }
    int GetParamValueA() const override { return 0; }
    std::uintptr_t GetTextSettingA() const override { return 1; }
    KelTextDisplayRecord GetDisplayRecord() const override { return record; }
    const std::string& GetTextString() const override { return text; }
};

TEST_F(GlyfBankPictograms, ArvoPictogramDrawsTheLibrarysImage)
{
    KelEditionScope edition(kKelEditionArvo);
    // 0xF640 is icon 75, glyph 74: four frames, of which the font shows at most three.
    std::vector<std::uint16_t> image(12 * 12);
    // Receives the pixel value that marks transparent places; the comparison below expects the
    // back colour there.
    std::uint16_t key = 0;
    efm_dll_Initialize(EFM_SET_K);
    ASSERT_EQ(efm_dll_efmkCheckMotionChar(EFM_ENCODING_SJIS, 0, 0xF640, 12, 12), 4);
    ASSERT_EQ(efm_dll_efmkGetImage(image.data(), &key, EFM_ENCODING_SJIS, 0, 0xF640, 2, 12, 12), 2);
    efm_dll_Terminate(); // the font starts the library itself

    const KelColorRef back = 0x123456; // asymmetric, so a swapped channel shows
    KelFont font;
    font.Setup({0, 11, 11, 0, 0, 12, 12}, nullptr, 3, nullptr);
    ArvoEvent event;
    event.font = &font;
    event.record.backColor = back;
    // One double-byte character, lead byte first: 0xF640.
    event.text = "\xF6\x40";
    // The fill differs from the back colour, so a background pixel the renderer leaves unpainted
    // fails the comparison.
    KelPixelCanvas rendered(12, 12, 0x999999);
    EXPECT_EQ(KelGlyphRenderer(event).DrawText(rendered, 0, 12, 1, 0, 0, false, false), (KelPoint{12, 0}));
    // Nothing has called Initialize since the Terminate above, so this state comes from the
    // drawing.
    EXPECT_EQ(efm_dll_getState(), 1);

    KelPixelCanvas drawn(12, 12, 0x999999);
    KelTextDc dc{drawn, 0x000000, back};
    EXPECT_EQ(KelTextString(event.text).Draw(font, dc, 0, 0), (KelPoint{12, 0}));

    std::set<std::uint32_t> colours;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const std::uint16_t v = image[static_cast<std::size_t>(y * 12 + x)];
            // The key is compared as raw RGB565, before widening.
            const std::uint32_t expected = v == key ? KelColorToPixel(back) : Widen(v);
            ASSERT_EQ(rendered.GetPixel(x, y), expected) << x << "," << y;
            ASSERT_EQ(drawn.GetPixel(x, y), expected) << x << "," << y;
            colours.insert(expected);
        }
    }
    // A real symbol: background and at least two colours of ink.
    EXPECT_GE(colours.size(), 3u);
    EXPECT_TRUE(colours.count(KelColorToPixel(back)));
}

} // namespace
