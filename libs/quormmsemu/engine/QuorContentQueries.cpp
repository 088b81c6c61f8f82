/*
 * Answers questions about a parsed content record without changing it. Queries with output
 * parameters check everything first and leave the outputs untouched on failure.
 */
#include "libs/quormmsemu/engine/QuorContent.h"

#include <algorithm>

namespace quormms {

std::uint8_t QuorContentGetFlags(const QuorContent& content)
{
    return content.flags;
}

std::uint8_t QuorContentGetBackdropColor(const QuorContent& content)
{
    return content.initialBackdrop;
}

const std::uint8_t* QuorContentGetParameterSet(const QuorContent& content, int n)
{
    // The table has 128 rows, so n = 63 reaches the last one, 127.
    return n < 0 || n > 63 ? nullptr : content.parameters[64 + n];
}

std::int32_t QuorContentGetDurationMs(const QuorContent& content)
{
    // In 32 bits, 5000000 ticks of 1000 ms would wrap to 705032704; here the product stays whole
    // and is capped.
    const std::uint64_t ms = std::uint64_t{content.longestSequence} * content.timeUnit;
    return static_cast<std::int32_t>(std::min<std::uint64_t>(ms, 0x7FFFFFFF));
}

std::uint16_t QuorContentGetGraphicsUnit(const QuorContent& content)
{
    return (content.flags & kQuorHasGraphics) ? content.timeUnit : 0;
}

int QuorContentGetDisplaySize(const QuorContent& content, std::int32_t* width, std::int32_t* height)
{
    // The sizes are 16-bit signed values on the phone.
    const auto w = static_cast<std::int16_t>(content.displayWidth);
    // A stored 40000 becomes -25536 here and is refused like 0.
    const auto h = static_cast<std::int16_t>(content.displayHeight);
    if (width == nullptr || height == nullptr || w <= 0 || h <= 0) {
        return -1;
    }
    *width = w;
    *height = h;
    return 0;
}

int QuorContentGetLanguagePair(const QuorContent& content, std::int32_t* language, std::int32_t* carrier)
{
    if (language == nullptr || carrier == nullptr || content.languagePair[0] < 0 || content.languagePair[1] < 0) {
        return -1;
    }
    *language = content.languagePair[0];
    *carrier = content.languagePair[1];
    return 0;
}

bool QuorFindImage(const QuorContent& content, std::uint8_t number, QuorImageRef& image)
{
    if (content.base == nullptr) {
        return false;
    }
    for (int i = 0; i < content.imageCount; ++i) {
        const QuorImageEntry& entry = content.images[i];
        // The sum is made in 64 bits so that a large offset cannot wrap past the check. An entry
        // reaching beyond the block is skipped, and a later one with the same number can still
        // match.
        if (entry.number == number && std::uint64_t{entry.offset} + entry.size <= content.size) {
            // The body points into the loaded block, so it is valid only as long as that block.
            image = {content.base + entry.offset, entry.size, entry.kind};
            return true;
        }
    }
    return false;
}

} // namespace quormms
