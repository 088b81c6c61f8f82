#pragma once
// How a pictogram code finds its glyph in each set: Shift-JIS, UTF-8 and web-code decoding, the set-k
// icon tables and the set-e numbering. Header-only and constexpr, so the program's font tables are
// built from the same rules as the library's lookups.

#include <array>
#include <cstdint>
#include <span>

namespace glyf {

constexpr int kNotFound = -1;

// ---- UTF-8 packed into a 32-bit value, first byte highest -------------------------------------------

// The code point of one packed UTF-8 character, or -1. Continuation bytes need only their top bit.
constexpr std::int32_t DecodePackedUtf8(std::uint32_t v)
{
    auto cont = [](std::uint32_t b) { return (b & 0x80) != 0; };
    if (v < 0x80)
        return static_cast<std::int32_t>(v);
    if (v <= 0xFFFF) {
        const std::uint32_t b0 = v >> 8, b1 = v & 0xFF;
        if (b0 < 0xC2 || b0 > 0xDF || !cont(b1))
            return -1;
        return static_cast<std::int32_t>((b0 & 0x1F) << 6 | (b1 & 0x3F));
    }
    if (v <= 0xFFFFFF) {
        const std::uint32_t b0 = v >> 16, b1 = (v >> 8) & 0xFF, b2 = v & 0xFF;
        if (b0 < 0xE0 || b0 > 0xEF || !cont(b1) || !cont(b2))
            return -1;
        return static_cast<std::int32_t>((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
    }
    const std::uint32_t b0 = v >> 24, b1 = (v >> 16) & 0xFF, b2 = (v >> 8) & 0xFF, b3 = v & 0xFF;
    if (b0 < 0xF0 || b0 > 0xF7 || !cont(b1) || !cont(b2) || !cont(b3))
        return -1;
    return static_cast<std::int32_t>((b0 & 0x07) << 18 | (b1 & 0x3F) << 12 | (b2 & 0x3F) << 6 | (b3 & 0x3F));
}

// UTF-16 of a packed character; a pair as high unit x 0x10000 + low unit; 0 when there is none. Four-byte
// forms outside U+10000-U+10FFFF have no pair and give 0.
constexpr std::uint32_t PackedUtf8ToUtf16(std::uint32_t v)
{
    const std::int32_t cp = DecodePackedUtf8(v);
    if (cp < 0)
        return 0;
    if (cp < 0x10000)
        return v > 0xFFFFFF ? 0 : static_cast<std::uint32_t>(cp);
    if (cp > 0x10FFFF)
        return 0;
    const std::uint32_t u = static_cast<std::uint32_t>(cp) - 0x10000;
    return (0xD800 + (u >> 10)) << 16 | (0xDC00 + (u & 0x3FF));
}

// ---- Set j: six web-code pages ----------------------------------------------------------------------

constexpr int kPageCount = 6;
constexpr char kPageLetters[kPageCount] = {'G', 'E', 'F', 'O', 'P', 'Q'};
constexpr int kPageGlyphs[kPageCount] = {90, 90, 90, 77, 76, 62};

// The page (0-5) of a web-code letter, or -1.
constexpr int PageOfLetter(int letter)
{
    for (int p = 0; p < kPageCount; ++p) {
        if (kPageLetters[p] == letter)
            return p;
    }
    return -1;
}

// Page and glyph index of a set-j code point, packed as page x 256 + index; -1 outside the pages.
constexpr int SetJGlyphOfCodePoint(std::int32_t cp)
{
    const int page = (cp >> 8) - 0xE0;
    const int index = (cp & 0xFF) - 1;
    if (page < 0 || page >= kPageCount || index < 0 || index >= kPageGlyphs[page])
        return kNotFound;
    return page << 8 | index;
}

constexpr std::int32_t SetJSjisToCodePoint(std::uint32_t code)
{
    const std::uint32_t hi = code >> 8, lo = code & 0xFF;
    if (code > 0xFFFF)
        return -1;
    std::int32_t low = 0, high = 0;
    switch (hi) {
    case 0xF7:
        low = 0xE101, high = 0xE201;
        break;
    case 0xF9:
        low = 0xE001, high = 0xE301;
        break;
    case 0xFB:
        low = 0xE401, high = 0xE501;
        break;
    default:
        return -1;
    }
    if (lo >= 0x41 && lo <= 0x9F && lo != 0x7F)
        return low + static_cast<std::int32_t>(lo - 0x41) - (lo >= 0x80 ? 1 : 0);
    if (lo >= 0xA1 && lo <= 0xFC)
        return high + static_cast<std::int32_t>(lo - 0xA1);
    return -1;
}

constexpr std::int32_t SetJWebCodeToCodePoint(std::int32_t page, std::uint32_t segmentByte)
{
    const int p = PageOfLetter(page & 0xFF);
    if (p < 0 || segmentByte < 0x21 || segmentByte > 0x7E)
        return -1;
    return 0xE000 + p * 0x100 + static_cast<std::int32_t>(segmentByte - 0x20);
}

// ---- Set k: Shift-JIS ranges, two icon tables, icon numbers to glyphs -------------------------------

constexpr int kSetKGlyphs = 644;
constexpr std::int32_t kSetKFirstLow = 0xE468, kSetKLastLow = 0xE5DF;   // table one: icons 1-376
constexpr std::int32_t kSetKFirstHigh = 0xEA80, kSetKLastHigh = 0xEB8E; // table two: icons 377-828
constexpr int kSetKLowCount = kSetKLastLow - kSetKFirstLow + 1;         // 376
constexpr int kSetKHighCount = kSetKLastHigh - kSetKFirstHigh + 1;      // 271

struct SjisRange {
    std::uint16_t first, last;
    std::int32_t firstCodePoint;
};

// The code point of a Shift-JIS code by a table of ranges, and back; -1 outside them.
constexpr std::int32_t SjisToCodePoint(std::span<const SjisRange> ranges, std::uint32_t code)
{
    for (const SjisRange& r : ranges) {
        if (code >= r.first && code <= r.last)
            return r.firstCodePoint + static_cast<std::int32_t>(code - r.first);
    }
    return -1;
}

constexpr std::int32_t CodePointToSjis(std::span<const SjisRange> ranges, std::int32_t cp)
{
    for (const SjisRange& r : ranges) {
        if (cp >= r.firstCodePoint && cp <= r.firstCodePoint + (r.last - r.first))
            return r.first + (cp - r.firstCodePoint);
    }
    return -1;
}

constexpr SjisRange kSetKSjisRanges[] = {
    {0xF340, 0xF352, 0xE5CD}, {0xF353, 0xF37E, 0xEA80}, {0xF380, 0xF3CE, 0xEAAC}, {0xF3CF, 0xF3FC, 0xEB0E},
    {0xF440, 0xF47E, 0xEB3C}, {0xF480, 0xF493, 0xEB7B}, {0xF640, 0xF67E, 0xE468}, {0xF680, 0xF6FC, 0xE4A7},
    {0xF740, 0xF77E, 0xE524}, {0xF780, 0xF7D1, 0xE563}, {0xF7D2, 0xF7E4, 0xEAFB}, {0xF7E5, 0xF7FC, 0xE5B5},
};

constexpr std::int32_t SetKSjisToCodePoint(std::uint32_t code)
{
    return SjisToCodePoint(kSetKSjisRanges, code);
}

// The Shift-JIS code of a set-k code point, or -1.
constexpr std::int32_t SetKCodePointToSjis(std::int32_t cp)
{
    return CodePointToSjis(kSetKSjisRanges, cp);
}

// Table one is a permutation of 1-376 over U+E468-U+E5DF. A few places are fixed (U+E468 75, U+E469 190,
// U+E46A 99, U+E481 1, and the three icons without a glyph, 173-175, on U+E58C-U+E58E: Shift-JIS
// F7A9-F7AB, the one gap in the ARVO pictogram codes); the others take the remaining numbers in a fixed
// stride order, so that neighbouring codes get unrelated icons.
constexpr std::array<std::uint16_t, kSetKLowCount> MakeSetKLowTable()
{
    std::array<std::uint16_t, kSetKLowCount> table{};
    constexpr struct {
        int place;
        std::uint16_t icon;
    } fixed[] = {{0, 75}, {1, 190}, {2, 99}, {0x19, 1}, {0x124, 173}, {0x125, 174}, {0x126, 175}};
    std::array<bool, kSetKLowCount + 1> used{};
    std::array<bool, kSetKLowCount> placed{};
    for (const auto& f : fixed) {
        table[f.place] = f.icon;
        used[f.icon] = true;
        placed[f.place] = true;
    }
    std::array<std::uint16_t, kSetKLowCount> rest{};
    int restCount = 0;
    for (int icon = 1; icon <= kSetKLowCount; ++icon) {
        if (!used[icon])
            rest[restCount++] = static_cast<std::uint16_t>(icon);
    }
    constexpr int kStride = 173; // prime to the 369 remaining places
    int j = 0;
    for (int place = 0; place < kSetKLowCount; ++place) {
        if (placed[place])
            continue;
        table[place] = rest[(j * kStride) % restCount];
        ++j;
    }
    return table;
}

inline constexpr std::array<std::uint16_t, kSetKLowCount> kSetKLowIcons = MakeSetKLowTable();

// Table two runs in code order over 377-518 and then 700-828.
constexpr int SetKHighIcon(int place)
{
    return place < 142 ? 377 + place : 700 + (place - 142);
}

// The icon number of a set-k code point, or -1.
constexpr int SetKIconOfCodePoint(std::int32_t cp)
{
    if (cp >= kSetKFirstLow && cp <= kSetKLastLow)
        return kSetKLowIcons[static_cast<std::size_t>(cp - kSetKFirstLow)];
    if (cp >= kSetKFirstHigh && cp <= kSetKLastHigh)
        return SetKHighIcon(cp - kSetKFirstHigh);
    return -1;
}

constexpr int SetKGlyphOfIcon(int icon)
{
    if (icon >= 1 && icon <= 172)
        return icon - 1;
    if (icon >= 176 && icon <= 518)
        return icon - 4;
    if (icon >= 700 && icon <= 828)
        return icon - 185;
    return kNotFound;
}

constexpr int SetKGlyphOfCodePoint(std::int32_t cp)
{
    const int icon = SetKIconOfCodePoint(cp);
    return icon < 0 ? kNotFound : SetKGlyphOfIcon(icon);
}

// The code point of a set-k icon number (the inverse of the tables), or -1.
constexpr std::int32_t SetKCodePointOfIcon(int icon)
{
    for (int i = 0; i < kSetKLowCount; ++i) {
        if (kSetKLowIcons[static_cast<std::size_t>(i)] == icon)
            return kSetKFirstLow + i;
    }
    for (int i = 0; i < kSetKHighCount; ++i) {
        if (SetKHighIcon(i) == icon)
            return kSetKFirstHigh + i;
    }
    return -1;
}

// ---- Set e: Shift-JIS ranges and glyph numbers ------------------------------------------------------

constexpr int kSetEGlyphs = 268;

constexpr SjisRange kSetESjisRanges[] = {
    {0xF860, 0xF86F, 0xE600}, {0xF89F, 0xF8FC, 0xE63E}, {0xF940, 0xF97E, 0xE69C}, {0xF980, 0xF9FC, 0xE6DB}};

struct NumberRange {
    std::int32_t firstCodePoint, lastCodePoint;
    int firstNumber;
};

constexpr NumberRange kSetENumbers[] = {
    {0xE63E, 0xE6A5, 1},   {0xE6CE, 0xE6EB, 105}, {0xE70B, 0xE70B, 135},
    {0xE6EC, 0xE70A, 136}, {0xE6AC, 0xE6AE, 167}, {0xE6B1, 0xE6B3, 170},
    {0xE6B7, 0xE6BA, 173}, {0xE70C, 0xE757, 177}, {0xE600, 0xE60F, 253},
};

constexpr std::int32_t SetESjisToCodePoint(std::uint32_t code)
{
    return SjisToCodePoint(kSetESjisRanges, code);
}

constexpr std::int32_t SetECodePointToSjis(std::int32_t cp)
{
    return CodePointToSjis(kSetESjisRanges, cp);
}

// The glyph number (1-268) of a set-e code point, or -1.
constexpr int SetENumberOfCodePoint(std::int32_t cp)
{
    for (const NumberRange& r : kSetENumbers) {
        if (cp >= r.firstCodePoint && cp <= r.lastCodePoint)
            return r.firstNumber + (cp - r.firstCodePoint);
    }
    return -1;
}

constexpr std::int32_t SetECodePointOfNumber(int number)
{
    for (const NumberRange& r : kSetENumbers) {
        const int count = r.lastCodePoint - r.firstCodePoint + 1;
        if (number >= r.firstNumber && number < r.firstNumber + count)
            return r.firstCodePoint + (number - r.firstNumber);
    }
    return -1;
}

} // namespace glyf
