/*
 * Checks the constant tables of the glyph bank by recomputing them from their parts. Frame tables
 * are summed against known totals, code point maps are scanned over a whole range so that a glyph
 * reached twice shows up, and the built-in sheets are split, parsed and expanded in that order,
 * since ExpandSheet works on the view that ParseSheet fills. The tests share no state.
 */
#include "libs/glyfbank/GlyfCodes.h"
#include "libs/glyfbank/GlyfFrames.h"
#include "libs/glyfbank/GlyfSheet.h"
#include "libs/glyfbank/GlyfSheetData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using namespace glyf;

TEST(GlyfTables, SetJAnimationListsFitTheSheets)
{
    for (int cls = 0; cls < 5; ++cls) {
        for (int page = 0; page < kPageCount; ++page) {
            SCOPED_TRACE(std::to_string(cls) + "/" + std::to_string(page));
            const auto table = SetJFrameTable(page, cls);
            int further = 0;
            for (int g = 0; g < kPageGlyphs[page]; ++g)
                further += table[static_cast<std::size_t>(g)].count - 1;
            // A glyph's first frame is already counted with the page's glyphs, so a span adds only
            // count - 1 further frames and a glyph with count 1 adds none.
            EXPECT_EQ(kPageGlyphs[page] + further, kSetJFrames[cls][page]);
            const auto list = PageAnimations(page);
            EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const Animation& a, const Animation& b) {
                return a.codePoint < b.codePoint;
            }));
        }
    }
    const std::size_t animated[kPageCount] = {0, 20, 10, 19, 22, 3};
    for (int page = 0; page < kPageCount; ++page)
        EXPECT_EQ(PageAnimations(page).size(), animated[page]);
    // U+E101 and U+E102 of page E.
    EXPECT_EQ(SetJFrameTable(1, 0)[0].count, 5);
    EXPECT_EQ(SetJFrameTable(1, 0)[0].start, 90);
    // Five frames are the glyph itself plus four at 90 to 93, so the next glyph's further frames
    // start at 94. With six frames, as in the classes below, they start at 95.
    EXPECT_EQ(SetJFrameTable(1, 0)[1].start, 94);
    for (int cls = 1; cls < 5; ++cls) {
        EXPECT_EQ(SetJFrameTable(1, cls)[0].count, 6);
        EXPECT_EQ(SetJFrameTable(1, cls)[0].start, 90);
        EXPECT_EQ(SetJFrameTable(1, cls)[1].start, 95);
    }
}

TEST(GlyfTables, SetKFramesAndIcons)
{
    int animated = 0, further = 0;
    for (const FrameSpan& s : kSetKFrameTable) {
        animated += s.count > 1;
        further += s.count - 1;
    }
    EXPECT_EQ(animated, 96);
    EXPECT_EQ(further, 259);
    EXPECT_EQ(kSetKFrameTable[57].count, 6);
    // Glyphs take 0 to 643, so the first further frame is 644. Five of them fill 644 to 648, and
    // glyph 74 goes on at 649.
    EXPECT_EQ(kSetKFrameTable[57].start, 644);
    EXPECT_EQ(kSetKFrameTable[74].count, 4);
    EXPECT_EQ(kSetKFrameTable[74].start, 649);

    // Table one is a permutation of 1-376; table two covers 377-518 and 700-828.
    std::set<int> low(kSetKLowIcons.begin(), kSetKLowIcons.end());
    // 376 distinct values with lowest 1 and highest 376 leave no gap; the range is proved only by
    // the three checks together.
    EXPECT_EQ(low.size(), 376u);
    EXPECT_EQ(*low.begin(), 1);
    EXPECT_EQ(*low.rbegin(), 376);
    EXPECT_EQ(SetKIconOfCodePoint(0xE468), 75);
    EXPECT_EQ(SetKIconOfCodePoint(0xE469), 190);
    EXPECT_EQ(SetKIconOfCodePoint(0xE46A), 99);
    EXPECT_EQ(SetKIconOfCodePoint(0xEA80), 377);
    EXPECT_EQ(SetKIconOfCodePoint(0xEB8E), 828);
    // Every one of the 644 glyphs is reached by exactly one code point.
    std::set<int> glyphs;
    for (std::int32_t cp = 0xE400; cp < 0xEC00; ++cp) {
        const int g = SetKGlyphOfCodePoint(cp);
        if (g >= 0) {
            EXPECT_TRUE(glyphs.insert(g).second) << cp;
        }
    }
    // Negative results were skipped above, so 644 distinct glyphs with highest 643 are exactly 0
    // to 643.
    EXPECT_EQ(glyphs.size(), 644u);
    EXPECT_EQ(*glyphs.rbegin(), 643);
}

TEST(GlyfTables, SetENumbersCoverEveryGlyphOnce)
{
    std::set<int> numbers;
    for (std::uint32_t sjis = 0xF840; sjis <= 0xF9FC; ++sjis) {
        const std::int32_t cp = SetESjisToCodePoint(sjis);
        const int n = cp < 0 ? -1 : SetENumberOfCodePoint(cp);
        if (n > 0) {
            EXPECT_TRUE(numbers.insert(n).second) << sjis;
            EXPECT_EQ(SetECodePointOfNumber(n), cp);
        }
    }
    EXPECT_EQ(numbers.size(), 268u);
}

TEST(GlyfTables, BuiltInSheetsExpandToTheirTables)
{
    const auto sheets = SplitSheetBlob(BuiltInSheetBlob());
    std::size_t total = 0;
    for (int n = 0; n < kSheetCount; ++n) {
        SCOPED_TRACE(n);
        const SheetInfo info = SheetAt(n);
        SheetView view;
        std::string why;
        ASSERT_TRUE(ParseSheet(sheets[static_cast<std::size_t>(n)], view, why)) << why;
        switch (info.set) {
        case Set::J:
            EXPECT_GE(view.paletteCount, 102u);
            EXPECT_LE(view.paletteCount, 255u);
            break;
        case Set::K:
            EXPECT_GE(view.paletteCount, 4838u);
            EXPECT_LE(view.paletteCount, 5208u);
            break;
        case Set::E:
            EXPECT_GE(view.paletteCount, 2265u);
            EXPECT_LE(view.paletteCount, 3805u);
            break;
        }
        // A binary tree whose nodes have two children each has one node fewer than it has leaves:
        // 102 colours need 101 nodes.
        EXPECT_EQ(view.nodeCount, view.paletteCount - 1);
        int transparent = 0, keyed = 0;
        const std::uint16_t key = KeyColorOf(info);
        for (std::uint32_t i = 0; i < view.paletteCount; ++i) {
            const std::uint8_t* e = view.palette + 4 * i;
            // An entry is opacity, then three colour bytes, here cut to 5, 6 and 5 bits: 8, 4, 8
            // gives 0x0821. An opaque entry that landed on the key colour could not be told from
            // it in 16 bits.
            const auto rgb565 =
                static_cast<std::uint16_t>((e[1] >> 3) << 11 | (e[2] >> 2) << 5 | (e[3] >> 3));
            transparent += e[0] == 0;
            keyed += e[0] != 0 && rgb565 == key;
        }
        EXPECT_EQ(transparent, 1);
        EXPECT_EQ(keyed, 0);

        ExpandedSheet out;
        ASSERT_EQ(ExpandSheet(view, out, why), ExpandStatus::Ok) << why;
        EXPECT_EQ(out.size, ExpandedBytes(info, view.paletteCount));
        total += out.size;
    }
    EXPECT_EQ(total, 5377312u);
    // EXPECT and not ASSERT inside: a failing ASSERT returns without a value, which a lambda that
    // returns a size cannot do.
    auto sizeOf = [&](int n) {
        SheetView view;
        std::string why;
        EXPECT_TRUE(ParseSheet(sheets[static_cast<std::size_t>(n)], view, why));
        return view.expandedSize;
    };
    EXPECT_EQ(sizeOf(SheetNumber(Set::J, 0, 0)), 12960u);
    EXPECT_EQ(sizeOf(SheetNumber(Set::K, 0, 0)), 260064u);
    EXPECT_EQ(sizeOf(SheetNumber(Set::E, 0, 5)), 308736u);
}

TEST(GlyfTables, BlobWithLyingSizesGivesNoSheets)
{
    // A table of kSheetCount four-byte sizes, high byte first, then 8 bytes of data. The other
    // sizes stay 0.
    std::vector<std::uint8_t> blob(4 * kSheetCount + 8, 0);
    blob[3] = 9; // sheet 0 claims 9 bytes where 8 are left
    for (const auto& sheet : SplitSheetBlob(blob))
        EXPECT_TRUE(sheet.empty());
}

} // namespace
