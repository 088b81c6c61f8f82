#include "libs/glyfbank/GlyfSheet.h"
#include "libs/glyfbank/GlyfSheetData.h"
#include "libs/glyfbank/generator/GlyfEncoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace glyf;

void Be32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> s));
}

// A sheet from its parts; the stream is given as a string of bits ("0 11 1"), padded with 1 bits.
std::vector<std::uint8_t> MakeSheet(std::uint32_t palette, const std::vector<std::pair<int, int>>& nodes,
                                    std::uint32_t expandedSize, const std::string& bits)
{
    std::vector<std::uint8_t> out;
    Be32(out, palette);
    for (std::uint32_t i = 0; i < palette; ++i)
        out.insert(out.end(), {std::uint8_t(i == 0 ? 0 : 255), std::uint8_t(i), 0, 0});
    Be32(out, static_cast<std::uint32_t>(nodes.size()));
    for (const auto& [zero, one] : nodes)
        out.insert(out.end(),
                   {std::uint8_t(zero >> 8), std::uint8_t(zero), std::uint8_t(one >> 8), std::uint8_t(one)});
    Be32(out, expandedSize);
    std::vector<std::uint8_t> stream;
    int n = 0;
    for (char c : bits) {
        if (c != '0' && c != '1')
            continue;
        if (n % 8 == 0)
            stream.push_back(0xFF);
        if (c == '0')
            stream.back() = static_cast<std::uint8_t>(stream.back() & ~(0x80 >> (n % 8)));
        ++n;
    }
    Be32(out, static_cast<std::uint32_t>(stream.size()));
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

// Four leaves: 0 is "00", 1 "01", 2 "10", 3 "11".
const std::vector<std::pair<int, int>> kTree4 = {{5, 6}, {0, 1}, {2, 3}};

std::vector<int> Expand(const std::vector<std::uint8_t>& sheet, ExpandStatus* status = nullptr)
{
    SheetView view;
    std::string why;
    EXPECT_TRUE(ParseSheet(sheet, view, why)) << why;
    ExpandedSheet out;
    const ExpandStatus s = ExpandSheet(view, out, why);
    if (status)
        *status = s;
    std::vector<int> indices;
    for (std::size_t i = 0; i < (out.wide ? out.size / 2 : out.size); ++i)
        indices.push_back(static_cast<int>(out.IndexAt(i)));
    return indices;
}

TEST(SheetExpansion, RunLengthsAndSymbols)
{
    const struct {
        const char* bits;
        std::vector<int> expected; // of a 6-index sheet
    } cases[] = {
        {"0 11", {3, 0, 0, 0, 0, 0}},
        {"101 10", {2, 2, 2, 0, 0, 0}},
        {"100 01", {1, 1, 0, 0, 0, 0}},
        {"11000 11  0 01", {3, 3, 3, 3, 1, 0}},
        {"0 10 0 11 100 01 0 00", {2, 3, 1, 1, 0, 0}},
        // Whole bytes, so no padding follows: the stream ends where the bits do.
        {"0 11 0 11 10", {3, 3, 0, 0, 0, 0}},  // right after a run length's 0
        {"0 11 1110 1", {3, 0, 0, 0, 0, 0}},   // inside a run length's bits
        {"0 11 0 11 0 1", {3, 3, 0, 0, 0, 0}}, // inside a symbol
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        // Padding 1 bits after the last run read as an unfinished run length: nothing more is written.
        EXPECT_EQ(Expand(MakeSheet(4, kTree4, 6, c.bits)), c.expected);
    }
}

TEST(SheetExpansion, WidePalettesWriteSixteenBitIndices)
{
    // 256 leaves in a balanced tree (heap order): leaf i has the 8-bit code of i.
    std::vector<std::pair<int, int>> nodes;
    for (int k = 0; k < 255; ++k) {
        auto child = [](int c) { return c >= 255 ? c - 255 : 256 + c; };
        nodes.emplace_back(child(2 * k + 1), child(2 * k + 2));
    }
    std::vector<std::uint8_t> sheet = MakeSheet(256, nodes, 8, "101 11111010  0 00000001");
    SheetView view;
    std::string why;
    ASSERT_TRUE(ParseSheet(sheet, view, why)) << why;
    EXPECT_TRUE(view.WideIndices());
    const std::vector<int> got = Expand(sheet);
    EXPECT_EQ(got, (std::vector<int>{250, 250, 250, 1}));
}

TEST(SheetExpansion, DamagedSheetsAreRefused)
{
    const std::vector<std::uint8_t> good = MakeSheet(4, kTree4, 6, "0 11");
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } unparsable[] = {
        {"empty", {}},
        {"palette past the end", std::vector<std::uint8_t>(good.begin(), good.begin() + 10)},
        {"tree past the end", std::vector<std::uint8_t>(good.begin(), good.begin() + 26)},
        {"stream past the end", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"child outside the tree", MakeSheet(4, {{5, 7}, {0, 1}, {2, 3}}, 6, "0 11")},
        {"no palette", MakeSheet(0, {}, 6, "0")},
        {"odd size for 16-bit indices", MakeSheet(300, {{300, 1}}, 5, "0 0")},
    };
    for (const auto& c : unparsable) {
        SCOPED_TRACE(c.name);
        SheetView view;
        std::string why;
        EXPECT_FALSE(ParseSheet(c.bytes, view, why));
        EXPECT_FALSE(why.empty());
    }

    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } damaged[] = {
        {"run past the expanded size", MakeSheet(4, kTree4, 6, "11011 00")},
        {"second run past the end", MakeSheet(4, kTree4, 3, "100 01  100 10")},
        {"tree without a root", MakeSheet(1, {}, 4, "0 0")},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.name);
        ExpandStatus status = ExpandStatus::Ok;
        Expand(c.bytes, &status);
        EXPECT_EQ(status, ExpandStatus::Damaged);
    }
}

TEST(SheetExpansion, EncoderRoundTrip)
{
    for (std::uint32_t p : {102u, 255u, 256u, 4838u}) {
        SCOPED_TRACE(p);
        std::vector<PaletteEntry> palette(p, PaletteEntry{255, 1, 2, 3});
        palette[0].opacity = 0;
        std::mt19937 rng(p);
        std::vector<std::uint16_t> indices;
        while (indices.size() < 5000) {
            const auto index = static_cast<std::uint16_t>(rng() % std::min<std::uint32_t>(p, 40));
            indices.insert(indices.end(), 1 + rng() % 70, index);
        }
        std::vector<int> expected(indices.begin(), indices.end());
        EXPECT_EQ(Expand(EncodeSheet(palette, indices)), expected);
    }
}

// The looked-up expansion against the bitwise one: same status, same reason, same bytes.
void ExpectSameAsBitwise(const std::vector<std::uint8_t>& sheet)
{
    SheetView view;
    std::string why;
    ASSERT_TRUE(ParseSheet(sheet, view, why)) << why;
    ExpandedSheet fast, slow;
    std::string fastWhy, slowWhy;
    EXPECT_EQ(ExpandSheet(view, fast, fastWhy), ExpandSheetBitwise(view, slow, slowWhy));
    EXPECT_EQ(fastWhy, slowWhy);
    ASSERT_EQ(fast.size, slow.size);
    EXPECT_EQ(fast.wide, slow.wide);
    EXPECT_EQ(std::memcmp(fast.data.get(), slow.data.get(), fast.size), 0);
}

TEST(SheetExpansion, LookupMatchesBitwiseOnEveryBuiltInSheet)
{
    const auto sheets = SplitSheetBlob(BuiltInSheetBlob());
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(sheets[i].empty());
        ExpectSameAsBitwise({sheets[i].begin(), sheets[i].end()});
    }
}

// Streams the encoder never writes: long prefixes, codes longer than the lookup, runs past the end,
// streams cut anywhere.
TEST(SheetExpansion, LookupMatchesBitwiseOnArbitraryStreams)
{
    // A chain: leaf k is k ones then a zero, the last leaf twenty ones.
    std::vector<std::pair<int, int>> chain;
    constexpr int kChainLeaves = 21;
    for (int k = 0; k + 1 < kChainLeaves; ++k)
        chain.push_back({k, k + 1 < kChainLeaves - 1 ? kChainLeaves + k + 1 : kChainLeaves - 1});
    struct Tree {
        std::uint32_t palette;
        std::vector<std::pair<int, int>> nodes;
    };
    // The same chain under a palette of 16-bit indices, and 512 leaves with 9-bit codes.
    constexpr int kWidePalette = 300;
    std::vector<std::pair<int, int>> wideChain;
    for (int k = 0; k + 1 < kChainLeaves; ++k)
        wideChain.push_back({k, k + 1 < kChainLeaves - 1 ? kWidePalette + k + 1 : kChainLeaves - 1});
    std::vector<std::pair<int, int>> balanced;
    for (int k = 0; k < 511; ++k) {
        auto child = [](int c) { return c >= 511 ? c - 511 : 512 + c; };
        balanced.emplace_back(child(2 * k + 1), child(2 * k + 2));
    }
    const Tree trees[] = {{4, kTree4}, {kChainLeaves, chain}, {kWidePalette, wideChain}, {512, balanced}};
    std::mt19937 rng(7);
    for (const Tree& tree : trees) {
        for (int round = 0; round < 60; ++round) {
            SCOPED_TRACE(std::to_string(tree.palette) + "/" + std::to_string(round));
            // Mostly ones in some rounds, so prefixes grow past what any run may have.
            const unsigned onesPercent = round % 3 == 0 ? 95 : 50;
            std::string bits;
            const std::size_t length = 200 + rng() % 3000;
            for (std::size_t i = 0; i < length; ++i)
                bits += rng() % 100 < onesPercent ? '1' : '0';
            const std::uint32_t expanded = round % 4 == 0 ? 64 : 1 << 20;
            ExpectSameAsBitwise(MakeSheet(tree.palette, tree.nodes, expanded, bits));
            // An array that ends while the stream is read in whole steps.
            if (round % 4 == 1)
                ExpectSameAsBitwise(MakeSheet(tree.palette, tree.nodes, 700, bits));
        }
    }
}

} // namespace
