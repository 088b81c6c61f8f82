// Text decoding by terminal class and code type, width classes at the edges of their ranges, pictogram
// and user-font ranges, the pictogram code conversion and the font cell choice.
#include "libs/quormmsemu/engine/QuorGraphics.h"
#include "libs/quormmsemu/engine/QuorText.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quormms;

namespace {

// The defaults let a table row name just the fields it varies: contents class 0, pictogram set -1
// and the UTF-8 flag off.
QuorTextCodes Codes(std::int32_t terminalClass, std::int32_t codeType, std::int32_t contentsClass = 0,
                    std::int32_t set = -1, bool utf8 = false)
{
    QuorTextCodes t;
    t.terminalClass = terminalClass;
    t.codeType = codeType;
    t.contentsClass = contentsClass;
    t.pictogramSet = set;
    t.utf8 = utf8;
    return t;
}

struct Decoded {
    std::uint32_t code;
    int used;
    std::int32_t state;
};

// Decodes the whole text, handing the shift state left by one call to the next. The loop moves on
// by the bytes a call reports as used, so it ends only if each call uses at least one. An entry
// holds the state after its call.
std::vector<Decoded> DecodeAll(const QuorTextCodes& t, const std::vector<std::uint8_t>& bytes)
{
    std::vector<Decoded> out;
    std::int32_t state = 0;
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* end = p + bytes.size();
    while (p < end) {
        std::uint32_t code = 0;
        const int used = QuorDecodeChar(t, p, end, state, code);
        out.push_back({code, used, state});
        p += used;
    }
    return out;
}

} // namespace

TEST(QuorText, DecodersByTerminalClassAndCodeType)
{
    const std::vector<std::uint8_t> sjis{0x82, 0xA0, 0x7F};
    const struct {
        std::int32_t terminalClass, codeType;
        std::vector<std::uint8_t> bytes;
        // Codes are the raw bytes put together, not code points: 0xE3 0x81 0x82 gives 0xE38182.
        // Where a terminal class doesn't decode a code type, the bytes come out one by one, as
        // class 16 gets 0x82 and 0xA0 where class 0 gets 0x82A0. The pair 13, 10 becomes a single
        // 10, while a 13 with no 10 behind it stays.
        std::vector<std::uint32_t> codes;
    } cases[] = {
        {0, 0, sjis, {0x82A0, 0x7F}},
        {5, 0, sjis, {0x82A0, 0x7F}},
        {16, 0, sjis, {0x82, 0xA0, 0x7F}},
        {0, 2, {0x80, 0x41, 0x41}, {0x8041, 0x41}},
        {1, 2, {0x80, 0x41}, {0x80, 0x41}},
        {0, 35, {0xE3, 0x81, 0x82, 0x41}, {0xE38182, 0x41}},
        {0, 35, {0xF0, 0x9F, 0x98, 0x80}, {0xF09F9880}},
        {0, 35, {0xC3, 0xA9}, {0xC3A9}},
        {5, 35, {0xE3, 0x81, 0x82}, {0xE3, 0x81, 0x82}},
        {0, 128, {0x1B, 0x24, 0x42, 0x30, 0x21}, {0x3021}},
        {2, 128, {0x1B, 0x24, 0x42}, {0x1B, 0x24, 0x42}},
        {0, 7, {0x82, 0xA0, 13, 10}, {0x82, 0xA0, 10}},
        {0, 0, {13, 10, 13}, {10, 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.terminalClass << "/" << c.codeType);
        std::vector<std::uint32_t> codes;
        for (const Decoded& d : DecodeAll(Codes(c.terminalClass, c.codeType), c.bytes)) {
            if (d.code != kQuorNoCharacter) {
                codes.push_back(d.code);
            }
        }
        EXPECT_EQ(codes, c.codes);
    }
}

TEST(QuorText, JisEscapesAndStates)
{
    const auto t = Codes(0, 128);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint32_t code;
        // Counts the escape together with the character read after it in the same call. ESC $ @
        // 0x30 0x21 uses all 5 bytes, gives 0x3021 and leaves the last two escape bytes as the
        // state, 0x2440. ESC ( B returns after its own 3 bytes without a character. Unknown
        // escapes end in state 0 with code 0, except after ESC &, where there is no character.
        int used;
        std::int32_t state;
    } cases[] = {
        {"two-byte set", {0x1B, 0x24, 0x40, 0x30, 0x21}, 0x3021, 5, 0x2440},
        {"pictogram set", {0x1B, 0x24, 0x47, 0x21}, 0x21, 4, 0x2447},
        {"unknown after ESC $", {0x1B, 0x24, 0x30}, 0, 3, 0},
        {"ESC & B", {0x1B, 0x26, 0x42, 0x30, 0x21}, 0x3021, 5, 0x2642},
        {"ESC & other", {0x1B, 0x26, 0x30}, kQuorNoCharacter, 3, 0},
        {"ESC ( B back to plain", {0x1B, 0x28, 0x42}, kQuorNoCharacter, 3, 0},
        {"ESC ( other", {0x1B, 0x28, 0x30}, 0, 3, 0},
        {"ESC other", {0x1B, 0x41}, 0, 2, 0},
        {"SO", {0x0E, 0x31}, 0x31, 2, 14},
        {"SI", {0x0F}, kQuorNoCharacter, 1, 0},
        {"cut after ESC $ B", {0x1B, 0x24, 0x42, 0x30}, kQuorNoCharacter, 4, 0x2442},
        {"cut ESC", {0x1B}, kQuorNoCharacter, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t state = 0;
        // Starts at 1 so that a row expecting 0 proves the call wrote it.
        std::uint32_t code = 1;
        EXPECT_EQ(QuorDecodeChar(t, c.bytes.data(), c.bytes.data() + c.bytes.size(), state, code), c.used);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(state, c.state);
    }
    // In a state, bytes go on in that form.
    std::int32_t state = 0x2442;
    std::uint32_t code = 0;
    // The same two bytes are read under two states: 0x2442 joins them into 0x3022, while 14, the
    // state after SO, takes the first one alone.
    const std::uint8_t pair[] = {0x30, 0x22};
    EXPECT_EQ(QuorDecodeChar(t, pair, pair + 2, state, code), 2);
    EXPECT_EQ(code, 0x3022u);
    state = 14;
    EXPECT_EQ(QuorDecodeChar(t, pair, pair + 2, state, code), 1);
    EXPECT_EQ(code, 0x30u);
}

TEST(QuorText, EveryDecoderStopsAtTheTextsEnd)
{
    const struct {
        std::int32_t codeType;
        // Each text starts a longer character or escape and breaks off. One call must take all the
        // bytes that are left and report no character; a second entry would mean that the rest was
        // read again as characters of its own.
        std::vector<std::uint8_t> bytes;
    } cases[] = {{0, {0x82}}, {2, {0x80}}, {35, {0xE3, 0x81}}, {35, {0xF0}}, {128, {0x1B, 0x24}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codeType);
        const auto decoded = DecodeAll(Codes(0, c.codeType), c.bytes);
        ASSERT_EQ(decoded.size(), 1u);
        EXPECT_EQ(decoded[0].code, kQuorNoCharacter);
        EXPECT_EQ(decoded[0].used, static_cast<int>(c.bytes.size()));
    }
}

TEST(QuorText, StrayUtf8ContinuationBytesMakeNoCharacter)
{
    // A run of continuation bytes with no lead byte is taken in one call, so 0x80 0xBF 0x81 makes
    // one entry with 3 bytes used. The run stops at 0x41, and the lone 0x9F must not swallow the
    // 0xC3 that starts the next character.
    const auto decoded = DecodeAll(Codes(0, 35), {0x80, 0xBF, 0x81, 0x41, 0x9F, 0xC3, 0xA9});
    ASSERT_EQ(decoded.size(), 4u);
    EXPECT_EQ(decoded[0].code, kQuorNoCharacter);
    EXPECT_EQ(decoded[0].used, 3);
    EXPECT_EQ(decoded[1].code, 0x41u);
    EXPECT_EQ(decoded[2].code, kQuorNoCharacter);
    EXPECT_EQ(decoded[3].code, 0xC3A9u);
}

TEST(QuorText, WidthClassesAtRangeEdges)
{
    const struct {
        std::int32_t codeType, state;
        std::uint32_t code;
        // 1 is a half cell, 0 a full one and -1 the answer for state 0x2448. Many rows sit on both
        // sides of an edge: 0xC2A0 is full and 0xC2A1 half. In code type 128 the state can
        // outweigh the code: 0x3021 is half in state 14, and 0x21 is full in state 0x2442.
        int widthClass;
    } cases[] = {
        {35, 0, 0x7E, 1},       {35, 0, 0x7F, 0},        {35, 0, 0xC2A0, 0},   {35, 0, 0xC2A1, 1},
        {35, 0, 0xC385, 1},     {35, 0, 0xC386, 0},      {35, 0, 0xC387, 1},   {35, 0, 0xCDAF, 1},
        {35, 0, 0xCDB0, 0},     {35, 0, 0xE1BA80, 0},    {35, 0, 0xE1BA81, 1}, {35, 0, 0xE1BA82, 0},
        {35, 0, 0xE1BA89, 1},   {35, 0, 0xEFBC80, 1},    {35, 0, 0xEFBC81, 0}, {35, 0, 0xEFBDA4, 0},
        {35, 0, 0xEFBDA5, 1},   {35, 0, 0xEFBFAF, 1},    {35, 0, 0xEFBFB0, 0}, {35, 0, 0xE38182, 0},
        {128, 0, 0xFF, 1},      {128, 0, 0x100, 0},      {128, 14, 0x3021, 1}, {128, 0x2442, 0x21, 0},
        {128, 0x2447, 0x21, 0}, {128, 0x2448, 0x21, -1}, {0, 0, 0xFF, 1},      {0, 0, 0x8140, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.codeType << " " << std::hex << c.state << " " << c.code);
        EXPECT_EQ(QuorCharWidthClass(c.codeType, c.state, c.code), c.widthClass);
    }
}

TEST(QuorText, PictogramRangesByTerminalClass)
{
    const struct {
        // Terminal class, contents class and, for UTF-8, the pictogram set pick the ranges
        // together. With terminal class 0, 0xF340 counts under contents class 0 but not under 16,
        // and set 2 takes in 0xEE91A8 but not 0xEE91A7. For code type 128 the state matters: 0x21
        // is a pictogram in 0x2445 and none in 0x2442, and for terminal class 2 it is none even in
        // 0x2445.
        QuorTextCodes t;
        std::int32_t state;
        std::uint32_t code;
        int pictogram;
    } cases[] = {
        {Codes(0, 0, 0), 0, 0xF340, 1},       {Codes(0, 0, 0), 0, 0xF33F, 0},
        {Codes(0, 0, 2), 0, 0xF7A8, 1},       {Codes(0, 0, 2), 0, 0xF7A9, 0},
        {Codes(2, 0), 0, 0xF7FC, 1},          {Codes(0, 0, 1), 0, 0xF741, 1},
        {Codes(0, 0, 1), 0, 0xF740, 0},       {Codes(1, 0), 0, 0xF87F, 0},
        {Codes(1, 0), 0, 0xF840, 1},          {Codes(1, 0), 0, 0xF842, 0},
        {Codes(1, 0), 0, 0xF9A0, 0},          {Codes(5, 0), 0, 0xF860, 1},
        {Codes(5, 0), 0, 0xF870, 0},          {Codes(0, 0, 5), 0, 0xF9FC, 1},
        {Codes(0, 0, 16), 0, 0xF340, 0},      {Codes(16, 0), 0, 0xF340, 0},
        {Codes(0, 35, 0, 1), 0, 0xEE8081, 1}, {Codes(0, 35, 0, 1), 0, 0xEE8080, 0},
        {Codes(0, 35, 0, 1), 0, 0xEE81BE, 1}, {Codes(0, 35, 0, 1), 0, 0xEE82A0, 0},
        {Codes(0, 35, 0, 2), 0, 0xEE91A8, 1}, {Codes(0, 35, 0, 2), 0, 0xEE91A7, 0},
        {Codes(1, 35, 0, 2), 0, 0xEE91A8, 0}, {Codes(2, 35, 0, 2), 0, 0xEEAE8E, 1},
        {Codes(2, 35, 0, 1), 0, 0xEE8081, 0}, {Codes(0, 128), 0x2445, 0x21, 1},
        {Codes(1, 128), 0x2451, 0x21, 1},     {Codes(0, 128), 0x2442, 0x21, 0},
        {Codes(2, 128), 0x2445, 0x21, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t.terminalClass << "/" << c.t.codeType << "/"
                                        << c.t.contentsClass << " " << std::hex << c.code);
        EXPECT_EQ(QuorIsPictogram(c.t, c.state, c.code), c.pictogram);
    }
}

TEST(QuorText, UserFontRangesByClass)
{
    const struct {
        QuorTextCodes t;
        std::int32_t state;
        // The Shift-JIS and UTF-8 ranges include both ends: 0x879F to 0x889E, and 0xEF8480 to
        // 0xEF8BBF, which are U+F100 to U+F2FF. The codes just outside must give 0.
        std::uint32_t code;
        int user;
    } cases[] = {
        {Codes(0, 0), 0, 0x879F, 1},        {Codes(0, 0), 0, 0x879E, 0},
        {Codes(0, 0), 0, 0x889E, 1},        {Codes(0, 0), 0, 0x889F, 0},
        {Codes(5, 0), 0, 0x8840, 1},        {Codes(16, 0), 0, 0x8840, 0},
        {Codes(2, 128), 0, 0x8840, 0},      {Codes(1, 128), 0x2442, 0x2E21, 1},
        {Codes(0, 128), 0x2442, 0x2F7E, 1}, {Codes(0, 128), 0x2442, 0x2D21, 0},
        {Codes(0, 35), 0, 0xEF8480, 1},     {Codes(0, 35), 0, 0xEF8BBF, 1},
        {Codes(0, 35), 0, 0xEF8C80, 0},     {Codes(0, 35), 0, 0xEF847F, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.t.terminalClass << "/" << c.t.codeType << " " << std::hex << c.code);
        EXPECT_EQ(QuorIsUserFontChar(c.t, c.state, c.code), c.user);
    }
}

TEST(QuorText, PictogramCodeConversion)
{
    const struct {
        const char* name;
        QuorTextCodes t;
        std::int32_t codeType, state;
        std::uint32_t code;
        std::int32_t outType, outState;
        // After 0xF7 the trail byte 0x7F is skipped, so 0x41 to 0x7E lead from U+E101 to U+E13E
        // and 0x80 carries on at U+E13F. JIS folds two rows into one lead byte: row 0x30 is index
        // 15, so the lead is 0x81 + 7 = 0x88 and the trail lies in the upper half, 0x21 + 0x7E =
        // 0x9F. Kana in state 14 gain 0x80, 0x31 becoming 0xB1.
        std::uint32_t out;
    } cases[] = {
        {"F7 low half", Codes(1, 0, 0, -1, true), 0, 0, 0xF741, 35, 0, 0xEE8481},   // U+E101
        {"F7 above 0x80", Codes(1, 0, 0, -1, true), 0, 0, 0xF780, 35, 0, 0xEE84BF}, // U+E13F
        {"F9 upper half", Codes(0, 0, 1, -1, true), 0, 0, 0xF9A1, 35, 0, 0xEE8C81}, // U+E301
        {"FB low half", Codes(1, 0, 0, -1, true), 0, 0, 0xFB41, 35, 0, 0xEE9081},   // U+E401
        {"F77F is no set B code", Codes(1, 0, 0, -1, true), 0, 0, 0xF77F, 0, 0, 0xF77F},
        {"F841", Codes(1, 0, 0, -1, true), 0, 0, 0xF841, 35, 0, 0xEE899E}, // U+E25E
        {"FC40", Codes(1, 0, 0, -1, true), 0, 0, 0xFC40, 35, 0, 0xEE959D}, // U+E55D
        {"without the UTF-8 flag", Codes(1, 0), 0, 0, 0xF741, 0, 0, 0xF741},
        {"terminal class 2 keeps it", Codes(2, 0, 0, -1, true), 0, 0, 0xF741, 0, 0, 0xF741},
        {"JIS pictogram state", Codes(1, 128, 0, -1, true), 128, 0x2445, 0x21, 35, 0, 0xEE8481},
        {"JIS pictogram 0x2447", Codes(1, 128, 0, -1, true), 128, 0x2447, 0x22, 35, 0, 0xEE8082},
        {"half-width kana", Codes(1, 128), 128, 14, 0x31, 128, 0, 0xB1},
        {"JIS two-byte to Shift-JIS", Codes(1, 128), 128, 0x2442, 0x3021, 0, 0, 0x889F},
        {"JIS row 0x21", Codes(1, 128), 128, 0x2442, 0x2121, 0, 0, 0x8140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call rewrites type, state and code in place, so it works on copies of the row. A
        // code that isn't converted must come back with all three unchanged.
        std::int32_t codeType = c.codeType, state = c.state;
        std::uint32_t code = c.code;
        QuorConvertPictogramCode(c.t, codeType, state, code);
        EXPECT_EQ(codeType, c.outType);
        EXPECT_EQ(state, c.outState);
        EXPECT_EQ(code, c.out);
    }
}

TEST(QuorText, FontCellChoice)
{
    auto g = std::make_unique<QuorGraphics>();
    g->display.scale = 4096;
    // Four pairs of width and height. The first, 12, is neither the smallest nor the largest, so
    // the fixed font's use of it can be told from a choice by size.
    const std::int16_t cells[8] = {12, 12, 9, 9, 16, 16, 20, 20};
    QuorSetFontCells(*g, false, cells);
    const struct {
        std::uint8_t size;
        std::int32_t scale;
        // The size is multiplied by the scale, where 4096 stands for 1: 8 at 8192 asks for 16 and
        // gets it, while 12 at 2048 asks for 6 and gets the smallest cell, 9. Size 99 gets the
        // largest, 20, and 13 gets 12.
        int width;
    } cases[] = {{13, 4096, 12}, {8, 4096, 9},  {12, 4096, 12}, {16, 4096, 16},
                 {99, 4096, 20}, {8, 8192, 16}, {12, 2048, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.size) << " at " << c.scale);
        g->display.scale = c.scale;
        std::int32_t w = 0, h = 0;
        QuorSelectFontCell(*g, 0, c.size, w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.width);
    }
    QuorSetFontCells(*g, true, cells);
    std::int32_t w = 0, h = 0;
    // Sizes 20 and 8 both give 12 here, with the scale still at 2048 from the loop's last row.
    QuorSelectFontCell(*g, 0, 20, w, h);
    EXPECT_EQ(w, 12) << "the fixed font takes the first pair as given";
    QuorSelectFontCell(*g, 0, 8, w, h);
    EXPECT_EQ(w, 12);
}

TEST(QuorText, MeasuringCarriesTheShiftStateAndSkipsStateOnlySequences)
{
    auto g = std::make_unique<QuorGraphics>();
    g->display.scale = 4096;
    const std::int16_t cells[8] = {12, 12, 9, 9, 16, 16, 20, 20};
    QuorSetFontCells(*g, false, cells);
    const QuorTextStyle style{{}, 0, 12};
    const struct {
        const char* name;
        QuorTextCodes t;
        std::vector<std::uint8_t> text;
        // A full cell is 12 wide and a half one 6. The first text gives 12 + 12 + 6 = 30; its
        // second pair has no escape of its own and is read as two bytes because the state carries
        // over. The kana row is 6 + 6 + 6 = 18 and the UTF-8 row 12 + 6 + 0 = 18. In the last row
        // the lead byte without its second adds nothing to the 6 of 'A'.
        std::int64_t width;
    } cases[] = {
        {"JIS: two full cells, back to plain, one half",
         Codes(0, 128),
         {0x1B, 0x24, 0x42, 0x30, 0x21, 0x30, 0x22, 0x1B, 0x28, 0x42, 'A'},
         30},
        {"JIS: kana after SO stay half", Codes(0, 128), {0x0E, 0x31, 0x32, 0x0F, 'A'}, 18},
        {"UTF-8: a full cell, a half one, stray bytes nothing",
         Codes(0, 35),
         {0xE3, 0x81, 0x82, 0xC3, 0xA9, 0x80, 0x80},
         18},
        {"Shift-JIS cut at the end", Codes(0, 0), {'A', 0x82}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int64_t width = 0;
        std::int32_t height = 0;
        QuorMeasureText(*g, c.t, c.text.data(), static_cast<std::uint32_t>(c.text.size()), 0, style, width,
                        height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, 12);
    }
}
