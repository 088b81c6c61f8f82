#pragma once
// Text from other programs (the clipboard) into a document text: the inverse of
// KelTextString::ToUtf8WithPictograms, kept beside it in KelTextString.cpp.

#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 into the system code page; in the pictogram editions the private-use code points of the
// Pellinor pictograms become their decoded two-byte codes and those of the user-font characters their
// Shift-JIS codes. A character the code page cannot hold, and a malformed sequence, is left out.
std::string KelUtf8ToTextWithPictograms(std::string_view utf8);
// The Shift-JIS code of a JIS X 0208 code (row high, cell low).
std::uint16_t KelJisToShiftJis(std::uint16_t jis);
