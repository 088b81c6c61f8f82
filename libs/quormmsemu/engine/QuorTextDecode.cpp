/*
 * Cuts a byte string into characters one call at a time and classifies the resulting codes.
 * QuorDecodeChar picks a decoder from the terminal class and code type, and reports the bytes used
 * and a packed code. Only the JIS decoder uses the caller's `state`: it carries the current shift
 * from one call to the next and starts at 0 for new text. The width, pictogram and user-font tests
 * need that same state, because a JIS code alone does not say which set it belongs to.
 * QuorConvertPictogramCode comes after those tests, since it can change code, code type and state
 * together.
 */
#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorText.h"

#include <iterator>

namespace quormms {

namespace {

// Single takes each byte as a character, apart from CR LF; it is also the fallback for unlisted
// classes and code types.
enum class Decoder { Sjis, DoubleByte, Utf8, Jis, Single };

// Terminal class by code type (0, 2, 35, 128, other).
Decoder DecoderFor(std::int32_t terminalClass, std::int32_t codeType)
{
    using D = Decoder;
    struct Row {
        std::int32_t terminalClass;
        D byType[5];
    };
    // The order of the five columns must match the index computed below. For example, class 2 with
    // code type 2 lands in column 1 and is read byte by byte.
    static constexpr Row kRows[] = {
        {0, {D::Sjis, D::DoubleByte, D::Utf8, D::Jis, D::Single}},
        {1, {D::Sjis, D::Single, D::Utf8, D::Jis, D::Single}},
        {2, {D::Sjis, D::Single, D::Utf8, D::Single, D::Single}},
        {5, {D::Sjis, D::Single, D::Single, D::Single, D::Single}},
        {16, {D::Single, D::DoubleByte, D::Utf8, D::Single, D::Single}},
        {32, {D::Single, D::Single, D::Utf8, D::Single, D::Single}},
    };
    const int column = codeType == 0 ? 0 : codeType == 2 ? 1 : codeType == 35 ? 2 : codeType == 128 ? 3 : 4;
    for (const Row& row : kRows) {
        if (row.terminalClass == terminalClass) {
            return row.byType[column];
        }
    }
    return D::Single;
}

// The caller guarantees p < end, since p[0] is read before the length is checked. A CR at the very
// end of the text is therefore not a pair and stays code 13.
bool IsCrLf(const std::uint8_t* p, const std::uint8_t* end)
{
    return p[0] == 13 && end - p >= 2 && p[1] == 10;
}

// The plain one-byte case shared by the decoders. CR LF becomes the single code 10 and uses 2
// bytes, so a line layout sees one feed and not two.
int One(const std::uint8_t* p, const std::uint8_t* end, std::uint32_t& code)
{
    if (IsCrLf(p, end)) {
        code = 10;
        return 2;
    }
    code = p[0];
    return 1;
}

// Big-endian pair: 0x82 0xA0 gives 0x82A0. A lone first byte at the end is consumed without a
// character, so the caller's walk still finishes.
int Pair(const std::uint8_t* p, const std::uint8_t* end, std::uint32_t& code)
{
    if (end - p < 2) {
        code = kQuorNoCharacter;
        return static_cast<int>(end - p);
    }
    code = (std::uint32_t{p[0]} << 8) | p[1];
    return 2;
}

// Lead bytes 0x81..0x9F and 0xE0..0xFC start a pair. The gap 0xA0..0xDF stays single, which keeps
// half-width katakana such as 0xB1 one byte long.
int QuorDecodeSjis(const std::uint8_t* p, const std::uint8_t* end, std::uint32_t& code)
{
    const std::uint8_t b = p[0];
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
        return Pair(p, end, code);
    }
    return One(p, end, code);
}

// Unlike the Shift-JIS decoder, every byte from 0x80 up starts a pair here, with no single-byte
// gap.
int QuorDecodeDoubleByte(const std::uint8_t* p, const std::uint8_t* end, std::uint32_t& code)
{
    return p[0] >= 0x80 ? Pair(p, end, code) : One(p, end, code);
}

int QuorDecodeUtf8(const std::uint8_t* p, const std::uint8_t* end, std::uint32_t& code)
{
    const std::uint8_t b = p[0];
    int n = 1;
    if (b < 0x80) {
        return One(p, end, code);
    }
    if (b < 0xC0) {
        // Stray continuation bytes: consumed up to the next lead byte, no character.
        while (p + n < end && p[n] >= 0x80 && p[n] < 0xC0) {
            ++n;
        }
        code = kQuorNoCharacter;
        return n;
    }
    // The lead byte alone sets the length, and the bytes are packed without being turned into a
    // code point: E3 81 82 gives 0xE38182. The range tables below hold numbers in this packed
    // form.
    n = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (end - p < n) {
        code = kQuorNoCharacter;
        return static_cast<int>(end - p);
    }
    code = 0;
    for (int i = 0; i < n; ++i) {
        code = (code << 8) | p[i];
    }
    return n;
}

// These states are the last two bytes of the escape sequence that selected the set, as in 0x2445
// for ESC 0x24 0x45. Characters in them are one byte long.
bool IsPictogramState(std::int32_t s)
{
    return (s >= 0x2445 && s <= 0x2447) || (s >= 0x244F && s <= 0x2451);
}

// States in which characters are two bytes long, again named by their escape bytes.
bool IsTwoByteJisState(std::int32_t s)
{
    return s == 0x2440 || s == 0x2442 || s == 0x2640 || s == 0x2642;
}

// The state is set before the bytes that follow are taken; a cut sequence still sets it.
int QuorDecodeJis(const std::uint8_t* p, const std::uint8_t* end, std::int32_t& state, std::uint32_t& code)
{
    const std::int64_t left = end - p;
    // Reads one character of `count` bytes after `header` shift bytes and returns the total used.
    // When the text ends too early the rest is consumed, so ESC 0x24 0x42 0x24 uses 4 bytes and
    // gives no character.
    auto take = [&](int header, int count) {
        if (left < header + count) {
            code = kQuorNoCharacter;
            return static_cast<int>(left);
        }
        code = count == 2 ? (std::uint32_t{p[header]} << 8) | p[header + 1] : p[header];
        return header + count;
    };
    const std::uint8_t b = p[0];
    // Shift and escape bytes are tested before the current state, so a shift is recognised in the
    // middle of a two-byte run as well.
    if (b == 14) {
        state = 14;
        return take(1, 1);
    }
    if (b == 15) {
        state = 0;
        code = kQuorNoCharacter;
        return 1;
    }
    if (b == 0x1B) {
        if (left < 2) {
            code = kQuorNoCharacter;
            return 1;
        }
        const std::uint8_t b1 = p[1];
        // An escape with any other second byte uses two bytes and gives code 0, which callers
        // treat as a character, unlike kQuorNoCharacter. The state stays as it was.
        if (b1 != 0x24 && b1 != 0x26 && b1 != 0x28) {
            code = 0;
            return 2;
        }
        if (left < 3) {
            code = kQuorNoCharacter;
            return 2;
        }
        const std::uint8_t b2 = p[2];
        const std::int32_t pair = (b1 << 8) | b2;
        // The shift and the first character after it come back from one call: ESC 0x24 0x42 0x24
        // 0x22 returns 5 with code 0x2422 and state 0x2442.
        if (b1 == 0x24 && (b2 == 0x40 || b2 == 0x42)) {
            state = pair;
            return take(3, 2);
        }
        if (b1 == 0x24 && IsPictogramState(pair)) {
            state = pair;
            return take(3, 1);
        }
        if (b1 == 0x26 && (b2 == 0x40 || b2 == 0x42)) {
            state = pair;
            return take(3, 2);
        }
        if (b1 == 0x26) {
            code = kQuorNoCharacter;
            return 3;
        }
        if (b1 == 0x28 && (b2 == 0x42 || b2 == 0x4A)) {
            state = 0;
            code = kQuorNoCharacter;
            return 3;
        }
        code = 0;
        return 3;
    }
    if (state == 14 || IsPictogramState(state)) {
        return One(p, end, code);
    }
    if (IsTwoByteJisState(state)) {
        // CR LF is tested first, because Pair would otherwise pack it into the character 0x0D0A
        // and the line end would be lost.
        return IsCrLf(p, end) ? One(p, end, code) : Pair(p, end, code);
    }
    // State 0 is not limited to ASCII: pairs in Shift-JIS form are decoded too.
    return QuorDecodeSjis(p, end, code);
}

// Both ends are included. The lookup is a linear scan, so the tables need no particular order.
struct Range {
    std::uint32_t low, high;
};

bool InRanges(const Range* begin, const Range* end, std::uint32_t code)
{
    for (const Range* r = begin; r != end; ++r) {
        if (code >= r->low && code <= r->high) {
            return true;
        }
    }
    return false;
}

// UTF-8 characters drawn in a half cell, packed as decoded.
constexpr Range kUtf8Half[] = {
    {0xC2A1, 0xC385},     {0xC387, 0xC3A5},     {0xC3A7, 0xC591},     {0xC594, 0xC5B3},
    {0xC5B5, 0xC69B},     {0xC69D, 0xC6A1},     {0xC6A3, 0xC783},     {0xC788, 0xC789},
    {0xC78C, 0xC7A1},     {0xC7A4, 0xC7B0},     {0xC7B4, 0xC7BB},     {0xC7BE, 0xC897},
    {0xC990, 0xCAA2},     {0xCAA6, 0xCAA7},     {0xCAB0, 0xCDAF},     {0xD4B0, 0xD7BF},
    {0xE1B880, 0xE1B9BF}, {0xE1BA81, 0xE1BA81}, {0xE1BA83, 0xE1BA83}, {0xE1BA85, 0xE1BA85},
    {0xE1BA87, 0xE1BA87}, {0xE1BA89, 0xE1BBBF}, {0xEFBC80, 0xEFBC80}, {0xEFBDA5, 0xEFBF9F},
    {0xEFBFA9, 0xEFBFAF},
};

// For code type 0, QuorIsPictogram uses set A for class 2, set B for class 1 and set C for class
// 5. Sets D and E hold packed UTF-8 for code type 35.
constexpr Range kSetA[] = {
    {0xF340, 0xF493}, {0xF640, 0xF6FC}, {0xF740, 0xF77E}, {0xF780, 0xF7A8}, {0xF7AC, 0xF7FC}};
constexpr Range kSetC[] = {{0xF860, 0xF86F}, {0xF89F, 0xF8FC}, {0xF940, 0xF949}, {0xF950, 0xF952},
                           {0xF955, 0xF957}, {0xF95B, 0xF95E}, {0xF972, 0xF97E}, {0xF980, 0xF9FC}};
constexpr Range kSetE[] = {{0xEE91A8, 0xEE91BF},
                           {0xEE9280, 0xEE96BF},
                           {0xEE9780, 0xEE979F},
                           {0xEEAA80, 0xEEADBF},
                           {0xEEAE80, 0xEEAE8E}};
// The Shift-JIS forms of JIS rows 0x2E and 0x2F: 0x2E21 maps to 0x879F and 0x2F7E to 0x889E.
constexpr Range kUserRows[] = {{0x879F, 0x87FC}, {0x8840, 0x889E}};

// Odd first bytes 0xF7, 0xF9 and 0xFB carry a full row without 0x7F and 0xA0; the even ones add
// only 0x40 and 0x41, where SetBToPrivateUse continues the preceding row.
bool InSetB(std::uint32_t code)
{
    if (code < 0xF700 || code > 0xFCFF) {
        return false;
    }
    const std::uint32_t first = code >> 8, second = code & 0xFF;
    if (first == 0xF8 || first == 0xFA || first == 0xFC) {
        return second == 0x40 || second == 0x41;
    }
    return (second >= 0x41 && second <= 0x7E) || (second >= 0x80 && second <= 0x9F) ||
           (second >= 0xA1 && second <= 0xFC);
}

bool InSetD(std::uint32_t code)
{
    if ((code >> 16) != 0xEE) {
        return false;
    }
    const std::uint32_t second = (code >> 8) & 0xFF, third = code & 0xFF;
    // Second bytes come in pairs with a gap of two: 0x80 and 0x81, 0x84 and 0x85, up to 0x94 and
    // 0x95. The subtraction wraps below 0x80, but the first test then rejects the code. So
    // 0xEE8481 is accepted, and 0xEE8281 is not.
    const std::uint32_t row = second - 0x80;
    if (second < 0x80 || second > 0x95 || row % 4 > 1) {
        return false;
    }
    return row % 4 == 0 ? (third >= 0x81 && third <= 0xBF) : (third >= 0x80 && third <= 0xBE);
}

template <std::size_t N> bool In(const Range (&ranges)[N], std::uint32_t code)
{
    return InRanges(std::begin(ranges), std::end(ranges), code);
}

// Always builds the three-byte form, so it suits code points 0x800..0xFFFF. 0xE101 becomes
// 0xEE8481.
std::uint32_t PackUtf8(std::uint32_t codePoint)
{
    return ((0xE0 | (codePoint >> 12)) << 16) | ((0x80 | ((codePoint >> 6) & 0x3F)) << 8) |
           (0x80 | (codePoint & 0x3F));
}

// Maps set B to code points. The one call is guarded by InSetB, so the results 0 and 1 for
// unmapped codes do not arise there.
std::uint32_t SetBToPrivateUse(std::uint32_t code)
{
    const std::uint32_t first = code >> 8, second = code & 0xFF;
    if (code == 0xF77F || code == 0xF97F || code == 0xFB7F) {
        return 0;
    }
    if (first == 0xF7 || first == 0xF9 || first == 0xFB) {
        if (second >= 0x41 && second <= 0x9F) {
            const std::uint32_t offset = first == 0xF7 ? 0x1640 : first == 0xF9 ? 0x1940 : 0x1740;
            // The extra 1 closes the gap at 0x7F: 0xF77E gives 0xE13E and 0xF780 gives 0xE13F.
            return code - offset - (second >= 0x80 ? 1 : 0);
        }
        if (second >= 0xA1 && second <= 0xFC) {
            return code - (first == 0xF7 ? 0x15A0 : 0x16A0);
        }
    }
    // These follow on from the rows above: 0xF7FC gives 0xE25C, so 0xF840 takes 0xE25D.
    switch (code) {
    case 0xF840:
        return 0xE25D;
    case 0xF841:
        return 0xE25E;
    case 0xFA40:
        return 0xE35D;
    case 0xFA41:
        return 0xE35E;
    case 0xFC40:
        return 0xE55D;
    case 0xFC41:
        return 0xE55E;
    default:
        return 1;
    }
}

} // namespace

QuorTextCodes QuorTextCodesOf(const QuorContent& content)
{
    QuorTextCodes t;
    t.terminalClass = content.expectedClass;
    t.codeType = content.textCodeType;
    t.contentsClass = content.contentsClass;
    t.pictogramSet = content.languagePair[1];
    t.utf8 = content.utf8 != 0;
    return t;
}

// Returns 0 only at the end of the text. The `state` passed back is the one the returned code
// belongs to, so classify the code with it and not with the state from before the call.
int QuorDecodeChar(const QuorTextCodes& t, const std::uint8_t* p, const std::uint8_t* end,
                   std::int32_t& state, std::uint32_t& code)
{
    code = kQuorNoCharacter;
    if (p >= end) {
        return 0;
    }
    switch (DecoderFor(t.terminalClass, t.codeType)) {
    case Decoder::Sjis:
        return QuorDecodeSjis(p, end, code);
    case Decoder::DoubleByte:
        return QuorDecodeDoubleByte(p, end, code);
    case Decoder::Utf8:
        return QuorDecodeUtf8(p, end, code);
    case Decoder::Jis:
        return QuorDecodeJis(p, end, state, code);
    case Decoder::Single:
        return One(p, end, code);
    }
    return 1;
}

// In code type 128 the state decides before the code does: a two-byte or pictogram state is full
// width even for a code below 256. The decoder itself never sets a state that yields -1; only a
// caller's own value can.
int QuorCharWidthClass(std::int32_t codeType, std::int32_t state, std::uint32_t code)
{
    if (codeType == 35) {
        return code <= 0x7E || In(kUtf8Half, code) ? 1 : 0;
    }
    if (codeType == 128) {
        if (state == 0) {
            return code < 256 ? 1 : 0;
        }
        if (state == 14) {
            return 1;
        }
        return IsTwoByteJisState(state) || IsPictogramState(state) ? 0 : -1;
    }
    return code < 256 ? 1 : 0;
}

int QuorIsPictogram(const QuorTextCodes& t, std::int32_t state, std::uint32_t code)
{
    const std::int32_t tc = t.terminalClass;
    if (t.codeType == 0) {
        // Class 0 takes the set from the contents class, and a contents class of 0 counts as 2.
        // Other accepted classes name their set directly.
        std::int32_t set = tc == 0 ? t.contentsClass : tc;
        if (tc == 0 && set == 0) {
            set = 2;
        }
        if (tc != 0 && tc != 1 && tc != 2 && tc != 5) {
            return 0;
        }
        switch (set) {
        case 2:
            return In(kSetA, code);
        case 1:
            return InSetB(code);
        case 5:
            return In(kSetC, code);
        default:
            return 0;
        }
    }
    if (t.codeType == 35) {
        const bool wantD = (tc == 0 || tc == 1) && t.pictogramSet == 1;
        const bool wantE = (tc == 0 || tc == 2) && t.pictogramSet == 2;
        return (wantD && InSetD(code)) || (wantE && In(kSetE, code)) ? 1 : 0;
    }
    if (t.codeType == 128) {
        return (tc == 0 || tc == 1) && IsPictogramState(state) ? 1 : 0;
    }
    return 0;
}

// For code type 35 these are 8 x 64 = 512 codes, 0xEF8480..0xEF8BBF, or code points
// U+F100..U+F2FF.
int QuorIsUserFontChar(const QuorTextCodes& t, std::int32_t state, std::uint32_t code)
{
    if (t.codeType == 35) {
        const std::uint32_t second = (code >> 8) & 0xFF, third = code & 0xFF;
        return (code >> 16) == 0xEF && second >= 0x84 && second <= 0x8B && third >= 0x80 && third <= 0xBF;
    }
    const std::int32_t tc = t.terminalClass;
    const bool allowed = ((tc == 0 || tc == 1) && (t.codeType == 0 || t.codeType == 128)) ||
                         ((tc == 2 || tc == 5) && t.codeType == 0);
    if (!allowed) {
        return 0;
    }
    // JIS two-byte codes are compared in their Shift-JIS form.
    const std::uint32_t sjis = t.codeType == 128 && IsTwoByteJisState(state) ? QuorJisToSjis(code) : code;
    if (t.codeType == 128 && !IsTwoByteJisState(state) && state != 0) {
        return 0;
    }
    return In(kUserRows, sjis) ? 1 : 0;
}

std::uint32_t QuorJisToSjis(std::uint32_t jis)
{
    const std::uint32_t j1 = (jis >> 8) & 0xFF, j2 = jis & 0xFF;
    const std::uint32_t s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
    // Two JIS rows share one Shift-JIS lead byte, odd rows in the lower half and even rows in the
    // upper. The step from 0x1F to 0x20 skips 0x7F. Thus 0x2121 gives 0x8140 and 0x2422 gives
    // 0x82A0.
    const std::uint32_t s2 = j2 + ((j1 & 1) != 0 ? (j2 >= 0x60 ? 0x20 : 0x1F) : 0x7E);
    return ((s1 & 0xFF) << 8) | (s2 & 0xFF);
}

// Does nothing unless the class is 1, or is 0 with contents class 1. Pass copies of the values
// when the originals are still needed for width or pictogram tests.
void QuorConvertPictogramCode(const QuorTextCodes& t, std::int32_t& codeType, std::int32_t& state,
                              std::uint32_t& code)
{
    if (!(t.terminalClass == 1 || (t.terminalClass == 0 && t.contentsClass == 1))) {
        return;
    }
    if (codeType == 0) {
        if (t.utf8 && InSetB(code)) {
            code = PackUtf8(SetBToPrivateUse(code));
            codeType = 35;
        }
        return;
    }
    if (codeType != 128) {
        return;
    }
    if (IsPictogramState(state)) {
        if (!t.utf8) {
            return;
        }
        // The two arrays are parallel. State 0x2445 with code 0x21 gives 0xE100 | 1 = 0xE101,
        // packed as 0xEE8481.
        static constexpr std::int32_t kStates[] = {0x2445, 0x2446, 0x2447, 0x244F, 0x2450, 0x2451};
        static constexpr std::uint32_t kBases[] = {0xE100, 0xE200, 0xE000, 0xE300, 0xE400, 0xE500};
        for (int i = 0; i < 6; ++i) {
            if (kStates[i] == state) {
                code = PackUtf8(kBases[i] | ((code - 32) & 0xFF));
            }
        }
        codeType = 35;
        state = 0;
    } else if (state == 14) {
        // Moves the shifted 7-bit code to its 8-bit place, 0x31 to 0xB1. The code type stays 128,
        // now in state 0.
        code |= 0x80;
        state = 0;
    } else if (IsTwoByteJisState(state)) {
        code = QuorJisToSjis(code);
        codeType = 0;
        state = 0;
    }
}

} // namespace quormms
