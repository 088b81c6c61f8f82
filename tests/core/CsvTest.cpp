/*
 * Checks how one line of CSV text is split into fields and how single fields are then read as
 * text, decimal or hexadecimal numbers. Most tests walk a table of inputs, with a trace naming the
 * failing row. Bad input is reported by exception, and ThrownCause turns that into a cause the
 * tests can compare. The last test ties the splitter to IsCsvLineComplete, which must agree on
 * whether a quote is still open.
 */
#include "core/KelCsv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

// Bytes 0xA0 to 0xDF lie between the two lead ranges and stand alone. The parameter is unsigned
// because a plain char may be negative and would then miss both ranges.
bool ShiftJisLead(std::uint8_t byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Runs the step and hands back the cause of its format error; other exception types pass through
// to the test framework. If nothing is thrown, the returned cause is just a filler: the recorded
// failure fails the test even when MissingField was expected.
template <class F> KelCsvFormatError::Cause ThrownCause(F step)
{
    try {
        step();
    } catch (const KelCsvFormatError& error) {
        EXPECT_NE(std::string(error.what()), "");
        return error.GetCause();
    }
    ADD_FAILURE() << "nothing thrown";
    return KelCsvFormatError::Cause::MissingField;
}

} // namespace

TEST(Csv, SplitLines)
{
    struct Case {
        std::string line;
        Fields expected;
    };
    // A trailing comma ends a field but does not start another, so "a,b," has two fields and ","
    // has one. An empty field at the end has to be written as a quoted pair. A quote opens a
    // quoted field only as its first character, so a leading space makes it plain text.
    const Case cases[] = {
        {R"(a,"b,""c""",)", {"a", R"(b,"c")"}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b"}},
        {",", {""}},
        {"", {}},
        {R"("",x)", {"", "x"}},
        {R"(a,"",)", {"a", ""}},
        // Text after the closing quote joins the field; a quote inside a field is plain text.
        {R"("ab"cd,e)", {"abcd", "e"}},
        {R"(x"y"z)", {R"(x"y"z)"}},
        {R"("a"" b""")", {R"(a" b")"}},
        {R"( "a",b)", {R"( "a")", "b"}},
        {R"("""",q)", {R"(")", "q"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.line);
        // The old content must be gone afterwards, as the splitter replaces the vector instead of
        // appending.
        Fields fields = {"left over"};
        EXPECT_TRUE(SplitCsvLine(test.line, fields));
        EXPECT_EQ(fields, test.expected);
        EXPECT_TRUE(IsCsvLineComplete(test.line));
    }
}

TEST(Csv, UnclosedQuoteIsAnErrorAndKeepsTheFieldsBefore)
{
    struct Case {
        std::string line;
        Fields before;
    };
    // A doubled quote is a literal one, so the last two quotes of the second row form a pair and
    // nothing closes the field.
    const Case cases[] = {
        {R"(a,"b)", {"a"}},
        {R"(a,"b,""c"")", {"a"}},
        {R"(")", {}},
        {R"(x,y,"z"",)", {"x", "y"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.line);
        EXPECT_FALSE(IsCsvLineComplete(test.line));
        Fields fields;
        EXPECT_EQ(ThrownCause([&] { SplitCsvLine(test.line, fields); }),
                  KelCsvFormatError::Cause::UnclosedQuote);
        EXPECT_EQ(fields, test.before);
    }
    // Readers catch it as the framework's user exception.
    Fields fields;
    EXPECT_THROW(SplitCsvLine("\"open", fields), KelUserException);
}

TEST(Csv, DoubleByteCharactersAreTakenWhole)
{
    // An empty withLeadBytes means that the split must fail with the lead-byte test in use.
    struct Case {
        std::string line;
        Fields withLeadBytes;
        Fields singleByte;
    };
    // The letter A is spelled \x41 because a hex escape swallows all hex digits that follow it.
    const Case cases[] = {
        // A second byte that looks like a comma or a quote belongs to its character.
        {"\x81,a", {"\x81,a"}, {"\x81", "a"}},
        {"\"\x81\",b", {}, {"\x81", "b"}},
        // A double-byte character starts its field, so a quote after it is text.
        {"\x82\xA0\"x\",b", {"\x82\xA0\"x\"", "b"}, {"\x82\xA0\"x\"", "b"}},
        {"\"\x82\xA0\",\x83\x41", {"\x82\xA0", "\x83\x41"}, {"\x82\xA0", "\x83\x41"}},
        // A lead byte at the very end is taken alone.
        {"a,\x81", {"a", "\x81"}, {"a", "\x81"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.line));
        Fields fields;
        if (test.withLeadBytes.empty()) {
            EXPECT_FALSE(IsCsvLineComplete(test.line, ShiftJisLead));
            EXPECT_THROW(SplitCsvLine(test.line, fields, ShiftJisLead), KelCsvFormatError);
        } else {
            SplitCsvLine(test.line, fields, ShiftJisLead);
            EXPECT_EQ(fields, test.withLeadBytes);
        }
        SplitCsvLine(test.line, fields);
        EXPECT_EQ(fields, test.singleByte);
    }
}

TEST(Csv, StringFields)
{
    const Fields fields = {"a", "", "c"};
    EXPECT_EQ(GetStringField(fields, 0), "a");
    // An empty field is present, so it is returned and not reported as missing.
    EXPECT_EQ(GetStringField(fields, 1), "");
    EXPECT_EQ(GetStringField(fields, 2), "c");
    for (int index : {3, -1, 1000})
        EXPECT_EQ(ThrownCause([&] { GetStringField(fields, index); }), KelCsvFormatError::Cause::MissingField)
            << index;
}

TEST(Csv, IntFields)
{
    struct Good {
        std::string text;
        bool allowMinus;
        int value;
    };
    // Blanks, tabs and carriage returns around the number are dropped. The lowest int is written
    // as a subtraction because 2147483648 does not fit in an int.
    const Good good[] = {
        {" -12 ", true, -12},
        {"12", false, 12},
        {"\t007\r", false, 7},
        {"-0", true, 0},
        {"2147483647", false, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
    };
    for (const Good& test : good) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(GetIntField(Fields{test.text}, 0, test.allowMinus), test.value);
    }

    struct Bad {
        std::string text;
        bool allowMinus;
    };
    // Both limits are overstepped by one, and the twenty-digit number exceeds even 64 bits, so a
    // wider accumulator alone would not catch it. Blank text is an error here, whereas a hex field
    // reads it as 0.
    const Bad bad[] = {
        {" -12 ", false},
        {"1 2", true},
        {"", true},
        {"   ", true},
        {"-", true},
        {"+5", true},
        {"1-", true},
        {"--1", true},
        {"0x10", true},
        {"12a", false},
        {"2147483648", false},
        {"-2147483649", true},
        {"99999999999999999999", false},
    };
    for (const Bad& test : bad) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(ThrownCause([&] { GetIntField(Fields{test.text}, 0, test.allowMinus); }),
                  KelCsvFormatError::Cause::NotANumber);
    }
    EXPECT_EQ(ThrownCause([] { GetIntField(Fields{"1"}, 1, true); }), KelCsvFormatError::Cause::MissingField);
}

TEST(Csv, HexFields)
{
    struct Good {
        std::string text;
        std::uint32_t value;
    };
    const Good good[] = {
        {"0x1F", 31},
        {"FF", 255},
        {"", 0},
        {"  ", 0},
        {" 0XaB ", 0xAB},
        {"0", 0},
        {"00", 0},
        {"0x0", 0},
        {"ffffffff", 0xFFFFFFFF},
        // No overflow check: the low 32 bits remain.
        {"123456789", 0x23456789},
    };
    for (const Good& test : good) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(ParseHexField(test.text), test.value);
    }
    // A prefix without digits is refused although empty text is 0, and an x counts only directly
    // after a single leading zero.
    for (const std::string text : {"0x", "g", "1 2", "0x-1", "-1", "x1", "0xx1"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ThrownCause([&] { ParseHexField(text); }), KelCsvFormatError::Cause::NotHex);
    }
}

// Cuts fall inside quote pairs and double-byte characters too. At 7 the prefix ends in a closing
// quote and is complete; at 8 the next quote turns it into a literal one, and the field is open
// again.
TEST(Csv, EveryCutOfALineSplitsOrReportsTheOpenQuote)
{
    const std::string line = "12,\"a,\"\"b\"\"\x82\xA0\",-3,\x81\x40x,0x1F,\"\"";
    for (std::size_t cut = 0; cut <= line.size(); ++cut) {
        const std::string prefix = line.substr(0, cut);
        SCOPED_TRACE(testing::PrintToString(prefix));
        for (KelLeadByteTest test : {KelLeadByteTest{nullptr}, KelLeadByteTest{ShiftJisLead}}) {
            Fields fields;
            // Asked before splitting and with the same lead-byte test, so that either outcome
            // below can be held against it.
            const bool complete = IsCsvLineComplete(prefix, test);
            try {
                SplitCsvLine(prefix, fields, test);
                EXPECT_TRUE(complete);
            } catch (const KelCsvFormatError& error) {
                EXPECT_FALSE(complete);
                EXPECT_EQ(error.GetCause(), KelCsvFormatError::Cause::UnclosedQuote);
            }
        }
    }
}
