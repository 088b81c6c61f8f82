#pragma once
// SEAM until the text string lands in core: the walk of a document text into characters (page word and
// code), as the pictogram-aware text operations walk it. ESC and two bytes set the page word, SO sets 14,
// SI clears it; inside a page each byte is one character; otherwise a lead byte of the code page and the
// byte after it form one double-byte character.

#include <cstdint>
#include <string>
#include <vector>

struct KelWalkedChar {
    std::uint16_t pageWord = 0;
    std::uint16_t code = 0;
    bool doubleByte = false;
};

std::vector<KelWalkedChar> KelWalkText(const std::string& text, int codePage);
bool KelIsLeadByteOf(int codePage, std::uint8_t byte);
