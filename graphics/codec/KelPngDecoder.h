#pragma once
// Reads PNG files held in memory through libpng, without asking libpng for any transformation: every
// bit depth, palette, 16-bit sample and alpha is converted here into one of the phone pixel formats of
// KelPixelFormat.h. Format 15 keeps 3-3-2 precision (the 256-colour display's), expanded into 5-5-5 fields
// exactly as KelRgb332ToRgb555 does, so a key colour reduced the same way matches the picture's pixels.
// Every libpng error comes back as -1.

#include <atomic>
#include <cstddef>
#include <cstdint>

class KelPngDecoder {
public:
    static int GetSize(const std::uint8_t* data, std::size_t size, int* width, int* height);
    static int GetColorInfo(const std::uint8_t* data, std::size_t size, int* colorType, int* bitDepth);

    // The output holds width x height x bytes per pixel, rows without padding; a smaller output is
    // refused. Translucent pixels are composited over what the output already holds, so the caller
    // passes it initialised (cleared, or a picture to draw over). Interlaced images are refused; the
    // width and height are still stored whenever the header could be read. An abort flag, when given,
    // is read before each row; 1 ends the decode with -1.
    static int Decode(const std::uint8_t* data, std::size_t size, std::uint8_t* output,
                      std::size_t outputSize, int pixelFormat, int* width, int* height,
                      const std::atomic<std::int32_t>* abort = nullptr);
};
