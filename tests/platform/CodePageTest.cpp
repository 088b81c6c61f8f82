/*
 * These tests check conversion between code pages and UTF-16 units, and the choice of the system
 * code page. That choice is process-wide state made of a default and an override, which the
 * fixture resets after each test. Most conversion checks go through ToWide and ToBytes, which
 * first ask for the size, then convert into exactly that room and look for writes past it. Bad
 * input is expected to turn into replacement characters, while an unsupported page, null input or
 * too little room gives 0.
 */
#include "platform/KelCodePage.h"
#include "platform/KelCodePageConvert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Restores the process setting after each test.
class CodePageTest : public ::testing::Test {
protected:
    // An override left behind would hide whatever default the next test installs, so it is cleared
    // with 0 as well as the default being put back.
    void TearDown() override
    {
        KelInstallSystemCodePageOverride(0);
        KelInstallDefaultSystemCodePage(1252);
    }
};

// The first call has no output and returns the number of units needed; the second is given just
// that much room. The four extra units hold a marker that must survive. The length is passed
// explicitly, so a NUL inside the text is converted like any other byte.
std::vector<std::uint16_t> ToWide(int codePage, const std::string& bytes)
{
    const int count = KelMultiByteToWide(codePage, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::vector<std::uint16_t> units(static_cast<std::size_t>(count) + 4, 0xAAAA);
    const int written =
        KelMultiByteToWide(codePage, bytes.data(), static_cast<int>(bytes.size()), units.data(), count);
    EXPECT_EQ(written, count);
    // Nothing past the counted room.
    for (std::size_t i = static_cast<std::size_t>(count); i < units.size(); ++i) {
        EXPECT_EQ(units[i], 0xAAAA);
    }
    units.resize(static_cast<std::size_t>(written));
    return units;
}

// The reverse of ToWide, with the same two calls and four marker bytes behind the counted room.
std::string ToBytes(int codePage, const std::vector<std::uint16_t>& units)
{
    const int count = KelWideToMultiByte(codePage, units.data(), static_cast<int>(units.size()), nullptr, 0);
    std::string bytes(static_cast<std::size_t>(count) + 4, '\x55');
    const int written =
        KelWideToMultiByte(codePage, units.data(), static_cast<int>(units.size()), bytes.data(), count);
    EXPECT_EQ(written, count);
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>(count)), "\x55\x55\x55\x55");
    bytes.resize(static_cast<std::size_t>(written));
    return bytes;
}

using Units = std::vector<std::uint16_t>;

} // namespace

TEST_F(CodePageTest, OverrideWinsOverTheDefaultUntilCleared)
{
    EXPECT_EQ(KelGetSystemCodePage(), 1252);
    EXPECT_TRUE(KelInstallDefaultSystemCodePage(932));
    EXPECT_EQ(KelGetSystemCodePage(), 932);
    EXPECT_TRUE(KelInstallSystemCodePageOverride(949));
    EXPECT_TRUE(KelHasSystemCodePageOverride());
    // A default installed under an override is stored but has no effect yet. It shows once the
    // override is gone, which is why the last check expects 936 and not 932.
    EXPECT_TRUE(KelInstallDefaultSystemCodePage(936));
    EXPECT_EQ(KelGetSystemCodePage(), 949);
    EXPECT_TRUE(KelInstallSystemCodePageOverride(0));
    EXPECT_EQ(KelGetSystemCodePage(), 936);
}

TEST_F(CodePageTest, UnsupportedCodePagesAreRefusedAndChangeNothing)
{
    EXPECT_FALSE(KelInstallDefaultSystemCodePage(12345));
    // The ANSI constant stands for the system code page itself, so it cannot also be the value of
    // that setting.
    EXPECT_FALSE(KelInstallDefaultSystemCodePage(kKelCodePageAnsi));
    EXPECT_FALSE(KelInstallSystemCodePageOverride(437));
    EXPECT_FALSE(KelHasSystemCodePageOverride());
    EXPECT_EQ(KelGetSystemCodePage(), 1252);
    const char text[] = "a";
    EXPECT_EQ(KelMultiByteToWide(437, text, 1, nullptr, 0), 0);
}

TEST_F(CodePageTest, LeadBytesFollowEachCodePagesTable)
{
    struct Case {
        int codePage;
        std::uint8_t byte;
        bool lead;
    };
    // The values sit on both sides of the range edges. For 932 the lead bytes are 81-9F and E0-FC,
    // with the single-byte half-width kana between them. UTF-8 has no lead bytes in this sense, so
    // E3 is false for 65001.
    const Case cases[] = {
        {932, 0x80, false},  {932, 0x81, true},    {932, 0x9F, true},  {932, 0xA0, false}, {932, 0xDF, false},
        {932, 0xE0, true},   {932, 0xF0, true},    {932, 0xFC, true},  {932, 0xFD, false}, {936, 0x80, false},
        {936, 0x81, true},   {936, 0xFE, true},    {936, 0xFF, false}, {949, 0xA1, true},  {950, 0xFE, true},
        {1252, 0x81, false}, {65001, 0xE3, false}, {932, 0x41, false},
    };
    for (const Case& c : cases) {
        // The cast makes the byte print as a number; a uint8_t would print as a character.
        SCOPED_TRACE(testing::Message() << c.codePage << " " << std::hex << int(c.byte));
        EXPECT_EQ(KelIsLeadByte(c.codePage, c.byte), c.lead);
    }
    KelInstallDefaultSystemCodePage(932);
    EXPECT_TRUE(KelIsSystemLeadByte(0x82));
    KelInstallDefaultSystemCodePage(1252);
    EXPECT_FALSE(KelIsSystemLeadByte(0x82));
}

TEST_F(CodePageTest, Cp932DecodesTheEdgesThePhoneTextsUse)
{
    struct Case {
        const char* name;
        std::string bytes;
        Units units;
    };
    // U+30FB is what 932 gives for anything it cannot map. Rows of user-defined codes hold 188
    // each, so lead F6 starts at U+E000 + 6 * 188 = U+E468. A lead byte before a non-trail byte is
    // replaced alone and the next byte is decoded by itself: 82 20 7A gives three units. The NUL
    // case needs the explicit length 3, or the string would end at "a".
    const Case cases[] = {
        {"ascii and kana", "a\xB1", {0x61, 0xFF71}},
        {"full-width space", "\x81\x40", {0x3000}},
        {"first user-defined code", "\xF0\x40", {0xE000}},
        {"pictogram lead F6", "\xF6\x40", {0xE000 + 6 * 188}},
        {"last user-defined code", "\xF9\xFC", {0xE757}},
        {"IBM extension", "\xFA\x40", {0x2170}},
        {"last IBM extension", "\xFC\x4B", {0x9ED1}},
        {"first user-font code is unmapped", "\x87\x9F", {0x30FB}},
        {"last user-font code is unmapped", "\x88\x9E", {0x30FB}},
        {"unassigned after IBM extensions", "\xFC\x4C", {0x30FB}},
        {"lead byte before a non-trail byte", "\x82\x20z", {0x30FB, 0x20, 0x7A}},
        {"lead byte at the end", "ab\x82", {0x61, 0x62, 0x30FB}},
        {"single bytes outside the table", "\x80\xA0\xFD\xFE\xFF", {0x80, 0xF8F0, 0xF8F1, 0xF8F2, 0xF8F3}},
        {"embedded NUL", std::string("a\0b", 3), {0x61, 0x00, 0x62}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToWide(932, c.bytes), c.units);
    }
}

TEST_F(CodePageTest, Cp932EncodesUserDefinedCodesBackAndReplacesTheRest)
{
    EXPECT_EQ(ToBytes(932, {0xE000, 0xE757, 0x3000, 0x2170}), "\xF0\x40\xF9\xFC\x81\x40\xFA\x40");
    EXPECT_EQ(ToBytes(932, {0xF8F0, 0x80, 0xF8F3}), "\xA0\x80\xFF");
    // A character 932 lacks, a pair outside the basic plane (one character), lone surrogates.
    EXPECT_EQ(ToBytes(932, {0x0101, 0xD83D, 0xDE00, 0xD800, 0x41, 0xDC00}), "???A?");
}

TEST_F(CodePageTest, Cp932UserDefinedRowsRoundTripCodeByCode)
{
    // Lead bytes F0-F9 hold the pictogram codes: 188 codes a row, U+E000 upward, in order.
    std::uint16_t expected = 0xE000;
    for (int lead = 0xF0; lead <= 0xF9; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            // 7F is no trail byte in this code page. Without it the range 40-FC has 189 - 1 = 188
            // codes, and the expected value must not advance here.
            if (trail == 0x7F) {
                continue;
            }
            const std::string bytes = {static_cast<char>(lead), static_cast<char>(trail)};
            ASSERT_EQ(ToWide(932, bytes), Units{expected}) << std::hex << lead << trail;
            ASSERT_EQ(ToBytes(932, {expected}), bytes);
            ++expected;
        }
    }
    // Ten rows of 188 are 1880, or 0x758, so the counter ends one past the last code, U+E757.
    EXPECT_EQ(expected, 0xE758);
    // The user-font codes have no Unicode form: each pair is one replacement.
    for (int code = 0x879F; code <= 0x889E; ++code) {
        const std::string bytes = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        const int trail = code & 0xFF;
        // The range runs across the end of row 87, so it also passes through values that are no
        // trail bytes; those are skipped.
        if (trail >= 0x40 && trail <= 0xFC && trail != 0x7F) {
            ASSERT_EQ(ToWide(932, bytes), Units{0x30FB}) << std::hex << code;
        }
    }
}

TEST_F(CodePageTest, EveryTwoByteSequenceCountsWhatItWrites)
{
    for (int codePage : {932, 936, 949, 950, 1252, kKelCodePageUtf8, kKelCodePageUtf7}) {
        SCOPED_TRACE(codePage);
        // A UTF-7 run cut after "+" and fewer than 16 bits holds no unit yet: nothing comes out.
        const int least = codePage == kKelCodePageUtf7 ? 0 : 1;
        // Mismatches are counted, not asserted one by one, so a broken page reports one failure
        // instead of up to thousands.
        int mismatches = 0;
        for (int code = 0; code < 0x10000; ++code) {
            const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
            std::uint16_t out[8];
            const int count = KelMultiByteToWide(codePage, bytes, 2, nullptr, 0);
            const int written = KelMultiByteToWide(codePage, bytes, 2, out, 8);
            if (count != written || count < least || count > 2) {
                ++mismatches;
            }
            // What decodes also encodes, counted exactly.
            char back[16];
            // Encodes the units just decoded, so the size query and the real conversion are
            // compared in this direction too. Units that came out must not encode to nothing.
            const int backCount = KelWideToMultiByte(codePage, out, written, nullptr, 0);
            if (backCount != KelWideToMultiByte(codePage, out, written, back, 16) ||
                (written > 0 && backCount == 0)) {
                ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(CodePageTest, OtherCodePagesDecodeTheirCharacters)
{
    struct Case {
        int codePage;
        std::string bytes;
        Units units;
    };
    // In 1252 the undefined bytes 81 and 9D pass through with their own value. A cut-off lead byte
    // in 936 becomes a question mark, unlike the U+30FB of 932.
    const Case cases[] = {
        {936, "\xC4\xE3\x80", {0x4F60, 0x20AC}},
        {949, "\xB0\xA1", {0xAC00}},
        {950, "\xA4\x40", {0x4E00}},
        {1252, "\x80\x81\xE9\x9D", {0x20AC, 0x81, 0xE9, 0x9D}},
        {936, "\xC4", {0x3F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(ToWide(c.codePage, c.bytes), c.units);
        // A replaced byte cannot come back: C4 decoded to 3F, which would encode as 3F.
        if (c.units.back() != 0x3F) {
            EXPECT_EQ(ToBytes(c.codePage, c.units), c.bytes);
        }
    }
    EXPECT_EQ(ToBytes(1252, {0x3042, 0x8D}), "?\x8D");
}

TEST_F(CodePageTest, Utf8ReplacesBadSequencesAndLoneSurrogates)
{
    EXPECT_EQ(ToWide(kKelCodePageUtf8, "\xE3\x81\x82\xF0\x9F\x98\x80"), (Units{0x3042, 0xD83D, 0xDE00}));
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(ToWide(kKelCodePageUtf8, "a\xFF"
                                       "b"),
              (Units{0x61, 0xFFFD, 0x62}));
    // The two bytes of the unfinished sequence give one replacement together, not one each.
    EXPECT_EQ(ToWide(kKelCodePageUtf8, "a\xE3\x81"), (Units{0x61, 0xFFFD}));
    EXPECT_EQ(ToBytes(kKelCodePageUtf8, {0xD800, 0x41, 0xDC00}), "\xEF\xBF\xBD"
                                                                 "A"
                                                                 "\xEF\xBF\xBD");
    EXPECT_EQ(ToBytes(kKelCodePageUtf8, {0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
}

TEST_F(CodePageTest, Utf7RoundTripsTextAndPrivateUseCodes)
{
    const Units samples[] = {
        {0x41, 0x2B, 0x42},               // a plus sign in the text
        {0xE001, 0xE501, 0xF100, 0xF1BB}, // pictogram and user-font code points
        {0x3042, 0x20, 0x41},
        {0xD83D, 0xDE00},
    };
    for (const Units& units : samples) {
        const std::string utf7 = ToBytes(kKelCodePageUtf7, units);
        EXPECT_EQ(ToWide(kKelCodePageUtf7, utf7), units) << utf7;
    }
    EXPECT_EQ(ToWide(kKelCodePageUtf7, "+-"), (Units{0x2B}));
    // The digits "Jjo" carry 18 bits: the 16 bits of U+263A and two bits of padding. The first "-"
    // after them closes the run and is dropped; the second is text.
    EXPECT_EQ(ToWide(kKelCodePageUtf7, "Hi Mom -+Jjo--!"),
              (Units{'H', 'i', ' ', 'M', 'o', 'm', ' ', '-', 0x263A, '-', '!'}));
    // Malformed runs give something, never an error or an overrun.
    for (const char* bad : {"+", "+A", "+AGE", "+\x80-", "a+!", "+ZZZZZZZZ"}) {
        SCOPED_TRACE(bad);
        // The result is not compared. The checks inside ToWide still require that the count
        // matches and nothing is written past it.
        ToWide(kKelCodePageUtf7, bad);
    }
}

TEST_F(CodePageTest, TooSmallAnOutputGetsNothing)
{
    // Three units do not fit into two, so the call returns 0 and leaves the buffer untouched
    // instead of filling it partly.
    std::uint16_t units[2] = {0x1111, 0x1111};
    EXPECT_EQ(KelMultiByteToWide(1252, "abc", 3, units, 2), 0);
    EXPECT_EQ(units[0], 0x1111);
    char bytes[1] = {'x'};
    const std::uint16_t wide[] = {0x41, 0x42};
    EXPECT_EQ(KelWideToMultiByte(1252, wide, 2, bytes, 1), 0);
    EXPECT_EQ(bytes[0], 'x');
    EXPECT_EQ(KelMultiByteToWide(1252, "abc", 0, nullptr, 0), 0);
    EXPECT_EQ(KelMultiByteToWide(1252, nullptr, 3, nullptr, 0), 0);
}

TEST_F(CodePageTest, TheSystemCodePageIsCodePageZero)
{
    KelInstallDefaultSystemCodePage(932);
    EXPECT_EQ(ToWide(kKelCodePageAnsi, "\x82\xA0"), (Units{0x3042}));
    // The same two bytes now decode as two characters, since code page 0 is looked up at the time
    // of the call: one kana under 932, U+201A and U+00A0 under 1252.
    KelInstallSystemCodePageOverride(1252);
    EXPECT_EQ(ToWide(kKelCodePageAnsi, "\x82\xA0"), (Units{0x201A, 0xA0}));
}
