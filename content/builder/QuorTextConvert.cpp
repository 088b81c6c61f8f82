/*
 * Prepares text for the information chunks: one function converts it to the content's code type,
 * another escapes it for use in a field. Any code type but UTF-8 passes the bytes through
 * unchanged.
 */
#include "content/builder/QuorTextConvert.h"

#include "core/KelEdition.h"
#include "core/KelTextString.h"
#include "platform/KelCodePage.h"
#include "platform/KelCodePageConvert.h"

bool QuorIsUnicodeCodeType(std::int32_t codeType)
{
    return codeType >= 0x20 && codeType <= 0x25;
}

namespace {

std::vector<std::uint8_t> SystemTextToUtf8(std::string_view text)
{
    // The system code page has no direct way to UTF-8 here, so the text goes through UTF-16. Each
    // conversion runs twice, first without a buffer to learn the size, then to fill it. A size of
    // zero or less gives an empty result.
    const int count = static_cast<int>(text.size());
    const int units = KelMultiByteToWide(0, text.data(), count, nullptr, 0);
    if (units <= 0) {
        return {};
    }
    std::vector<std::uint16_t> wide(static_cast<std::size_t>(units));
    KelMultiByteToWide(0, text.data(), count, wide.data(), units);
    const int bytes = KelWideToMultiByte(kKelCodePageUtf8, wide.data(), units, nullptr, 0);
    if (bytes <= 0) {
        return {};
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(bytes));
    KelWideToMultiByte(kKelCodePageUtf8, wide.data(), units, reinterpret_cast<char*>(out.data()), bytes);
    return out;
}

} // namespace

std::vector<std::uint8_t> QuorConvertText(std::string_view text, std::int32_t codeType, std::int32_t edition)
{
    if (codeType != kQuorCodeTypeUtf8) {
        return {text.begin(), text.end()};
    }
    if (text.empty()) {
        return {};
    }
    if (KelEditionHasPictograms(edition)) {
        const std::string owned(text);
        const std::string utf8 = KelTextString(owned).ToUtf8WithPictograms();
        return {utf8.begin(), utf8.end()};
    }
    return SystemTextToUtf8(text);
}

std::string QuorEscapeFieldText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // A single pass, so the backslashes added for commas are not doubled again: a,b\c becomes
    // a\,b\\c.
    for (const char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == ',') {
            out += "\\,";
        } else {
            out += c;
        }
    }
    return out;
}
