// fuzz-libs: vosk_graphics_codec
// The PNG front end on any bytes: the header queries, then a decode into an output of the size they
// give, in the pixel format the input's length picks. Nothing may be read or written outside the
// input and the output.
#include "graphics/codec/KelImageLimits.h"
#include "graphics/codec/KelPixelFormat.h"
#include "graphics/codec/KelPngDecoder.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const int kFormats[] = {kKelPixelRgb332, kKelPixelRgb555, kKelPixelRgb565, kKelPixelRgb888};
    int width = 0, height = 0, type = 0, depth = 0;
    if (KelPngDecoder::GetColorInfo(data, size, &type, &depth) != 0)
        return 0;
    if (KelPngDecoder::GetSize(data, size, &width, &height) != 0 || !KelImageSizeAllowed(width, height))
        std::abort();
    const int format = kFormats[size % 4];
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * KelPixelFormatBytes(format));
    int w = 0, h = 0;
    if (KelPngDecoder::Decode(data, size, out.data(), out.size(), format, &w, &h) == 0 &&
        (w != width || h != height))
        std::abort();
    return 0;
}
