/*
 * Splits comma-separated lines into fields and turns field texts into numbers. The completeness
 * test and the split share one walk, so with the same lead-byte test a line that passes the first
 * cannot fail the second for an open quote. Fields asked for by index go through one bounds check,
 * and both number readers trim blanks before looking at digits.
 */
#include "core/KelCsv.h"

#include <limits>

namespace {

// One walk serves both the split and the completeness test; `fields` is null when only the answer counts.
// Answers false when the line ends inside quotes.
bool WalkLine(std::string_view line, KelLeadByteTest isLeadByte, std::vector<std::string>* fields)
{
    std::string field;
    bool quoting = false;
    // A quote opens quoting only as the first character of a field: ab"c" keeps its quotes as
    // text. After a closing quote the flag stays false, so "a"b reads as ab.
    bool atFieldStart = true;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (quoting && c == '"') {
            // A doubled quote adds one and stays inside: "a""b" reads as a"b. A quote that is the
            // last character of the line has no partner and closes the field.
            if (i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                i += 2;
            } else {
                quoting = false;
                ++i;
            }
            continue;
        }
        if (!quoting && c == '"' && atFieldStart) {
            quoting = true;
            atFieldStart = false;
            ++i;
            continue;
        }
        if (!quoting && c == ',') {
            // Empty fields before a comma are kept: a,,b gives three.
            if (fields != nullptr)
                fields->push_back(field);
            field.clear();
            atFieldStart = true;
            ++i;
            continue;
        }
        // A lead byte at the very end of the line is taken alone.
        const bool isDouble =
            isLeadByte != nullptr && isLeadByte(static_cast<std::uint8_t>(c)) && i + 1 < line.size();
        const std::size_t length = isDouble ? 2 : 1;
        field.append(line.substr(i, length));
        atFieldStart = false;
        i += length;
    }
    if (quoting)
        return false;
    // A line ending in a comma gives no further field: "a," has one and "a,," has two. An empty
    // last field written as a pair of quotes is dropped as well, so asking for it by index raises
    // MissingField.
    if (fields != nullptr && !field.empty())
        fields->push_back(field);
    return true;
}

// Space, tab, line feed, vertical tab, form feed, carriage return; tested by hand, as a search of a set
// of blanks costs more than the short number fields it trims.
bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimBlanks(std::string_view text)
{
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && IsBlank(text[first]))
        ++first;
    while (end > first && IsBlank(text[end - 1]))
        --end;
    // The view borrows the caller's characters; a text of blanks alone gives an empty one.
    return text.substr(first, end - first);
}

const std::string& FieldAt(const std::vector<std::string>& fields, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= fields.size())
        throw KelCsvFormatError(KelCsvFormatError::Cause::MissingField, "field " + std::to_string(index) +
                                                                            " missing: the line has " +
                                                                            std::to_string(fields.size()));
    // The reference is good only while the array and this element stay unchanged.
    return fields[static_cast<std::size_t>(index)];
}

} // namespace

bool IsCsvLineComplete(std::string_view line, KelLeadByteTest isLeadByte)
{
    return WalkLine(line, isLeadByte, nullptr);
}

bool SplitCsvLine(std::string_view line, std::vector<std::string>& fields, KelLeadByteTest isLeadByte)
{
    fields.clear();
    if (!WalkLine(line, isLeadByte, &fields))
        throw KelCsvFormatError(KelCsvFormatError::Cause::UnclosedQuote,
                                "the line ends inside a quoted field");
    return true;
}

std::string GetStringField(const std::vector<std::string>& fields, int index)
{
    return FieldAt(fields, index);
}

int GetIntField(const std::vector<std::string>& fields, int index, bool allowMinus)
{
    const std::string_view text = TrimBlanks(FieldAt(fields, index));
    // A lone minus leaves no digits and fails as holding no number. Without allowMinus the sign
    // reaches the digit loop and is refused there, as a plus sign is in either case.
    const bool negative = allowMinus && !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    const auto fail = [&](const char* why) {
        return KelCsvFormatError(KelCsvFormatError::Cause::NotANumber,
                                 "field " + std::to_string(index) + " \"" + std::string(text) + "\" " + why);
    };
    if (digits.empty())
        throw fail("holds no number");
    // Accumulated as a negative value, so the lowest 32-bit integer fits as well.
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            throw fail("is not a whole number");
        // For -12 the value runs 0, -1, -12. Testing the range after every digit keeps the 64-bit
        // value from overflowing, however long the text is.
        value = value * 10 - (c - '0');
        if (value < std::numeric_limits<int>::min())
            throw fail("is out of range");
    }
    if (!negative) {
        value = -value;
        // 2147483648 passes the loop as the lowest integer but has no positive counterpart, so it
        // is refused here.
        if (value > std::numeric_limits<int>::max())
            throw fail("is out of range");
    }
    return static_cast<int>(value);
}

std::uint32_t ParseHexField(std::string_view text)
{
    std::string_view digits = TrimBlanks(text);
    // With nothing after it, "0x" is not stripped, and its x is then refused as a digit.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    std::uint32_t value = 0;
    for (const char c : digits) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            throw KelCsvFormatError(KelCsvFormatError::Cause::NotHex,
                                    "\"" + std::string(text) + "\" is not a hexadecimal number");
        // The shift pushes the oldest digits out at the top: 123456789 gives 0x23456789.
        value = value << 4 | digit;
    }
    return value;
}
