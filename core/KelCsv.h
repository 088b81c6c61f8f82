#pragma once
// The lines of comma-separated fields in which events, blocks and the event CSV files exchange their data.
// A field may be quoted; inside quotes a doubled quote stands for one and commas are text. Texts are bytes
// of the document's code page: a double-byte character is taken whole, so its second byte is never read
// as a quote or a comma. Every bad line or field throws KelCsvFormatError, a KelUserException, which the
// readers catch as a format error.

#include "core/KelArchive.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class KelCsvFormatError : public KelUserException {
public:
    enum class Cause {
        UnclosedQuote, // the line ends inside a quoted field
        MissingField,  // the index is not below the number of fields
        NotANumber,    // empty, not decimal digits, or outside the 32-bit range
        NotHex,        // a character that is not a hexadecimal digit
    };
    KelCsvFormatError(Cause cause, std::string message) : m_cause(cause), m_message(std::move(message)) {}
    Cause GetCause() const { return m_cause; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    Cause m_cause;
    std::string m_message;
};

// Tells whether a byte starts a double-byte character; null for single-byte text.
using KelLeadByteTest = bool (*)(std::uint8_t byte);

// False only when the line ends inside a quoted field, so the reader joins the next line to it.
bool IsCsvLineComplete(std::string_view line, KelLeadByteTest isLeadByte = nullptr);
// Empties `fields` and fills it with the fields of the line; an empty last field is not added. A line
// that ends inside quotes throws, and the fields found before stay in the array. Answers true.
bool SplitCsvLine(std::string_view line, std::vector<std::string>& fields,
                  KelLeadByteTest isLeadByte = nullptr);

// A copy of the field at the index.
std::string GetStringField(const std::vector<std::string>& fields, int index);
// The decimal integer of the field at the index, blanks trimmed; a minus sign in the first place only
// when `allowMinus`.
int GetIntField(const std::vector<std::string>& fields, int index, bool allowMinus);
// Hexadecimal digits in either case, blanks trimmed, with an optional "0x" in front of at least one
// digit; an empty text is 0. More than eight digits keep the low 32 bits.
std::uint32_t ParseHexField(std::string_view text);
