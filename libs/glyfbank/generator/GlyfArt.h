#pragma once
// The pictograms: 32 simple symbols of our own (sun, cloud, heart, house...), each a few vector
// primitives on a unit square, told apart within a set by colour and a small badge. Animated frames
// bounce, pulse, turn or sway the symbol and blink the badge. Each sheet gets its own palette: one
// transparent entry, black, white and ramps of eight tones per hue, none equal to the sheet's key colour.

#include "libs/glyfbank/GlyfFrames.h"
#include "libs/glyfbank/generator/GlyfEncoder.h"

#include <cstdint>
#include <vector>

namespace glyf::art {

// The palette size of sheet n, within the range its set asks for.
std::uint32_t PaletteCountOf(int n);

std::vector<PaletteEntry> MakePalette(const SheetInfo& sheet, std::uint32_t count);

// Draws frame `frame` (of `frames`) of glyph `glyph` as size x size palette indices.
void DrawFrame(const SheetInfo& sheet, std::uint32_t paletteCount, int glyph, int frame, int frames,
               std::uint16_t* out);

} // namespace glyf::art
