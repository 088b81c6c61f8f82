#pragma once
// Loops over one row of pixels for the image front ends, one function per pixel format and sample layout,
// so that no loop decides anything per pixel. An rgb row holds three bytes R, G, B per pixel; 16-bit
// pixels are native 16-bit values at any alignment. Rows may be of any length, including 0.

#include <cstddef>
#include <cstdint>

using KelRowPacker = void (*)(std::uint8_t* out, const std::uint8_t* samples, std::size_t pixels);

// R, G, B rows into formats 8, 15 at 3-3-2 precision (the fields repeat the top bits as
// KelRgb332ToRgb555 does) and 16.
void KelPackRgbRow332(std::uint8_t* out, const std::uint8_t* rgb, std::size_t pixels);
void KelPackRgbRow555At332(std::uint8_t* out, const std::uint8_t* rgb, std::size_t pixels);
void KelPackRgbRow565(std::uint8_t* out, const std::uint8_t* rgb, std::size_t pixels);

// Rows of four bytes R, G, B and one unused per pixel (rgbx) into formats 8, 15 (full 5-bit precision),
// 15 at 3-3-2 precision and 16.
void KelPackRgbxRow332(std::uint8_t* out, const std::uint8_t* rgbx, std::size_t pixels);
void KelPackRgbxRow555(std::uint8_t* out, const std::uint8_t* rgbx, std::size_t pixels);
void KelPackRgbxRow555At332(std::uint8_t* out, const std::uint8_t* rgbx, std::size_t pixels);
void KelPackRgbxRow565(std::uint8_t* out, const std::uint8_t* rgbx, std::size_t pixels);
// Rgbx rows into R, G, B rows (format 24).
void KelPackRgbxRow888(std::uint8_t* out, const std::uint8_t* rgbx, std::size_t pixels);

// Grey rows (one sample for all three channels) into formats 8, 15 and 16.
void KelPackGrayRow332(std::uint8_t* out, const std::uint8_t* gray, std::size_t pixels);
void KelPackGrayRow555(std::uint8_t* out, const std::uint8_t* gray, std::size_t pixels);
void KelPackGrayRow565(std::uint8_t* out, const std::uint8_t* gray, std::size_t pixels);

// out[i] = samples[2 i]: the high bytes of big-endian 16-bit samples.
void KelTakeHighBytes(std::uint8_t* out, const std::uint8_t* samples, std::size_t count);
