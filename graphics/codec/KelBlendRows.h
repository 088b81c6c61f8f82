#pragma once
// The PNG front end's rows with alpha: the output row unpacked back into R, G, B, the samples blended
// over it, and (by KelPixelRows.h) packed again. Rows of any length, including 0; 16-bit pixels are native
// 16-bit values at any alignment.

#include <cstddef>
#include <cstdint>

// Pixels of formats 8, 15 and 16 back into R, G, B rows, each field widened to 8 bits by repeating its
// top bits (blue of format 8 by x 0x55).
void KelUnpackRgbRow332(std::uint8_t* rgb, const std::uint8_t* in, std::size_t pixels);
void KelUnpackRgbRow555(std::uint8_t* rgb, const std::uint8_t* in, std::size_t pixels);
void KelUnpackRgbRow565(std::uint8_t* rgb, const std::uint8_t* in, std::size_t pixels);

// The same into rgbx rows, the spare byte 0.
void KelUnpackRow332(std::uint8_t* rgbx, const std::uint8_t* in, std::size_t pixels);
void KelUnpackRow555(std::uint8_t* rgbx, const std::uint8_t* in, std::size_t pixels);
void KelUnpackRow565(std::uint8_t* rgbx, const std::uint8_t* in, std::size_t pixels);
// R, G, B rows (format 24) into rgbx rows, the spare byte 0.
void KelUnpackRow888(std::uint8_t* rgbx, const std::uint8_t* rgb, std::size_t pixels);

// Composites PNG samples with alpha over the R, G, B row in place: per channel (sample x alpha +
// background x (255 - alpha)) / 255, truncating. The 16-bit layouts use the high (first) byte of each
// sample.
void KelCompositeGrayAlphaRow8(std::uint8_t* rgb, const std::uint8_t* samples, std::size_t pixels);
void KelCompositeGrayAlphaRow16(std::uint8_t* rgb, const std::uint8_t* samples, std::size_t pixels);
void KelCompositeRgbaRow8(std::uint8_t* rgb, const std::uint8_t* samples, std::size_t pixels);
void KelCompositeRgbaRow16(std::uint8_t* rgb, const std::uint8_t* samples, std::size_t pixels);

// The same over an rgbx row (R, G, B and a spare byte a pixel); the spare bytes are left with no meaning.
void KelCompositeGrayAlphaRgbxRow8(std::uint8_t* rgbx, const std::uint8_t* samples, std::size_t pixels);
void KelCompositeGrayAlphaRgbxRow16(std::uint8_t* rgbx, const std::uint8_t* samples, std::size_t pixels);
void KelCompositeRgbaRgbxRow8(std::uint8_t* rgbx, const std::uint8_t* samples, std::size_t pixels);
void KelCompositeRgbaRgbxRow16(std::uint8_t* rgbx, const std::uint8_t* samples, std::size_t pixels);

// Whether rows of the 8- and 16-bit formats are blended faster in rgbx rows than in R, G, B rows on the
// current path: only where it has no byte shuffles, which three-byte pixels need to fill vectors (there
// the unpack, blend and pack of rgbx rows take about a third of the time).
bool KelBlendFasterInRgbx();
