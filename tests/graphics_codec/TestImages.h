#pragma once
// Pictures encoded in the tests through libpng's and libjpeg's own encoders.

#include <cstddef>
#include <cstdint>
#include <vector>

struct TestPng {
    int width = 0;
    int height = 0;
    int colorType = 0; // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::uint8_t> rows;    // height rows of libpng's row size, one after another
    std::vector<std::uint8_t> palette; // R, G, B per entry
};

std::vector<std::uint8_t> EncodePng(const TestPng& png);
// A palette picture of black (entry 0) and white (entry 1), every pixel white.
std::vector<std::uint8_t> EncodeWhitePng(int width, int height);

struct TestJpeg {
    int width = 0;
    int height = 0;
    int components = 3; // 1 gray, 3 RGB, 4 CMYK
    int quality = 90;
    bool progressive = false;
    bool comment = false;
    bool rgbColorSpace = false;       // stored as R, G, B without the YCbCr conversion: solid colours exact
    std::vector<std::uint8_t> pixels; // width x components bytes per row
};

std::vector<std::uint8_t> EncodeJpeg(const TestJpeg& jpeg);

// libjpeg's own decode with the fast integer IDCT, to RGB or gray samples.
std::vector<std::uint8_t> PlainJpegDecode(const std::vector<std::uint8_t>& file, int* components);
// The same into a buffer from malloc, not cleared (as a program's own decode would allocate it); the
// caller frees it.
std::uint8_t* PlainJpegDecodeInto(const std::vector<std::uint8_t>& file, int* components, std::size_t* size);

// Rewrites a chunk's CRC after the test has changed its bytes; at is the chunk's length field.
void FixPngChunkCrc(std::vector<std::uint8_t>& file, std::size_t at);
