// fuzz-libs: vosk_graphics_codec
// The JPEG front end on any bytes, in the pixel format the input's length picks: a success must give
// an output of exactly width x height pixels of that format.
#include "graphics/codec/KelImageLimits.h"
#include "graphics/codec/KelJpegDecoder.h"
#include "graphics/codec/KelPixelFormat.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const int kFormats[] = {kKelPixelRgb332, kKelPixelRgb555, kKelPixelRgb565};
    const int format = kFormats[size % 3];
    KelJpegDecoder decoder;
    if (decoder.Decode(format, data, size) != 0)
        return 0;
    const std::size_t pixels = static_cast<std::size_t>(decoder.GetOutputWidth()) *
                               static_cast<std::size_t>(decoder.GetOutputHeight());
    if (!KelImageSizeAllowed(decoder.GetOutputWidth(), decoder.GetOutputHeight()) ||
        decoder.GetOutput() == nullptr ||
        decoder.GetOutputSize() != pixels * static_cast<std::size_t>(KelPixelFormatBytes(format)))
        std::abort();
    return 0;
}
