/*
 * Converts text between the system code page and UTF-8 by way of UTF-16. Both directions decode,
 * copy the UTF-16 units and encode, and each of these steps goes through Convert, which calls its
 * converter twice.
 */
#include "core/KelAnsiText.h"

#include "core/KelTextConverters.h"
#include "resources/strings/KelStrings.h"

#include <climits>
#include <vector>

namespace {

int ClampedSize(std::string_view text)
{
    // The converters take int counts, so text longer than INT_MAX bytes is cut there instead of
    // wrapping to a negative count.
    return text.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(text.size());
}

// Each step counts, allocates exactly that and converts, as the content builder's chains do.
template <typename In, typename Out, typename Step>
std::vector<Out> Convert(const In* source, int count, Step step)
{
    // The first call passes no target and only yields the size needed.
    std::vector<Out> result(static_cast<std::size_t>(step(source, count, nullptr, 0)));
    if (!result.empty()) {
        // The second call's count sets the final size, and a zero count skips the call altogether.
        result.resize(
            static_cast<std::size_t>(step(source, count, result.data(), static_cast<int>(result.size()))));
    }
    return result;
}

std::string Utf16ToText(const std::vector<std::uint16_t>& utf16,
                        int (*step)(const std::uint16_t*, int, char*, int))
{
    const auto copied =
        Convert<std::uint16_t, std::uint16_t>(utf16.data(), static_cast<int>(utf16.size()), CopyUtf16);
    const auto bytes = Convert<std::uint16_t, char>(copied.data(), static_cast<int>(copied.size()), step);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

std::string KelAnsiToUtf8(std::string_view ansi)
{
    const auto utf16 = Convert<char, std::uint16_t>(ansi.data(), ClampedSize(ansi), AnsiToUtf16);
    return Utf16ToText(utf16, Utf16ToUtf8);
}

std::string KelUtf8ToAnsi(std::string_view utf8)
{
    const auto utf16 = Convert<char, std::uint16_t>(utf8.data(), ClampedSize(utf8), Utf8ToUtf16);
    return Utf16ToText(utf16, Utf16ToAnsi);
}

std::string KelLoadStringAnsi(std::uint32_t id)
{
    return KelUtf8ToAnsi(KelLoadString(id));
}
