/*
 * Checks the converters between ANSI, UTF-7, UTF-8, UTF-16, UCS-2 and UCS-4, and the code page
 * that the ANSI side depends on. Most checks call a converter twice: with a null output it returns
 * the number of units needed, then with a buffer of that size it converts and returns what it
 * wrote. Some steps add a byte order mark and others drop it, so the order of a chain matters. The
 * code page follows the edition in the registry overlay, so a test sets the edition before it
 * converts.
 */
#include "core/KelAnsiText.h"
#include "core/KelEdition.h"
#include "core/KelTextConverters.h"
#include "platform/KelCodePage.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Units = std::vector<std::uint16_t>;
using Values = std::vector<std::uint32_t>;

// Counts, allocates exactly that plus a guard, converts, and checks that the two calls agree and that
// nothing is written past the counted room.
template <typename In, typename Out>
std::vector<Out> CountThenConvert(const std::vector<In>& source,
                                  const std::function<int(const In*, int, Out*, int)>& step)
{
    const int count = step(source.data(), static_cast<int>(source.size()), nullptr, 0);
    // The fill is cut to the width of Out, 0x5A5A for 16-bit units and 0x5A for bytes. The first
    // extra unit is the guard, and the extra room also keeps data() from being null, which would
    // mean counting, when the count is 0.
    std::vector<Out> out(static_cast<std::size_t>(count) + 2, static_cast<Out>(0x5A5A5A5A));
    const int written = step(source.data(), static_cast<int>(source.size()), out.data(), count);
    EXPECT_EQ(written, count);
    EXPECT_EQ(out[static_cast<std::size_t>(count)], static_cast<Out>(0x5A5A5A5A));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::vector<char> Bytes(const std::string& text)
{
    return std::vector<char>(text.begin(), text.end());
}

std::string Text(const std::vector<char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// These adapters fix the last bool, which decides whether a leading mark or unit is kept, so that
// the converter has the four parameters CountThenConvert expects.
template <bool Keep> int LeToBe(const std::uint16_t* s, int n, std::uint16_t* o, int m)
{
    return Utf16LeToBe(s, n, o, m, Keep);
}
template <bool Keep> int Swap16(const std::uint16_t* s, int n, std::uint16_t* o, int m)
{
    return Utf16SwapBytes(s, n, o, m, Keep);
}
template <bool Keep> int Ucs4Be(const std::uint32_t* s, int n, std::uint32_t* o, int m)
{
    return Ucs4ToUcs4Be(s, n, o, m, Keep);
}
template <bool Keep> int Ucs4BeFirst(const std::uint32_t* s, int n, std::uint32_t* o, int m)
{
    return Ucs4ToBe(s, n, o, m, Keep);
}

class TextConvertersTest : public ::testing::Test {
protected:
    // Results depend on the code page, so each test starts from the generic edition and changes it
    // where needed.
    void SetUp() override { registry->SetEdition(kKelEditionGeneric); }

    KelRegistryOverlay registry;
};

} // namespace

TEST_F(TextConvertersTest, AnsiToUtf16WritesTheMarkFirst)
{
    const std::string abc = "abc";
    EXPECT_EQ(AnsiToUtf16(abc.data(), 3, nullptr, 0), 4);
    std::uint16_t out[4];
    EXPECT_EQ(AnsiToUtf16(abc.data(), 3, out, 4), 4);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(out);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 8),
              (std::vector<std::uint8_t>{0xFF, 0xFE, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00}));
    EXPECT_FALSE(HasNoUtf16LeMark(out, 8));
    // An output count of 0 writes nothing.
    std::uint16_t untouched = 0x1234;
    // Room for 0 units with a real buffer is not a counting call: it returns 0, whereas the null
    // buffer above returned 4.
    EXPECT_EQ(AnsiToUtf16(abc.data(), 3, &untouched, 0), 0);
    EXPECT_EQ(untouched, 0x1234);
}

TEST_F(TextConvertersTest, EveryConverterGivesZeroForAnEmptySource)
{
    std::uint16_t u16[4] = {};
    std::uint32_t u32[4] = {};
    char bytes[4] = {};
    const std::uint16_t* s16 = u16;
    const std::uint32_t* s32 = u32;
    const int results[] = {
        AnsiToUtf16(bytes, 0, nullptr, 0),    AnsiToUtf16(bytes, 0, u16, 4),
        Utf7ToUtf16(bytes, 0, u16, 4),        Utf8ToUtf16(bytes, 0, u16, 4),
        Utf16ToAnsi(s16, 0, bytes, 4),        Utf16ToUtf7(s16, 0, bytes, 4),
        Utf16ToUtf8(s16, 0, bytes, 4),        CopyUtf16(s16, 0, u16, 4),
        Utf16LeToBe(s16, 0, u16, 4, true),    Utf16BeToLe(s16, 0, u16, 4),
        Utf16SwapBytes(s16, 0, u16, 4, true), Utf16ToUcs2(s16, 0, u16, 4),
        Utf16ToUcs4(s16, 0, u32, 4),          Utf16ToUcs4Low(s16, 0, u32, 4),
        Ucs4ToUtf16(s32, 0, u16, 4),          Ucs4ToUcs4Be(s32, 0, u32, 4, true),
        Ucs4ToBe(s32, 0, u32, 4, true),       Ucs4BeToLe(s32, 0, u32, 4),
        Ucs4BeToLe2(s32, 0, u32, 4),          Utf16BeToLe(nullptr, 5, nullptr, 0),
    };
    for (int result : results) {
        EXPECT_EQ(result, 0);
    }
    EXPECT_TRUE(HasNoUtf16LeMark(bytes, 0));
    // One byte cannot hold the two-byte mark, even when it is the mark's first byte.
    EXPECT_TRUE(HasNoUtf16LeMark("\xFF", 1));
    EXPECT_TRUE(HasNoUtf16Mark(s16, 0));
    EXPECT_TRUE(HasNoUcs4Mark(s32, 0));
}

TEST_F(TextConvertersTest, Utf16ByteOrderConversions)
{
    struct Case {
        const char* name;
        std::function<int(const std::uint16_t*, int, std::uint16_t*, int)> step;
        Units source;
        Units expected;
    };
    // Read as 16-bit values, a little-endian mark is 0xFEFF and a big-endian one 0xFFFE. For UCS-2
    // a high surrogate takes the next unit with it when that is 0xDC00 or higher, giving one
    // 0x25A0: 0xD800, 0xE000, 0x42 becomes 0x25A0, 0x42. Before a lower unit, or at the end, only
    // the surrogate is lost.
    const Case cases[] = {
        {"BE with mark to LE", Utf16BeToLe, {0xFFFE, 0x4100}, {0xFEFF, 0x0041}},
        {"BE without mark gets one", Utf16BeToLe, {0x4100}, {0xFEFF, 0x0041}},
        {"LE to BE drops the mark", LeToBe<false>, {0xFEFF, 0x0041}, {0x4100}},
        {"LE to BE without mark", LeToBe<false>, {0x0041}, {0x4100}},
        {"LE to BE keeps the mark", LeToBe<true>, {0xFEFF, 0x0041}, {0xFFFE, 0x4100}},
        {"swap drops the first unit whatever it is", Swap16<false>, {0x0042, 0x0041}, {0x4100}},
        {"swap keeps the first unit", Swap16<true>, {0x0042, 0x0041}, {0x4200, 0x4100}},
        {"copy", CopyUtf16, {0xFEFF, 0xD800, 0x41}, {0xFEFF, 0xD800, 0x41}},
        {"UCS-2 squares a pair", Utf16ToUcs2, {0xD83D, 0xDE00, 0x0041}, {0x25A0, 0x0041}},
        {"UCS-2 drops a high surrogate before a plain unit", Utf16ToUcs2, {0xD83D, 0x0041}, {0x0041}},
        {"UCS-2 drops a final high surrogate", Utf16ToUcs2, {0x0041, 0xDBFF}, {0x0041}},
        {"UCS-2 takes anything from DC00 up as the pair",
         Utf16ToUcs2,
         {0xD800, 0xE000, 0x42},
         {0x25A0, 0x42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's arguments.
        EXPECT_EQ((CountThenConvert<std::uint16_t, std::uint16_t>(c.source, c.step)), c.expected);
    }
}

TEST_F(TextConvertersTest, Ucs4Conversions)
{
    // A pair decodes to 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00): 0xDBFF, 0xDFFF gives
    // 0x10000 + 0xFFC00 + 0x3FF = 0x10FFFF.
    EXPECT_EQ((CountThenConvert<std::uint16_t, std::uint32_t>({0xD800, 0xDC00}, Utf16ToUcs4)),
              (Values{0x10000}));
    EXPECT_EQ((CountThenConvert<std::uint16_t, std::uint32_t>({0xDBFF, 0xDFFF}, Utf16ToUcs4Low)),
              (Values{0x10FFFF}));
    // Unlike in Utf16ToUcs2, a surrogate without its partner passes through unchanged.
    EXPECT_EQ((CountThenConvert<std::uint16_t, std::uint32_t>({0xD83D, 0x0041}, Utf16ToUcs4)),
              (Values{0xD83D, 0x41}));
    EXPECT_EQ((CountThenConvert<std::uint16_t, std::uint32_t>({0xFEFF, 0xDC00, 0xD800}, Utf16ToUcs4)),
              (Values{0xFEFF, 0xDC00, 0xD800}));
    EXPECT_EQ((CountThenConvert<std::uint32_t, std::uint16_t>({0x10000}, Ucs4ToUtf16)),
              (Units{0xD800, 0xDC00}));
    // 0x110000 is past the last code point and becomes a single 0xFFFD; 0x10FFFF still makes a
    // pair.
    EXPECT_EQ((CountThenConvert<std::uint32_t, std::uint16_t>({0x41, 0x110000, 0x10FFFF}, Ucs4ToUtf16)),
              (Units{0x41, 0xFFFD, 0xDBFF, 0xDFFF}));
    // When marks are not kept, Ucs4ToUcs4Be drops both 0xFEFF units, also the one in the middle,
    // whereas Ucs4ToBe below drops the first unit whatever it holds, here 0x41.
    EXPECT_EQ((CountThenConvert<std::uint32_t, std::uint32_t>({0xFEFF, 0x41, 0xFEFF, 0x42}, Ucs4Be<false>)),
              (Values{0x41000000, 0x42000000}));
    EXPECT_EQ((CountThenConvert<std::uint32_t, std::uint32_t>({0xFEFF, 0x41}, Ucs4Be<true>)),
              (Values{0xFFFE0000, 0x41000000}));
    EXPECT_EQ((CountThenConvert<std::uint32_t, std::uint32_t>({0x41, 0x42}, Ucs4BeFirst<false>)),
              (Values{0x42000000}));
    EXPECT_EQ((CountThenConvert<std::uint32_t, std::uint32_t>({0xFFFE0000, 0x41000000}, Ucs4BeToLe)),
              (Values{0xFEFF, 0x41}));
    // Ucs4BeToLe2 puts a mark in front of a source that has none.
    EXPECT_EQ((CountThenConvert<std::uint32_t, std::uint32_t>({0x41000000}, Ucs4BeToLe2)),
              (Values{0xFEFF, 0x41}));
    const std::uint32_t mark = 0xFEFF;
    EXPECT_FALSE(HasNoUcs4Mark(&mark, 1));
}

TEST_F(TextConvertersTest, APairThatNoLongerFitsEndsTheConversion)
{
    const std::uint32_t source[] = {0x41, 0x10000, 0x42};
    std::uint16_t out[3] = {0, 0, 0x7777};
    // 0x41 takes one unit, and the pair for 0x10000 needs two where one is left. The conversion
    // stops there and returns 1: no half pair is written, and 0x42 is not tried although it would
    // fit.
    EXPECT_EQ(Ucs4ToUtf16(source, 3, out, 2), 1);
    EXPECT_EQ(out[1], 0);
    // The bounded converters never pass the output count, whatever the caller counted.
    const std::uint16_t units[] = {0x41, 0x42, 0x43};
    std::uint16_t small[2] = {};
    EXPECT_EQ(CopyUtf16(units, 3, small, 2), 2);
    // In full this would be 4 units, a mark and three swapped ones; the output count of 2 cuts it.
    EXPECT_EQ(Utf16BeToLe(units, 3, small, 2), 2);
}

TEST_F(TextConvertersTest, EncodeUtf8CharUsesTheLow16Bits)
{
    struct Case {
        std::uint32_t code;
        std::string bytes;
    };
    // Codes below 0x80 take one byte, below 0x800 two and the rest three: 0xE9 gives 0xC0 | 3 and
    // 0x80 | 0x29, that is C3 A9. The upper 16 bits are cut off, so 0x10041 becomes 0x41. Code 0
    // still gives one byte, which needs the counted string constructor because a plain literal
    // would come out empty.
    const Case cases[] = {
        {0x30, "\x30"},          {0x7F, "\x7F"},           {0xE9, "\xC3\xA9"}, {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"}, {0x10041, "\x41"},  {0, std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        char out[3];
        EXPECT_EQ(EncodeUtf8Char(c.code, nullptr), static_cast<int>(c.bytes.size()));
        const int length = EncodeUtf8Char(c.code, out);
        EXPECT_EQ(std::string(out, static_cast<std::size_t>(length)), c.bytes);
    }
}

TEST_F(TextConvertersTest, ContentEncodingChainsInSeveralCodePages)
{
    struct Case {
        std::int32_t edition;
        std::string ansi;
        std::string utf8;
    };
    // The first "A" has a literal of its own because a hex escape takes in every hex digit that
    // follows it. In code page 932 the bytes 82 A0 are U+3042, which is E3 81 82 in UTF-8.
    const Case cases[] = {
        {kKelEditionPellinor,
         "\x82\xA0\x81\x40"
         "A",
         "\xE3\x81\x82\xE3\x80\x80"
         "A"},
        {kKelEditionKorean, "\xB0\xA1", "\xEA\xB0\x80"},
        {kKelEditionChinese, "\xC4\xE3", "\xE4\xBD\xA0"},
        {kKelEditionGeneric, "caf\xE9", "caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        registry->SetEdition(c.edition);
        const auto utf16 = CountThenConvert<char, std::uint16_t>(Bytes(c.ansi), AnsiToUtf16);
        const auto copied = CountThenConvert<std::uint16_t, std::uint16_t>(utf16, CopyUtf16);
        // The mark AnsiToUtf16 wrote is still in the copy; the expected UTF-8 has none, so
        // Utf16ToUtf8 must drop it.
        EXPECT_EQ(Text(CountThenConvert<std::uint16_t, char>(copied, Utf16ToUtf8)), c.utf8);
        EXPECT_EQ(KelAnsiToUtf8(c.ansi), c.utf8);
        EXPECT_EQ(KelUtf8ToAnsi(c.utf8), c.ansi);

        // Big-endian UTF-16 without a mark, and back through the decoding chain.
        const auto be = CountThenConvert<std::uint16_t, std::uint16_t>(copied, LeToBe<false>);
        EXPECT_TRUE(HasNoUtf16Mark(be.data(), static_cast<int>(be.size())));
        // Utf16BeToLe puts a mark back, and Utf16ToAnsi leaves it out of the text again.
        const auto le = CountThenConvert<std::uint16_t, std::uint16_t>(be, Utf16BeToLe);
        EXPECT_EQ(Text(CountThenConvert<std::uint16_t, char>(le, Utf16ToAnsi)), c.ansi);

        // Big-endian UCS-4 without a mark, and back.
        const auto ucs4 = CountThenConvert<std::uint16_t, std::uint32_t>(copied, Utf16ToUcs4);
        const auto ucs4be = CountThenConvert<std::uint32_t, std::uint32_t>(ucs4, Ucs4Be<false>);
        const auto ucs4le = CountThenConvert<std::uint32_t, std::uint32_t>(ucs4be, Ucs4BeToLe);
        const auto back16 = CountThenConvert<std::uint32_t, std::uint16_t>(ucs4le, Ucs4ToUtf16);
        EXPECT_EQ(Text(CountThenConvert<std::uint16_t, char>(back16, Utf16ToAnsi)), c.ansi);

        // UTF-7 and back.
        const auto utf7 = CountThenConvert<std::uint16_t, char>(copied, Utf16ToUtf7);
        const auto from7 = CountThenConvert<char, std::uint16_t>(utf7, Utf7ToUtf16);
        EXPECT_EQ(Text(CountThenConvert<std::uint16_t, char>(from7, Utf16ToAnsi)), c.ansi);
    }
}

TEST_F(TextConvertersTest, DecodingReplacesWhatTheCodePageCannotHold)
{
    // 87 9F is one double-byte code and gives one 0x30FB; the 82 at the end is a lead byte without
    // its second byte and gives another.
    registry->SetEdition(kKelEditionPellinor);
    // A user-font code has no Unicode form in the code page; truncated and unmappable input is replaced.
    EXPECT_EQ((CountThenConvert<char, std::uint16_t>(Bytes("\x87\x9F"
                                                           "a\x82"),
                                                     AnsiToUtf16)),
              (Units{0xFEFF, 0x30FB, 0x61, 0x30FB}));
    // The mark yields nothing, and 0x0101 and the lone surrogate yield one question mark each.
    EXPECT_EQ(Text(CountThenConvert<std::uint16_t, char>({0xFEFF, 0x0101, 0xD800, 0x41}, Utf16ToAnsi)),
              "??A");
    EXPECT_EQ((CountThenConvert<char, std::uint16_t>(Bytes("a\xC0\xAF"), Utf8ToUtf16)).size(), 4u);
    // An explicit setting wins over the edition's code page.
    registry->SetCodePageOverride(1252);
    registry->SetEdition(kKelEditionArvo);
    EXPECT_EQ(KelGetSystemCodePage(), 1252);
    registry->SetCodePageOverride(0);
    EXPECT_EQ(KelGetSystemCodePage(), 932);
}

TEST_F(TextConvertersTest, TheEditionSetsTheDefaultCodePage)
{
    const std::pair<std::int32_t, int> cases[] = {
        {kKelEditionArvo, 932},   {kKelEditionPellinor, 932}, {kKelEditionZandrel, 932},
        {kKelEditionKorean, 949}, {kKelEditionChinese, 936},  {kKelEditionGeneric, 1252},
    };
    // The code page must follow the edition at each change rather than stay at the first value
    // read.
    for (const auto& [edition, codePage] : cases) {
        registry->SetEdition(edition);
        EXPECT_EQ(KelGetSystemCodePage(), codePage) << edition;
    }
}
