/*
 * Turns field text into numbers and steps them for spin clicks. KelReadLeadingNumber is lenient
 * and always yields a number, so "12a" reads as 12; KelParseWholeNumber yields nothing for the
 * same text.
 */
#include "pages/dialogs/rules/KelNumberFieldRules.h"

#include <algorithm>
#include <cctype>
#include <climits>

int KelDigitCount(long long value)
{
    // Negating as unsigned is defined even for the smallest long long, whose positive value would
    // not fit the signed type.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
    int digits = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++digits;
    }
    return digits;
}

int KelSnapSpinValue(long long value, int step, bool up, int minimum, int maximum)
{
    const long long unit = std::max(step, 1);
    // C++ gives a negative remainder for negative values, so it is shifted into 0..unit-1. For -7
    // and step 5 it is 3: up goes to -5, down to -10.
    const long long remainder = ((value % unit) + unit) % unit;
    long long next = 0;
    if (remainder != 0) {
        next = up ? value + unit - remainder : value - remainder;
    } else {
        next = up ? value + unit : value - unit;
    }
    // std::clamp needs ordered bounds; if the maximum lies below the minimum, the minimum is used
    // for both.
    return static_cast<int>(std::clamp<long long>(next, minimum, std::max(minimum, maximum)));
}

long long KelReadLeadingNumber(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    const bool negative = at < text.size() && text[at] == '-';
    if (negative || (at < text.size() && text[at] == '+')) {
        ++at;
    }
    long long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        // Stops growing at INT_MAX + 1, so long input can't overflow, yet INT_MIN can still be
        // reached after the sign is applied.
        value = std::min<long long>(value * 10 + (text[at] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    return std::clamp<long long>(negative ? -value : value, INT_MIN, INT_MAX);
}

std::optional<int> KelParseWholeNumber(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    std::size_t at = begin;
    if (at < end && (text[at] == '-' || text[at] == '+')) {
        ++at;
    }
    // Empty or blank text and a lone sign end here.
    if (at == end) {
        return std::nullopt;
    }
    long long value = 0;
    for (std::size_t i = at; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
        // Checked at each digit, before the next multiplication could overflow.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            return std::nullopt;
        }
    }
    value = text[begin] == '-' ? -value : value;
    if (value < INT_MIN || value > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}
