/*
 * Splits text into characters in one pass, carrying the current page word from byte to byte. The
 * control sequences change that state and yield no character themselves.
 */
#include "core/font/KelTextWalk.h"

bool KelIsLeadByteOf(int codePage, std::uint8_t b)
{
    // Code pages not listed have no lead bytes, so their text is read byte by byte.
    switch (codePage) {
    case 932:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
        return b >= 0x81 && b <= 0xFE;
    default:
        return false;
    }
}

std::vector<KelWalkedChar> KelWalkText(const std::string& text, int codePage)
{
    std::vector<KelWalkedChar> chars;
    const std::size_t length = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
    std::uint16_t page = 0;
    for (std::size_t i = 0; i < length;) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        // An ESC without two bytes after it is not a control here and falls through to become a
        // character.
        if (b == 0x1B && i + 2 < length) {
            page = static_cast<std::uint16_t>(static_cast<std::uint8_t>(text[i + 1]) << 8 |
                                              static_cast<std::uint8_t>(text[i + 2]));
            i += 3;
        } else if (b == 0x0E) {
            page = 14;
            ++i;
        } else if (b == 0x0F) {
            page = 0;
            ++i;
        } else if (page != 0) {
            chars.push_back({page, b, false});
            ++i;
        } else if (KelIsLeadByteOf(codePage, b) && i + 1 < length) {
            // Under 932 the bytes 0x82 0xA0 become 0x82A0; a lead byte at the very end stays a
            // single-byte character.
            chars.push_back(
                {0, static_cast<std::uint16_t>(b << 8 | static_cast<std::uint8_t>(text[i + 1])), true});
            i += 2;
        } else {
            chars.push_back({0, b, false});
            ++i;
        }
    }
    return chars;
}
