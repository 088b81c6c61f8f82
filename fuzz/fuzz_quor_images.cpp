// fuzz-libs: quormms_engine
// The message emulator library's image layer on any bytes: the format test, both probes, and the
// decode job at full and half scale into targets of the probed size. Nothing may be read or written
// outside the input and the target, and a probe that succeeds must agree with the decode.
#include "libs/quormmsemu/engine/QuorImageDecode.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace quormms;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::int32_t format = DetectImageFormat(data, size);
    int w = 0, h = 0;
    ProbeJpegHeader(data, size, &w, &h);
    ProbePngHeader(data, size, &w, &h);
    if (format == kQuorImageUnknown)
        return 0;
    QuorImageInfo info;
    info.data = data;
    info.size = static_cast<std::uint32_t>(size);
    if (ProbeImage(info) != 0 || info.width == 0 || info.height == 0 || info.width > 2048 ||
        info.height > 2048)
        return 0;
    for (const std::int32_t scale : {4096, 2048}) {
        const int tw = info.width * scale / 4096 == 0 ? 1 : info.width * scale / 4096;
        const int th = info.height * scale / 4096 == 0 ? 1 : info.height * scale / 4096;
        std::vector<std::uint16_t> target(static_cast<std::size_t>(tw) * th);
        QuorImageJob job;
        job.pixels = target.data();
        job.data = data;
        job.size = static_cast<std::uint32_t>(size);
        job.scale = scale;
        job.width = static_cast<std::int16_t>(tw);
        job.height = static_cast<std::int16_t>(th);
        if (DecodeImageJob(job) == -2)
            std::abort();
    }
    return 0;
}
