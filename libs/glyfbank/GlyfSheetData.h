#pragma once
// The library's own glyph sheets, built into it as data: 41 big-endian sheet sizes, then the sheets.

#include "libs/glyfbank/GlyfFrames.h"

#include <array>
#include <cstdint>
#include <span>

namespace glyf {

std::span<const std::uint8_t> BuiltInSheetBlob();

// The 41 sheets of a blob; all empty when the sizes do not fit it.
std::array<std::span<const std::uint8_t>, kSheetCount> SplitSheetBlob(std::span<const std::uint8_t> blob);

} // namespace glyf
