#pragma once
// The total-length check of a built or imported QUOR content file: measures the score sequence and the
// longest graphics sequence in milliseconds and applies the terminals' bit test to each and to their sum.
// It is silent about everything else: a damaged file or one of an unexpected shape gives 0.

#include <cstddef>
#include <cstdint>

// Mode 0 (the import) reports only 27007; modes 1 and 2 (the Generate checks) report 27007 to 27010; any
// other mode reports nothing. Returns a string id, or 0. The bytes are not changed.
std::uint32_t QuorLengthCheck(const std::uint8_t* bytes, std::size_t length, int mode);
