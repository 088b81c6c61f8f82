/*
 * Checks the builders of the single parts of a graphics track against bytes written out by hand:
 * colours, time base, track header, display parameters, user-defined characters and bitmaps. For
 * characters the steps follow on from one another: codes are collected from text, converted to
 * JIS, drawn by a glyph source that the caller supplies, and cut to packed rows. The glyph source
 * is a callback, so the tests need no real font. Input that cannot be used generally gives an
 * empty result instead of an error.
 */
#include "content/builder/QuorChunks.h"
#include "content/builder/QuorGraphicsChunks.h"
#include "core/KelEdition.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(GraphicsChunks, Rgb332KeepsTheTopBits)
{
    EXPECT_EQ(QuorRgb332(KelColor(0xFFFFFF)), 0xFF);
    EXPECT_EQ(QuorRgb332(KelColor(0x000000)), 0x00);
    // KelColor holds 0x00BBGGRR.
    EXPECT_EQ(QuorRgb332(KelColor(0x0000FF)), 0xE0);
    // The result has three bits of red, three of green and two of blue from the top down, so full
    // green gives 0x1C and full blue 0x03.
    EXPECT_EQ(QuorRgb332(KelColor(0x00FF00)), 0x1C);
    EXPECT_EQ(QuorRgb332(KelColor(0xFF0000)), 0x03);
}

TEST(GraphicsChunks, TimeBaseTable)
{
    const std::pair<int, std::uint32_t> table[] = {{0, 1},   {1, 2},   {2, 4},   {3, 5},   {16, 10},
                                                   {17, 20}, {18, 40}, {19, 50}, {20, 60}, {21, 70},
                                                   {22, 80}, {23, 90}, {24, 100}};
    for (const auto& [code, ms] : table) {
        EXPECT_EQ(QuorMsPerTick(code), ms) << code;
    }
    // These codes lie just outside the two runs 0 to 3 and 16 to 24, or far from them, and must
    // give no value rather than a default.
    for (const int code : {-1, 4, 15, 25, 255}) {
        EXPECT_FALSE(QuorMsPerTick(code)) << code;
    }
}

TEST(GraphicsChunks, HeaderOptions)
{
    KelGraphicsTrackInfo info;
    info.characterCode = 0x23;
    info.timebaseCode = 17;
    info.displayWidth = 240;
    info.displayHeight = 268;
    info.areaWidth = 1;
    info.areaHeight = 2;
    struct Case {
        bool displaySize;
        std::int32_t contentsCode;
        Bytes options;
    };
    // Sizes are big-endian, so the height 268 appears as 1, 12 (256 + 12). The GL option depends
    // on the contents code given with the call, not on the track's own character code, which is
    // 0x23 throughout.
    const Case cases[] = {
        {true, 0x23, {'R', 'S', 4, 0, 240, 1, 12, 'G', 'L', 2, 0, 5}},
        {false, 0x23, {'G', 'L', 2, 0, 5}},
        {true, 0x01, {'R', 'S', 4, 0, 240, 1, 12}},
        {false, 0x80, {}},
    };
    for (const Case& c : cases) {
        const Bytes header = BuildGtrHeader(info, {c.displaySize, c.contentsCode, 0, 5});
        ASSERT_GE(header.size(), 6u);
        // The sixth byte is the length of the options, 12, 5, 7 and 0 for the four cases; a reader
        // needs it to find the first chunk after the header.
        EXPECT_EQ(Bytes(header.begin(), header.begin() + 6), (Bytes{0, 0, 0x23, 0, 17, std::uint8_t(c.options.size())}));
        EXPECT_EQ(Bytes(header.begin() + 6, header.end()), c.options);
    }
    info.displayWidth = -1;
    EXPECT_EQ(BuildGtrHeader(info, {true, 0x01, 0, 0}).size(), 6u) << "a negative size writes no RS";
}

TEST(GraphicsChunks, DefaultOnlyDisplayParameters)
{
    KelParamSets sets{};
    KelResetParamSets(sets, nullptr);
    const Bytes body = BuildGdpdBody(sets);
    // One length byte, one parameter number and 14 pairs of tag and value make 30; the length byte
    // says 29 because it leaves itself out.
    ASSERT_EQ(body.size(), 30u);
    EXPECT_EQ(body[0], 29);
    EXPECT_EQ(body[1], 0);
    const Bytes tags = {1, 2, 3, 4, 16, 17, 18, 19, 20, 21, 32, 48, 49, 50};
    for (std::size_t i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(body[2 + 2 * i], tags[i]);
    }
    EXPECT_EQ(body[3], 0) << "font is always 0";
    EXPECT_EQ(body[2 + 2 * 10 + 1] & 0xF0, 0xF0);

    // A use count above zero adds a second record. Set 5 is written as number 63 + 5 = 68, and its
    // font size is the value of the second pair, at offset 30 + 2 + 3 = 35.
    sets[5].useCount = 2;
    sets[5].fontSize = 16;
    const Bytes used = BuildGdpdBody(sets);
    ASSERT_EQ(used.size(), 60u);
    EXPECT_EQ(used[31], 63 + 5);
    EXPECT_EQ(used[34], 2);
    EXPECT_EQ(used[35], 16);
}

TEST(GraphicsChunks, UserDefinedCharactersAreSortedAndUnique)
{
    // 0x8840 and 0x879F both occur twice and in falling order first, so sorting and removal of
    // duplicates are both exercised. The pair 0x82 0xA0 is an ordinary character and must not be
    // collected.
    const Bytes text = {'a', 0x88, 0x40, 0x87, 0x9F, 0x88, 0x40, 'b', 0x87, 0x9F, 0x82, 0xA0};
    std::vector<std::uint16_t> codes;
    CollectUserDefinedCodes(text, kKelEditionArvo, codes);
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{0x879F, 0x8840}));
    for (const std::int32_t edition : {kKelEditionKorean, kKelEditionChinese, kKelEditionGeneric}) {
        std::vector<std::uint16_t> none;
        CollectUserDefinedCodes(text, edition, none);
        EXPECT_TRUE(none.empty()) << edition;
    }
    std::vector<std::uint16_t> cut;
    CollectUserDefinedCodes(Bytes{0x87}, kKelEditionArvo, cut);
    EXPECT_TRUE(cut.empty()) << "a lone lead byte at the end";
}

TEST(GraphicsChunks, UserCodesMapToPrivateUse)
{
    const std::tuple<std::uint16_t, std::uint16_t, std::uint32_t> table[] = {
        {0x879F, 0x2E21, 0xF100}, {0x87FC, 0x2E7E, 0xF15D}, {0x8840, 0x2F21, 0xF15E}, {0x889E, 0x2F7E, 0xF1BB}};
    for (const auto& [sjis, jis, cp] : table) {
        EXPECT_EQ(QuorSjisToJis(sjis), jis) << std::hex << sjis;
        EXPECT_EQ(QuorUserCodePoint(jis), cp) << std::hex << jis;
    }
    // 0x3021 is the first code after the two rows of 94 characters, which end at 0x2F7E, and gives
    // 0.
    EXPECT_EQ(QuorUserCodePoint(0x3021), 0u);
}

QuorGlyphImage TwoByTwoGlyph()
{
    // 16 bits a row, the glyph at (3, 1): pixels (0,0) and (1,1) set.
    QuorGlyphImage g;
    g.strideBits = 16;
    g.rows = 3;
    // Two bytes a row: 0x10 in the second row is the bit for x = 3, and 0x08 in the third row the
    // bit for x = 4.
    g.bits = {0, 0, 0x10, 0, 0x08, 0};
    g.originX = 3;
    g.originY = 1;
    g.width = 2;
    g.height = 2;
    return g;
}

TEST(GraphicsChunks, GlyphBytesCutTheImage)
{
    // The three bytes after the leading 0 hold width and height as 12-bit numbers, 0x002 and
    // 0x002. The rows follow, moved to the left edge: 0x80 and 0x40.
    EXPECT_EQ(QuorGlyphBytes(TwoByTwoGlyph()), (Bytes{0, 0, 0x20, 2, 0x80, 0x40}));
    QuorGlyphImage outside = TwoByTwoGlyph();
    // 15 + 2 passes the 16 bits of a row, so the glyph is refused rather than cut short.
    outside.originX = 15;
    EXPECT_TRUE(QuorGlyphBytes(outside).empty());
    QuorGlyphImage shortBits = TwoByTwoGlyph();
    shortBits.bits.pop_back();
    EXPECT_TRUE(QuorGlyphBytes(shortBits).empty());
}

TEST(GraphicsChunks, FontDataEntriesByCharacterCode)
{
    std::vector<std::uint16_t> asked;
    const QuorGlyphSource source = [&asked](std::uint16_t jis, QuorGlyphImage& g) {
        asked.push_back(jis);
        g = TwoByTwoGlyph();
        return true;
    };
    const std::vector<std::uint16_t> codes = {0x879F, 0x8840};
    const Bytes glyph = {0, 0, 0x20, 2, 0x80, 0x40};
    Bytes ge = {'G', 'e', 0, 0x0C, 2, 0x87, 0x9F, 6};
    ge.insert(ge.end(), glyph.begin(), glyph.end());
    ge.insert(ge.end(), {0x88, 0x40, 6});
    ge.insert(ge.end(), glyph.begin(), glyph.end());
    EXPECT_EQ(BuildGftdBody(codes, 0x80, source), ge);
    // The source is asked with JIS codes, in the order of the list, although the Ge entries carry
    // the original codes.
    EXPECT_EQ(asked, (std::vector<std::uint16_t>{0x2E21, 0x2F21}));

    const Bytes gu = BuildGftdBody(codes, 0x23, source);
    ASSERT_GE(gu.size(), 9u);
    // 0xEF 0x84 0x80 is the UTF-8 form of U+F100, the code point that 0x879F maps to; the 3 before
    // it is its length.
    EXPECT_EQ(Bytes(gu.begin(), gu.begin() + 9), (Bytes{'G', 'u', 0, 0x0C, 2, 3, 0xEF, 0x84, 0x80}));

    EXPECT_TRUE(BuildGftdBody(codes, 0x21, source).empty());
    EXPECT_TRUE(BuildGftdBody({}, 0x80, source).empty());
    // The image is filled in both cases, so only the return value marks a glyph as missing; one
    // missing glyph drops the whole body, not just its entry.
    const QuorGlyphSource missing = [](std::uint16_t jis, QuorGlyphImage& g) {
        g = TwoByTwoGlyph();
        return jis != 0x2F21;
    };
    EXPECT_TRUE(BuildGftdBody(codes, 0x80, missing).empty());
}

TEST(GraphicsChunks, BitmapsArePackedOnlyWhenShorter)
{
    Bytes flat = {0, 0x01, 0x00, 0x08};
    // A run of 32 equal bytes is sure to shrink. The first byte then changes from 0 to 1 to mark
    // packed data, while the size bytes stay as they were.
    flat.insert(flat.end(), 32, 0xFF);
    const Bytes packed = BuildGbmBody(flat, {16, 8});
    ASSERT_LT(packed.size(), flat.size());
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 4), (Bytes{1, 0x01, 0x00, 0x08}));

    // Three different bytes leave nothing to gain, so the input comes back unchanged with its
    // leading 0.
    Bytes noisy = {0, 0x00, 0x80, 0x03};
    for (int i = 0; i < 3; ++i) {
        noisy.push_back(static_cast<std::uint8_t>(0x35 + 7 * i));
    }
    EXPECT_EQ(BuildGbmBody(noisy, {8, 3}), noisy);
}

} // namespace
