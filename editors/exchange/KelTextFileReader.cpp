/*
 * Splits raw bytes into lines and paragraphs in one pass, holding a line and a group in progress,
 * and builds one bounded string from such groups. ReadGroups measures the whole line again for
 * each text byte, because shift and escape codes earlier in a line decide how wide later bytes
 * are. No state is kept between calls.
 */
#include "editors/exchange/KelTextFileReader.h"

#include "platform/KelCodePage.h"

#include <new>

namespace {

constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kShiftOut = 0x0E;
constexpr std::uint8_t kShiftIn = 0x0F;
constexpr int kMaxLineWidth = 128;

} // namespace

bool KelTextFileReader::ReadGroups(std::span<const std::uint8_t> bytes, KelTextLineGroups& groups)
{
    std::string line;
    KelTextLineGroup group;
    bool inGroup = false;
    std::uint8_t previous = 0;
    bool dropping = false;
    try {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            std::uint8_t byte = bytes[i];
            // Only a carriage return directly before a line feed is skipped; a lone one is kept as
            // a text byte.
            if (byte == kCarriageReturn && i + 1 < bytes.size() && bytes[i + 1] == kLineFeed) {
                continue;
            }
            inGroup = true;
            if (byte == kLineFeed) {
                dropping = false;
                if (!line.empty()) {
                    group.push_back(std::move(line));
                    // A moved-from string has an unspecified value, so it is cleared before the
                    // next line grows in it.
                    line.clear();
                }
                // For "a", three line feeds and "b", the first line feed stores the line, the
                // second closes the group and the third finds the group empty and adds nothing.
                if (previous == kLineFeed && !group.empty()) {
                    groups.push_back(std::move(group));
                    group.clear();
                    inGroup = false;
                }
                previous = byte;
                continue;
            }
            // Skipped bytes leave `previous` alone, so a line of nothing but tabs still counts as
            // empty and ends the paragraph.
            if (byte == kTab || dropping) {
                continue;
            }
            // What the byte adds (two units between shift-out and shift-in), and a lead byte as much
            // again for its trail byte.
            const int width = MeasureWidth(line);
            std::string longer = line;
            longer.push_back(static_cast<char>(byte));
            const int added = MeasureWidth(longer) - width;
            // At width 127 a lead byte of width 1 would need 129 units with its trail byte, so it
            // is refused and the rest of the line is dropped.
            if (width + (KelIsSystemLeadByte(byte) ? 2 * added : added) <= kMaxLineWidth) {
                line.push_back(static_cast<char>(byte));
                previous = byte;
            } else {
                dropping = true;
            }
        }
        // The last paragraph need not end in an empty line, so what is still held is stored here.
        if (inGroup) {
            if (!line.empty()) {
                group.push_back(std::move(line));
            }
            if (!group.empty()) {
                groups.push_back(std::move(group));
            }
        }
    } catch (const std::bad_alloc&) {
        // The group being read goes; the groups completed before it stay.
    }
    // Input of line ends alone gives no groups but still returns true.
    return !bytes.empty();
}

std::string KelTextFileReader::JoinGroup(const KelTextLineGroups& groups)
{
    std::string text;
    const auto separate = [&text]() {
        if (text.empty()) {
            return true;
        }
        if (text.size() + 1 > kMaxJoinedLength) {
            return false;
        }
        text.push_back('\n');
        return true;
    };
    // The separator runs once per group and once per line, so a new group gets two line feeds:
    // groups "A" and "B" give "A", an empty line, "B". While the text is empty it adds nothing.
    for (const KelTextLineGroup& group : groups) {
        if (!separate()) {
            return text;
        }
        for (const std::string& line : group) {
            // The separator is added before the line is checked: with 100 bytes held, a 28-byte
            // line would make 129, so the result is 101 bytes ending in a line feed.
            if (!separate() || text.size() + line.size() > kMaxJoinedLength) {
                return text;
            }
            text += line;
        }
    }
    return text;
}

int KelTextFileReader::MeasureWidth(const std::string& line)
{
    bool pictogram = false;
    int width = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(line[i]);
        if (byte == kEscape) {
            // An escape cut off by the end of the line leaves the width state as it was; this
            // happens while ReadGroups adds the code bytes one at a time.
            if (i + 2 < line.size()) {
                pictogram = line[i + 1] != 0 || line[i + 2] != 0;
            }
            i += 2;
        } else if (byte == kShiftOut) {
            pictogram = true;
        } else if (byte == kShiftIn) {
            pictogram = false;
        } else {
            width += pictogram ? 2 : 1;
        }
    }
    return width;
}
