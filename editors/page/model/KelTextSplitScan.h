#pragma once
// Where holding the button on a text event splits it: the text's bytes are walked with the width (or
// height, for vertical text) each character takes on the display until the held offset is passed.
// Escape runs (ESC and a two-byte page, SO ... SI) count a full cell a byte; a double-byte character a
// full cell, a user-font character the user font's cell; any other byte half a cell across or a full
// cell down. An escape run cut in two is closed in the first part and opened again in the second.
// The walk never reads past the text: an escape without its two page bytes ends it, and a lead byte
// with no byte after it counts as a single byte.

#include "core/KelCsv.h"
#include "core/font/KelFont.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct KelTextSplit {
    std::size_t index = 0; // first byte of the second part
    // How far the second part starts after the first along the writing direction; 0 when the offset
    // lies past the text.
    int advance = 0;
    std::string first;
    std::string second;
    bool IsSplit() const { return !first.empty() && !second.empty(); }
};

KelTextSplit KelScanTextSplit(std::string_view text, int offset, bool vertical, KelSize cell,
                              KelSize userCell, KelLeadByteTest isLeadByte);

// The wipe sequence (one step per character) divided at a split: the first part keeps its steps, the
// second gets the rest with the first part's steps summed into its first one. Only steps that exist
// move; a list shorter than the characters loses no more than it holds.
struct KelWipeSequenceSplit {
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> second;
};
KelWipeSequenceSplit KelSplitWipeSequence(const std::vector<std::uint32_t>& steps, int firstChars,
                                          int secondChars);
