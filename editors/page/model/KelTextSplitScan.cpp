/*
 * Finds the byte where an offset cuts a text, builds both halves, and divides the wipe steps to
 * match. The scan adds up character sizes while tracking the open page, the page before it and the
 * bytes taken since the last control code; these decide which control bytes the halves need. The
 * wipe function works only from its arguments.
 */
#include "editors/page/model/KelTextSplitScan.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kShiftOut = 14;
constexpr std::uint8_t kShiftIn = 15;
constexpr int kUserFontFirst = 0x879E;
constexpr int kUserFontLast = 0x889E;

} // namespace

KelTextSplit KelScanTextSplit(std::string_view text, int offset, bool vertical, KelSize cell,
                              KelSize userCell, KelLeadByteTest isLeadByte)
{
    const int full = vertical ? cell.cy : cell.cx;
    const int half = vertical ? cell.cy : cell.cx / 2;
    const int user = vertical ? userCell.cy : userCell.cx;
    const std::size_t n = text.size();
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };

    KelTextSplit split;
    int running = 0;
    int code = 0;
    int previous = 0;
    int k = 0;
    bool hit = false;
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = at(i);
        if (b == kEsc) {
            // Nonzero here means the last run was still open, so a cut right after this escape
            // must close it in the first part. index is left alone: until the run's first
            // character is taken, the escape belongs to the second part.
            previous = code;
            k = 0;
            if (i + 2 >= n) {
                // An escape without its page: nothing after it can be split.
                split.index = n;
                break;
            }
            code = at(i + 1) * 256 + at(i + 2);
            i += 3;
            continue;
        }
        if (b == kShiftOut) {
            previous = code;
            code = kShiftOut;
            k = 0;
            ++i;
            continue;
        }
        if (b == kShiftIn) {
            previous = code;
            code = 0;
            k = 0;
            ++i;
            split.index = i;
            continue;
        }
        int size = half;
        std::size_t count = 1;
        if (code != 0) {
            size = full;
        } else if (isLeadByte && isLeadByte(b) && i + 1 < n) {
            count = 2;
            const int character = b * 256 + at(i + 1);
            size = character >= kUserFontFirst && character <= kUserFontLast ? user : full;
        }
        // The character that crosses the offset goes to the second part. With cell.cx 16 and
        // offset 20, horizontal plain bytes take 8 each: 16 + 8 passes 20, so index is 2 and
        // advance 17.
        if (running + size > offset) {
            if (code == 0 || k != 0) {
                split.index = i;
            }
            split.advance = running + 1;
            hit = true;
            break;
        }
        running += size;
        i += count;
        split.index = i;
        k += static_cast<int>(count);
    }
    split.first.assign(text.substr(0, split.index));
    split.second.assign(text.substr(split.index));
    if (hit && code != 0) {
        if (k != 0) {
            split.first.push_back(static_cast<char>(kShiftIn));
            const char reopen[] = {static_cast<char>(kEsc), static_cast<char>((code >> 8) & 0xFF),
                                   static_cast<char>(code & 0xFF)};
            // The length is passed because a page byte may be zero. index still counts source
            // bytes, without these three.
            split.second.insert(0, reopen, sizeof reopen);
        } else if (previous != 0) {
            split.first.push_back(static_cast<char>(kShiftIn));
        }
    }
    return split;
}

KelWipeSequenceSplit KelSplitWipeSequence(const std::vector<std::uint32_t>& steps, int firstChars,
                                          int secondChars)
{
    KelWipeSequenceSplit out;
    const std::size_t size = steps.size();
    // Negative counts become 0 before the cast, which would turn them into huge sizes. When the
    // counts add up to the list's size, each step lands in one part: {10, 20, 30} with 1 and 2
    // gives {10} and {30, 30}.
    const std::size_t head = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, firstChars)), size);
    const std::size_t tail = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, secondChars)), size);
    out.second.assign(steps.begin() + static_cast<std::ptrdiff_t>(head), steps.end());
    if (!out.second.empty()) {
        out.second.front() += std::accumulate(
            steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(head), std::uint32_t{0});
    }
    out.first.assign(steps.begin(), steps.end() - static_cast<std::ptrdiff_t>(tail));
    return out;
}
