/*
 * Turns a stored text into character cells and cells back into text, and strips a clipboard text
 * of what the cells should not receive. Reading and writing both carry the current set from one
 * character to the next, starting from the default set, so an escape holds until another one
 * replaces it.
 */
#include "terminal/glyphedit/KelCharCell.h"

#include "platform/KelCodePage.h"

#include <algorithm>

namespace {

constexpr char kEsc = 27;
constexpr char kSo = 14;
constexpr char kSi = 15;

} // namespace

void KelParseCellText(std::string_view text, KelCellArray& cells)
{
    cells.clear();
    std::uint16_t set = kKelCellSetDefault;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (b == kEsc) {
            // An escape cut short by the end of the text ends the parse, as the two bytes that
            // name the set are not both there.
            if (i + 2 >= text.size()) {
                break;
            }
            set = static_cast<std::uint16_t>((static_cast<std::uint8_t>(text[i + 1]) << 8) |
                                             static_cast<std::uint8_t>(text[i + 2]));
            i += 2;
        } else if (b == kSo) {
            set = kKelCellSetShift;
        } else if (b == kSi) {
            set = kKelCellSetDefault;
        } else if (set != kKelCellSetDefault) {
            // Inside another set each byte is a cell of its own, so the lead byte test below
            // applies to default text only.
            cells.push_back(KelCharCell::Make(set, b));
        } else if (KelIsSystemLeadByte(b)) {
            if (i + 1 >= text.size()) {
                break;
            }
            // Lead 0x82 with trail 0xA0 becomes the one code 0x82A0.
            cells.push_back(KelCharCell::Make(
                0, static_cast<std::uint16_t>((b << 8) | static_cast<std::uint8_t>(text[i + 1]))));
            ++i;
        } else {
            cells.push_back(KelCharCell::Make(0, b));
        }
    }
}

std::string KelCellsText(const KelCellArray& cells, int first, int end)
{
    std::string out;
    std::uint16_t previous = kKelCellSetDefault;
    const int last = std::min(end, static_cast<int>(cells.size()));
    for (int i = std::max(first, 0); i < last; ++i) {
        const KelCharCell& cell = cells[static_cast<std::size_t>(i)];
        // An end cell writes nothing, so a range may include it.
        if (cell.code == 0) {
            continue;
        }
        if (cell.set != previous) {
            if (cell.set == kKelCellSetDefault) {
                out += kSi;
            } else if (cell.set == kKelCellSetShift) {
                out += kSo;
            } else {
                // Going from one named set straight to another closes the first with SI: set
                // 0x2447 followed by 0x2445 writes SI, ESC, 0x24, 0x45.
                if (i != first && previous != kKelCellSetDefault) {
                    out += kSi;
                }
                out += kEsc;
                out += static_cast<char>(cell.set >> 8);
                out += static_cast<char>(cell.set & 0xFF);
            }
            previous = cell.set;
        }
        if (cell.set == kKelCellSetDefault &&
            KelIsSystemLeadByte(static_cast<std::uint8_t>(cell.code >> 8))) {
            out += static_cast<char>(cell.code >> 8);
        }
        out += static_cast<char>(cell.code & 0xFF);
    }
    // Ending in the default set lets other text be appended without being read in the last cell's
    // set.
    if (previous != kKelCellSetDefault) {
        out += kSi;
    }
    return out;
}

int KelCellByteCount(const KelCharCell& cell)
{
    return cell.set != 0 || cell.code > 254 ? 2 : 1;
}

std::string KelFilterPastedText(std::string_view text, bool keepLineFeeds)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (b == 0) {
            break;
        }
        if (KelIsSystemLeadByte(b)) {
            // A lead byte followed by a zero byte is dropped too, and the next turn of the loop
            // stops at the zero.
            if (i + 1 < text.size() && text[i + 1] != 0) {
                out += text[i];
                out += text[i + 1];
                ++i;
            }
            continue;
        }
        if (b == 13 || b == 9 || (b == 10 && !keepLineFeeds)) {
            continue;
        }
        out += text[i];
    }
    return out;
}
