#pragma once
// Texts of the information chunks in the content's code type. Code type 0x23 is UTF-8 without a
// byte-order mark; a code type outside 0x20..0x25 keeps the stored bytes; the build refuses the other
// Unicode code types before any text is converted.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::int32_t kQuorCodeTypeUtf8 = 0x23;

// 0x20 to 0x25: the code types that say the texts are Unicode.
bool QuorIsUnicodeCodeType(std::int32_t codeType);

// Pictogram editions go through the text object's UTF-8 form, which also maps the pictogram notation;
// the others convert from the system code page.
std::vector<std::uint8_t> QuorConvertText(std::string_view text, std::int32_t codeType, std::int32_t edition);

// Field values of "OPDA": every backslash doubled, then every comma behind a backslash.
std::string QuorEscapeFieldText(std::string_view text);
