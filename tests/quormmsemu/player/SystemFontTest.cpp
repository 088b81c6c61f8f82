// System-font glyphs: the face choice against faked sets of installed faces, the font heights, the
// refusals, and glyphs drawn from the installed Debian fonts.
#include "libs/quormmsemu/QuorSystemFont.h"

#include "platform/KelCodePage.h"
#include "tests/quormmsemu/player/PlayerHarness.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace quormms;

namespace {

using Faces = std::set<std::string>;
using quorfixture::Bytes;

// The names are looked up exactly as spelled, capitals included, so they must match what the
// chooser asks for.
const Faces kEveryFace = {"MS GOTHIC", "MS MINCHO", "BatangChe",   "DotumChe",
                          "NSimSun",   "SimHei",    "Courier New", "Arial Unicode MS"};

// The buffer starts out full of ink, so a byte the renderer fails to write shows up as set pixels.
// An ink count of 0 therefore proves that the glyph was cleared, not merely left alone.
std::vector<std::uint8_t> Glyph(const QuorFontChoice& choice, int w, int h, std::int32_t textCode,
                                std::uint32_t code, bool half = false, int* result = nullptr)
{
    std::vector<std::uint8_t> out(QuorGlyphBytes(w, h, half), 0xFF);
    const int r = RenderGlyph(choice, w, h, textCode, code, half, out.data(), out.size());
    if (result) {
        *result = r;
    }
    return out;
}

// Rows are padded to whole bytes and the leftmost pixel is the highest bit. In a cell 12 wide a
// row takes 2 bytes, so pixel (9, 2) is byte 2 * 2 + 1 = 5 under mask 0x40. An x in the padding,
// 12 to 15 here, can be read too.
bool Ink(const std::vector<std::uint8_t>& glyph, int cw, int x, int y)
{
    return (glyph[static_cast<std::size_t>(y * ((cw + 7) / 8) + x / 8)] & (0x80 >> (x % 8))) != 0;
}

// Counts every set bit, padding included, so 0 means that the whole buffer is clear.
int InkCount(const std::vector<std::uint8_t>& glyph)
{
    int n = 0;
    for (std::uint8_t b : glyph) {
        n += __builtin_popcount(b);
    }
    return n;
}

} // namespace

// The chooser learns which faces exist only through the callback, so the result does not depend on
// the machine's fonts. Language matters for text code 35: there language 0 leads to set 128, while
// text code 2 with the same language gives 129.
TEST(QuorSystemFont, FaceChoiceByTextCodeAndLanguage)
{
    const struct {
        const char* name;
        std::int32_t textCode;
        std::int32_t language;
        Faces installed;
        // Empty where no face of the row is installed; the character set is still filled in then.
        const char* face;
        std::int32_t charSet;
    } cases[] = {
        {"shift-jis", 0, -1, kEveryFace, "MS GOTHIC", 128},
        {"jis, second face", 128, -1, {"MS MINCHO", "Arial Unicode MS"}, "MS MINCHO", 128},
        {"shift-jis, widest face", 0, -1, {"Arial Unicode MS", "BatangChe"}, "Arial Unicode MS", 128},
        {"shift-jis, no face", 0, -1, {"BatangChe"}, "", 128},
        {"double byte", 2, 0, {"DotumChe"}, "DotumChe", 129},
        {"utf-8 japanese", 35, 0, kEveryFace, "MS GOTHIC", 128},
        {"utf-8 western", 35, 1, kEveryFace, "Courier New", 0},
        {"utf-8 western 255, widest", 35, 255, {"Arial Unicode MS"}, "Arial Unicode MS", 0},
        {"utf-8 korean", 35, 2, {"BatangChe", "DotumChe"}, "BatangChe", 129},
        {"utf-8 chinese without NSimSun", 35, 3, {"SimHei"}, "SimHei", 134},
        {"utf-8 chinese, none", 35, 3, {"MS GOTHIC"}, "", 134},
        {"utf-8 other language", 35, 4, kEveryFace, "Arial Unicode MS", 204},
        {"utf-8 without language pair", 35, -1, {"MS GOTHIC", "Courier New"}, "", 204},
        {"single bytes", 5, 0, kEveryFace, "Arial Unicode MS", 204},
        {"single bytes, none", 1, 0, {"MS GOTHIC"}, "", 204},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> asked;
        // The 204 passed in comes back as the character set of the last rows, where neither the
        // text code nor the language settles on another one.
        const QuorFontChoice choice = QuorChooseWideFont(c.textCode, c.language, 204,
                                                         [&](const std::string& face, std::int32_t charSet) {
                                                             asked.push_back(charSet);
                                                             // Answers by name alone. The character set asked for
                                                             // is only recorded, and checked after the choice is
                                                             // made.
                                                             return c.installed.count(face) != 0;
                                                         });
        EXPECT_EQ(choice.face, c.face);
        EXPECT_EQ(choice.charSet, c.charSet);
        // Every face of a row, the widest one too, is asked for with the row's character set.
        for (std::int32_t charSet : asked) {
            EXPECT_EQ(charSet, c.charSet);
        }
    }
}

// Besides the mapping itself, this checks that DefaultCharsetOf follows the system code page:
// overriding it with 949 gives 129, and with 1252 gives 0.
TEST(QuorSystemFont, CharacterSetOfTheCodePage)
{
    const struct {
        std::int32_t codePage, charSet;
    } cases[] = {{874, 0},     {1200, 0},  {1250, 0},  {1251, 0},    {1252, 0},  {1253, 0},   {1254, 0},
                 {1255, 0},    {1257, 0},  {936, 134}, {949, 129},   {950, 136}, {1256, 178}, {1258, 163},
                 {20866, 204}, {932, 128}, {437, 128}, {65001, 128}, {0, 128}};
    for (const auto& c : cases) {
        EXPECT_EQ(KelAnsiCharSetOf(c.codePage), c.charSet) << c.codePage;
    }
    ASSERT_TRUE(KelInstallSystemCodePageOverride(949));
    EXPECT_EQ(DefaultCharsetOf(), 129);
    ASSERT_TRUE(KelInstallSystemCodePageOverride(1252));
    EXPECT_EQ(DefaultCharsetOf(), 0);
    // DefaultCharsetOf takes no argument, so the override lives outside this test; passing 0 keeps
    // 1252 from staying in force for the tests that follow.
    KelInstallSystemCodePageOverride(0);
}

// The UTF-8 bytes come packed in one number, first byte highest. 0xE38182 keeps 3, 1 and 2 as
// payload, and 3 << 12 | 1 << 6 | 2 is 0x3042. Above 0xFFFF the result is a surrogate pair, high
// half first: 0xF09F9880 is U+1F600, so 0xD83D and 0xDE00. 0 means refused: stray or missing
// continuation bytes, overlong forms such as 0xC1A9, and 0xF7BFBFBF, which lies beyond U+10FFFF.
TEST(QuorSystemFont, Utf8ToUtf16)
{
    const struct {
        std::uint32_t utf8, utf16;
    } cases[] = {
        {0x41, 0x41},
        {0x7F, 0x7F},
        {0xC2A9, 0xA9},
        {0xDFBF, 0x7FF},
        {0xE38182, 0x3042},
        {0xEFBDA5, 0xFF65},
        {0xF09F9880, 0xD83DDE00},
        {0xF48FBFBF, 0xDBFFDFFF},
        {0x80, 0},
        {0xA9, 0},
        {0xC1A9, 0},
        {0xC229, 0},
        {0xE38102, 0},
        {0xE381, 0},
        {0xF8808080, 0},
        {0xE0808080, 0},
        {0xF0808080, 0},
        {0xF7BFBFBF, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuorUtf8ToUtf16(c.utf8), c.utf16) << std::hex << c.utf8;
    }
}

// A 12 x 12 cell gets height 10, while 12 x 13 and 12 x 16 both get 11: one more row gains a
// pixel, but further rows gain nothing while the width stays 12. The widest face does not get that
// pixel and stays at 10 in 12 x 16.
TEST(QuorSystemFont, FontHeightsOfTheCells)
{
    const struct {
        int w, h;
        bool widest;
        int height, maxX;
    } cases[] = {
        {12, 12, false, 10, 10}, {9, 9, false, 8, 8},     {12, 16, false, 11, 11}, {12, 13, false, 11, 11},
        {16, 16, false, 14, 14}, {21, 22, false, 20, 20}, {9, 10, false, 8, 8},    {22, 22, false, 21, 21},
        {8, 8, false, 7, 7},     {12, 12, true, 10, 10},  {12, 16, true, 10, 10},  {1, 1, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.widest ? " widest" : ""));
        const QuorFontSize size = QuorOutlineFontSize(c.w, c.h, c.widest);
        EXPECT_EQ(size.height, c.height);
        EXPECT_EQ(size.maxX, c.maxX);
    }
}

TEST(QuorSystemFont, RefusalsLeaveTheGlyphCleared)
{
    const QuorFontChoice japanese{"MS GOTHIC", 128};
    const QuorFontChoice none{"", 128};
    for (const std::int32_t textCode : {0, 2, 35, 128, 1, 5}) {
        for (const QuorFontChoice* choice : {&japanese, &none}) {
            SCOPED_TRACE(testing::Message() << "text code " << textCode << " face '" << choice->face << "'");
            int r = 0;
            // 0x1F is the last code below the space. It is refused for each text code, with a face
            // and without one, and the 0xFF fill must be gone afterwards.
            EXPECT_EQ(InkCount(Glyph(*choice, 12, 12, textCode, 0x1F, false, &r)), 0);
            EXPECT_EQ(r, -1);
        }
    }
    int r = 0;
    // Single-byte text codes stop at 126; the pixel renderer leaves their glyphs empty.
    Glyph(japanese, 12, 12, 5, 0x7F, false, &r);
    EXPECT_EQ(r, -1);
    // No refusal this time: without a face the call succeeds with 0 and yet leaves an empty glyph,
    // so a result of 0 does not promise ink.
    EXPECT_EQ(InkCount(Glyph(none, 12, 12, 5, 'A', false, &r)), 0);
    EXPECT_EQ(r, 0);
    // A cell out of range, or a buffer too small for the cell.
    std::uint8_t small[23] = {};
    // A 12 x 12 cell needs 12 rows of 2 bytes, 24 in all, so 23 is one byte short.
    EXPECT_EQ(RenderGlyph(japanese, 12, 12, 0, 'A', false, small, sizeof small), -1);
    EXPECT_EQ(RenderGlyph(japanese, 65, 12, 0, 'A', false, small, sizeof small), -1);
    EXPECT_EQ(RenderGlyph(japanese, 0, 12, 0, 'A', false, small, sizeof small), -1);
    // An invalid UTF-8 sequence, and an outline glyph without ink (a space).
    Glyph(japanese, 12, 12, 35, 0xC229, false, &r);
    EXPECT_EQ(r, -1);
    Glyph(japanese, 12, 12, 0, ' ', true, &r);
    // The space passes the range check that stops 0x1F; it is refused only because nothing was
    // drawn.
    EXPECT_EQ(r, -1);
}

// Each glyph is rendered into a buffer prefilled with 0xA5, so stray writes behind the glyph and
// leftover bits in the row padding both become visible.
TEST(QuorSystemFont, GlyphsHoldInkOnlyInsideTheirCell)
{
    const struct {
        const char* name;
        QuorFontChoice choice;
        std::int32_t textCode;
        std::vector<std::uint32_t> codes; // full width
        // Codes drawn in half-width cells. The western row has only these, so its full-width pass
        // has nothing to draw.
        std::vector<std::uint32_t> halves;
    } cases[] = {
        {"japanese", {"MS GOTHIC", 128}, 0, {0x82A0, 0x889F, 0x8140 + 0x5F}, {'A', 'g', 0xB1}},
        {"korean", {"BatangChe", 129}, 2, {0xB0A1, 0xC7D1}, {'W'}},
        {"chinese utf-8", {"NSimSun", 134}, 35, {0xE4B8AD, 0xE69687}, {'y'}},
        {"western utf-8", {"Courier New", 0}, 35, {}, {'M', 'j'}},
        {"widest", {"Arial Unicode MS", 128}, 35, {0xE4B8AD, 0xEAB080, 0xE38182}, {'Q'}},
        {"no face", {"", 128}, 0, {0x82A0}, {'A'}},
    };
    // In 7 x 3 and 3 x 7 only the bounds are checked, since such cells may be too small to hold
    // any ink.
    const int cells[][2] = {{12, 12}, {9, 9},   {12, 16}, {16, 16}, {20, 20},
                            {24, 24}, {64, 64}, {7, 3},   {3, 7}};
    for (const auto& c : cases) {
        for (const auto& cell : cells) {
            for (const bool half : {false, true}) {
                for (const std::uint32_t code : half ? c.halves : c.codes) {
                    SCOPED_TRACE(testing::Message() << c.name << " " << cell[0] << " x " << cell[1]
                                                    << " code " << std::hex << code);
                    const int w = cell[0], h = cell[1];
                    // Half of 7 is 3 and half of 3 is 1; the lower limit keeps a cell from
                    // shrinking to no width at all.
                    const int cw = half ? std::max(w / 2, 1) : w;
                    // Four guard bytes follow the glyph. The renderer is told the full length
                    // including them, so it has to go by the cell's size and not by the buffer's.
                    std::vector<std::uint8_t> out(QuorGlyphBytes(w, h, half) + 4, 0xA5);
                    const int r = RenderGlyph(c.choice, w, h, c.textCode, code, half, out.data(), out.size());
                    for (std::size_t i = out.size() - 4; i < out.size(); ++i) {
                        ASSERT_EQ(out[i], 0xA5);
                    }
                    for (int y = 0; y < h; ++y) {
                        // These are the padding bits at the end of a row: x 12 to 15 for a width
                        // of 12, none for 16. The 0xA5 fill has bits set there, so padding left
                        // unwritten fails.
                        for (int x = cw; x < (cw + 7) / 8 * 8; ++x) {
                            ASSERT_FALSE(Ink(out, cw, x, y)) << x << "," << y;
                        }
                    }
                    // Cells from 9 x 9 on are large enough for every face to draw these.
                    if (w >= 9 && h >= 9) {
                        EXPECT_EQ(r, 0);
                        EXPECT_GT(InkCount(out), 0);
                    }
                }
            }
        }
    }
}

TEST(QuorSystemFont, TallCellsPutTheGlyphAtTheirFoot)
{
    // Both cells take an 11-pixel font: the 12 x 16 glyph is the 12 x 13 one three rows lower.
    const QuorFontChoice japanese{"MS GOTHIC", 128};
    const auto tall = Glyph(japanese, 12, 16, 0, 0x889F);
    const auto shorter = Glyph(japanese, 12, 13, 0, 0x889F);
    // Two empty glyphs would match each other, so ink is demanded before the comparison.
    ASSERT_GT(InkCount(shorter), 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 12; ++x) {
            // For rows 0 to 2 the left side of the && is false, which demands an empty pixel and
            // keeps y - 3 from going negative. Row 15 is compared with row 12, the last one of the
            // shorter cell.
            ASSERT_EQ(Ink(tall, 12, x, y), y >= 3 && Ink(shorter, 12, x, y - 3)) << x << "," << y;
        }
    }
    // Row 3 of the tall glyph is row 0 of the shorter one, so this also says that the shorter
    // glyph leaves its top row empty.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 12; ++x) {
            ASSERT_FALSE(Ink(tall, 12, x, y));
        }
    }
}

// The choice follows every successful Open's text code and stays through Close and Load.
TEST(QuorSystemFont, ChoiceFollowsEachOpen)
{
    using namespace quorfixture;
    playertest::Harness h;
    h.Ready();
    // The two contents lead to different character sets, 128 and 129, so a choice left over from
    // the first one is noticed after the second Open.
    TrackHeader japanese;
    japanese.codeType = 0;
    const Bytes shiftJis =
        File({Cnti(), GraphicsTrack(japanese, {}, Join({DefaultSetup(), PlainSequence(100)}))});
    const Bytes doubleByte = playertest::GraphicsContent();
    EXPECT_EQ(h.api.FontChoice().face, "");
    std::int32_t handle = h.GoTo(shiftJis, 2);
    EXPECT_EQ(h.api.FontChoice().face, "MS GOTHIC");
    EXPECT_EQ(h.api.FontChoice().charSet, 128);
    ASSERT_EQ(h.Close(handle), 0);
    ASSERT_EQ(h.Unload(handle), 0);
    handle = h.Load(doubleByte);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(h.api.FontChoice().face, "MS GOTHIC") << "kept until the next Open";
    ASSERT_EQ(h.Open(handle), 0);
    EXPECT_EQ(h.api.FontChoice().face, "BatangChe");
    EXPECT_EQ(h.api.FontChoice().charSet, 129);
    h.GoTo(doubleByte, 0);
}
