#pragma once
// The layout of the 41 glyph sheets and the animation tables: which set, page and size each sheet holds,
// how many frames, where the further frames of an animated glyph start, and each sheet's key colour.
// The generator draws the sheets from these tables and the library cuts frames by them.

#include "libs/glyfbank/GlyfCodes.h"

#include <array>
#include <cstdint>
#include <span>

namespace glyf {

enum class Set { J, K, E };

constexpr int kSheetCount = 41;
constexpr int kSetJSheets = 30, kSetKSheets = 5, kSetESheets = 6;
constexpr int kMaxSizeClasses = 6;
constexpr int kMaxGlyphSize = 24;

constexpr std::array<int, 5> kSetJSizes = {12, 16, 18, 20, 24};
constexpr std::array<int, 5> kSetKSizes = {12, 16, 18, 20, 24};
constexpr std::array<int, 6> kSetESizes = {12, 14, 16, 18, 20, 24};

constexpr std::span<const int> SizesOf(Set set)
{
    switch (set) {
    case Set::J:
        return kSetJSizes;
    case Set::K:
        return kSetKSizes;
    default:
        return kSetESizes;
    }
}

// Frames of each set-j sheet, by size class and page G, E, F, O, P, Q.
constexpr int kSetJFrames[5][kPageCount] = {
    {90, 187, 136, 127, 150, 73}, {90, 183, 138, 129, 151, 73}, {90, 179, 137, 129, 150, 73},
    {90, 179, 137, 129, 150, 73}, {90, 179, 137, 129, 150, 73},
};
constexpr int kSetKFrames = 903;
constexpr int kSetEFrames = 268;

struct SheetInfo {
    Set set;
    int page;      // set j: 0-5 (G, E, F, O, P, Q); otherwise 0
    int sizeClass; // place in the set's size list
    int size;      // glyph size in pixels
    int frames;
    int glyphs;
};

constexpr SheetInfo SheetAt(int n)
{
    if (n < kSetJSheets) {
        const int page = n % kPageCount, cls = n / kPageCount;
        return {Set::J, page, cls, kSetJSizes[cls], kSetJFrames[cls][page], kPageGlyphs[page]};
    }
    if (n < kSetJSheets + kSetKSheets) {
        const int cls = n - kSetJSheets;
        return {Set::K, 0, cls, kSetKSizes[cls], kSetKFrames, kSetKGlyphs};
    }
    const int cls = n - kSetJSheets - kSetKSheets;
    return {Set::E, 0, cls, kSetESizes[cls], kSetEFrames, kSetEGlyphs};
}

constexpr int SheetNumber(Set set, int page, int sizeClass)
{
    switch (set) {
    case Set::J:
        return page + kPageCount * sizeClass;
    case Set::K:
        return kSetJSheets + sizeClass;
    default:
        return kSetJSheets + kSetKSheets + sizeClass;
    }
}

// Bytes of an expanded sheet: one byte per index below 256 palette entries, else two.
constexpr std::size_t ExpandedBytes(const SheetInfo& s, std::uint32_t paletteCount)
{
    return static_cast<std::size_t>(s.frames) * s.size * s.size * (paletteCount < 256 ? 1 : 2);
}

// ---- Key colours -------------------------------------------------------------------------------------

constexpr std::uint16_t Rgb332To565(std::uint8_t c)
{
    return static_cast<std::uint16_t>((c >> 5) << 13 | ((c >> 2) & 7) << 8 | (c & 3) << 3);
}

constexpr std::uint8_t kSetJKeys332[5][kPageCount] = {
    {0x01, 0x03, 0x04, 0x09, 0x0A, 0x0B}, {0x21, 0x23, 0x24, 0x25, 0x28, 0x29},
    {0x41, 0x42, 0x43, 0x44, 0x45, 0x46}, {0x61, 0x63, 0x65, 0x66, 0x68, 0x69},
    {0x82, 0x83, 0x85, 0x86, 0x87, 0x88},
};
constexpr std::uint8_t kSetKEKey332 = 0xE7;

constexpr std::uint16_t KeyColorOf(const SheetInfo& s)
{
    return Rgb332To565(s.set == Set::J ? kSetJKeys332[s.sizeClass][s.page] : kSetKEKey332);
}

// ---- Set j animation lists ---------------------------------------------------------------------------

// One animated glyph: its code point and frame count per size class (12, 16, 18, 20, 24).
struct Animation {
    std::int32_t codePoint;
    std::uint8_t frames[5];
};

constexpr Animation kPageEAnimations[] = {
    {0xE101, {5, 6, 6, 6, 6}}, {0xE102, {6, 6, 6, 6, 6}}, {0xE103, {4, 4, 3, 3, 3}},
    {0xE104, {5, 5, 4, 4, 4}}, {0xE10D, {6, 6, 5, 5, 5}}, {0xE112, {7, 6, 6, 6, 6}},
    {0xE115, {7, 6, 6, 6, 6}}, {0xE11A, {7, 6, 6, 6, 6}}, {0xE11F, {7, 6, 6, 6, 6}},
    {0xE124, {6, 6, 6, 6, 6}}, {0xE12B, {3, 2, 2, 2, 2}}, {0xE130, {6, 6, 6, 6, 6}},
    {0xE133, {6, 6, 6, 6, 6}}, {0xE138, {6, 6, 6, 6, 6}}, {0xE13C, {6, 6, 6, 6, 6}},
    {0xE141, {6, 6, 6, 6, 6}}, {0xE145, {6, 6, 6, 6, 6}}, {0xE14A, {6, 6, 6, 6, 6}},
    {0xE150, {6, 6, 6, 6, 6}}, {0xE157, {6, 6, 5, 5, 5}},
};
constexpr Animation kPageFAnimations[] = {
    {0xE201, {2, 2, 2, 2, 2}}, {0xE205, {6, 6, 6, 6, 6}}, {0xE20A, {6, 6, 6, 6, 6}},
    {0xE210, {6, 6, 6, 6, 6}}, {0xE216, {6, 6, 6, 6, 6}}, {0xE21C, {6, 6, 6, 6, 6}},
    {0xE223, {6, 6, 6, 6, 6}}, {0xE22A, {6, 6, 6, 6, 6}}, {0xE232, {6, 7, 6, 6, 6}},
    {0xE240, {6, 7, 7, 7, 7}},
};
constexpr Animation kPageOAnimations[] = {
    {0xE301, {4, 4, 4, 4, 4}}, {0xE304, {4, 4, 4, 4, 4}}, {0xE307, {4, 4, 4, 4, 4}},
    {0xE30C, {4, 4, 4, 4, 4}}, {0xE30F, {4, 4, 4, 4, 4}}, {0xE311, {2, 2, 2, 2, 2}},
    {0xE313, {2, 2, 2, 2, 2}}, {0xE316, {3, 4, 4, 4, 4}}, {0xE31A, {4, 4, 4, 4, 4}},
    {0xE31D, {4, 4, 4, 4, 4}}, {0xE321, {4, 4, 4, 4, 4}}, {0xE325, {3, 4, 4, 4, 4}},
    {0xE329, {4, 4, 4, 4, 4}}, {0xE32E, {2, 2, 2, 2, 2}}, {0xE332, {4, 4, 4, 4, 4}},
    {0xE337, {5, 5, 5, 5, 5}}, {0xE33B, {4, 4, 4, 4, 4}}, {0xE340, {4, 4, 4, 4, 4}},
    {0xE347, {4, 4, 4, 4, 4}},
};
constexpr Animation kPagePAnimations[] = {
    {0xE401, {4, 5, 4, 4, 4}}, {0xE403, {5, 5, 5, 5, 5}}, {0xE406, {4, 4, 4, 4, 4}},
    {0xE409, {5, 5, 5, 5, 5}}, {0xE40C, {4, 4, 4, 4, 4}}, {0xE40F, {5, 5, 5, 5, 5}},
    {0xE412, {4, 4, 4, 4, 4}}, {0xE415, {5, 5, 5, 5, 5}}, {0xE418, {4, 4, 4, 4, 4}},
    {0xE41B, {5, 5, 5, 5, 5}}, {0xE41E, {4, 4, 4, 4, 4}}, {0xE421, {5, 5, 5, 5, 5}},
    {0xE424, {4, 4, 4, 4, 4}}, {0xE427, {5, 5, 5, 5, 5}}, {0xE42A, {4, 4, 4, 4, 4}},
    {0xE42D, {5, 5, 5, 5, 5}}, {0xE430, {4, 4, 4, 4, 4}}, {0xE434, {5, 5, 5, 5, 5}},
    {0xE438, {4, 4, 4, 4, 4}}, {0xE43C, {5, 5, 5, 5, 5}}, {0xE440, {3, 3, 3, 3, 3}},
    {0xE44B, {3, 3, 3, 3, 3}},
};
constexpr Animation kPageQAnimations[] = {
    {0xE501, {4, 4, 4, 4, 4}},
    {0xE51F, {5, 5, 5, 5, 5}},
    {0xE53E, {5, 5, 5, 5, 5}},
};

// The animation list of a page, sorted by code point (page G has none).
constexpr std::span<const Animation> PageAnimations(int page)
{
    switch (page) {
    case 1:
        return kPageEAnimations;
    case 2:
        return kPageFAnimations;
    case 3:
        return kPageOAnimations;
    case 4:
        return kPagePAnimations;
    case 5:
        return kPageQAnimations;
    default:
        return {};
    }
}

// ---- Frame tables ------------------------------------------------------------------------------------

struct FrameSpan {
    std::uint16_t count = 1;
    std::uint16_t start = 0; // the sheet frame of frame 1; frame 0 is the glyph's own number
};

// The frame table of a set-j page at one size class: the list walked in code order, each animated glyph
// starting after the further frames of the one before.
inline std::array<FrameSpan, 90> SetJFrameTable(int page, int sizeClass)
{
    std::array<FrameSpan, 90> table{};
    int next = kPageGlyphs[page];
    for (const Animation& a : PageAnimations(page)) {
        FrameSpan& span = table[static_cast<std::size_t>((a.codePoint & 0xFF) - 1)];
        span.count = a.frames[sizeClass];
        span.start = static_cast<std::uint16_t>(next);
        next += a.frames[sizeClass] - 1;
    }
    return table;
}

// Set k: the same frames at every size. Glyphs 57 and 74 come first; the codes whose frames the program
// limits get one frame more than their limit, so the limit shows; the rest spread evenly over the set.
struct LimitedCode {
    std::uint16_t sjis;
    std::uint8_t limit;
};
constexpr LimitedCode kSetKLimitedCodes[] = {
    {0xF644, 3}, {0xF648, 3}, {0xF649, 3}, {0xF64A, 3}, {0xF64B, 3}, {0xF64C, 3}, {0xF64D, 3},
    {0xF64E, 3}, {0xF64F, 3}, {0xF651, 3}, {0xF652, 3}, {0xF6C0, 3}, {0xF641, 1}, {0xF645, 1},
    {0xF653, 1}, {0xF691, 1}, {0xF6C8, 1}, {0xF7CC, 1}, {0xF642, 4}, {0xF646, 4}, {0xF647, 4},
    {0xF643, 5}, {0xF7D1, 5}, {0xF650, 2}, {0xF654, 2}, {0xF6E4, 6},
};
constexpr int kSetKAnimated = 96;
constexpr int kSetKFurtherFrames = kSetKFrames - kSetKGlyphs; // 259

constexpr std::array<FrameSpan, kSetKGlyphs> MakeSetKFrameTable()
{
    std::array<std::uint16_t, kSetKGlyphs> counts{};
    for (auto& c : counts)
        c = 1;
    counts[57] = 6;
    counts[74] = 4; // Shift-JIS 0xF640, limited to 3
    int animated = 2, further = 5 + 3;
    for (const LimitedCode& lc : kSetKLimitedCodes) {
        const int g = SetKGlyphOfCodePoint(SetKSjisToCodePoint(lc.sjis));
        if (g > 74 && counts[static_cast<std::size_t>(g)] == 1) {
            counts[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(lc.limit + 1);
            ++animated;
            further += lc.limit;
        }
    }
    // The remaining animated glyphs, every seventh glyph after 74 that is still free.
    std::array<int, kSetKAnimated> fill{};
    int fillCount = 0;
    for (int g = 77; g < kSetKGlyphs && animated + fillCount < kSetKAnimated; g += 7) {
        if (counts[static_cast<std::size_t>(g)] == 1)
            fill[fillCount++] = g;
    }
    const int left = kSetKFurtherFrames - further;
    for (int i = 0; i < fillCount; ++i) {
        const int extra = left / fillCount + (i < left % fillCount ? 1 : 0);
        counts[static_cast<std::size_t>(fill[i])] = static_cast<std::uint16_t>(1 + extra);
    }
    std::array<FrameSpan, kSetKGlyphs> table{};
    int next = kSetKGlyphs;
    for (int g = 0; g < kSetKGlyphs; ++g) {
        table[g].count = counts[g];
        if (counts[g] > 1) {
            table[g].start = static_cast<std::uint16_t>(next);
            next += counts[g] - 1;
        }
    }
    return table;
}

inline constexpr std::array<FrameSpan, kSetKGlyphs> kSetKFrameTable = MakeSetKFrameTable();

} // namespace glyf
