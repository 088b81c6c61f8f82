// fuzz-libs: quormms_engine
// The message emulator library's graphics engine over any content that parses: the track is stepped
// through a row of frame times (every due event interpreted, every effect stepped, every frame composed
// and presented), with a system-font renderer, a pictogram binding and an image decoder that accept
// everything. The first four bytes choose the start settings, the display size, its scale and the
// frame step; the content lives in a buffer of its own size so the sanitizer sees any over-read.
#include "libs/quormmsemu/engine/QuorClock.h"
#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorFrameStepper.h"
#include "libs/quormmsemu/engine/QuorGraphics.h"
#include "libs/quormmsemu/engine/QuorJobWorker.h"
#include "libs/quormmsemu/engine/QuorThreads.h"
#include "libs/quormmsemu/engine/QuorTimeSource.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace quormms;

// Fills the cell with the low byte of the code, one bit per pixel and each row padded to whole
// bytes. A 12 by 12 cell takes 2 bytes a row, 24 in all; its half-width form is 6 wide and takes
// 12.
std::int32_t Glyph(void*, std::int32_t width, std::int32_t height, std::int32_t, std::int32_t,
                   std::uint32_t code, bool halfWidth, std::uint8_t* out, std::size_t outSize)
{
    const int w = halfWidth ? std::max(width / 2, 1) : width;
    const std::size_t bytes = std::size_t(height) * ((w + 7) / 8);
    // Runs before the fill, so a size outside 1 to 64 or a short buffer aborts here and not as a
    // stray write.
    if (width < 1 || width > 64 || height < 1 || height > 64 || bytes > outSize) {
        std::abort();
    }
    std::fill_n(out, bytes, static_cast<std::uint8_t>(code));
    // A space reports failure although its bits were written, which takes the engine through its
    // failure path too.
    return code == 0x20 ? -1 : 0;
}

// Gives 0 to 3 by the code, so a count of zero also occurs.
std::int32_t Frames(void*, std::int32_t, std::uint32_t code, std::int32_t, std::int32_t)
{
    return static_cast<std::int32_t>(code % 4);
}

std::int32_t Pictogram(void*, std::uint16_t* pixels, std::uint16_t* key, std::int32_t, std::uint32_t code,
                       std::int32_t frame, std::int32_t width, std::int32_t height)
{
    // Writing the whole rectangle lets the sanitizer catch a short buffer; adding the frame number
    // makes frames of one code differ.
    std::fill_n(pixels, std::size_t(width) * height, static_cast<std::uint16_t>(code + frame));
    *key = 0;
    return 0;
}

int Probe(QuorImageInfo& info)
{
    // Three bytes are the least accepted because Decode looks at data[2]. Sizes run from 0 to 47,
    // so empty images get through as well.
    if (info.size < 3) {
        info.format = 0;
        return -2;
    }
    info.format = 2;
    info.width = info.data[0] % 48;
    info.height = info.data[1] % 48;
    return 0;
}

int Decode(const QuorImageJob& job)
{
    // The pixels are written before the result is chosen, so a job with an odd third byte fails
    // with its target already changed.
    std::fill_n(job.pixels, std::size_t(job.width) * job.height, static_cast<std::uint16_t>(job.size));
    return job.data[2] & 1 ? -1 : 0;
}

// Reads the frame's last pixel so that a buffer smaller than fw by fh shows up; the sum keeps that
// read in use.
void Present(void* user, void*, std::int32_t, std::int32_t, const std::int16_t* source,
             const std::int16_t* dest, const std::uint16_t* pixels, std::int32_t fw, std::int32_t fh)
{
    // The rectangle handed over lies inside the frame.
    if (source[0] < 0 || source[1] < 0 || source[2] < 0 || source[3] < 0 || source[0] + source[2] > fw ||
        source[1] + source[3] > fh || dest[0] < 0 || dest[1] < 0) {
        std::abort();
    }
    *static_cast<std::uint32_t*>(user) += pixels[std::size_t(fw) * fh - 1];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) {
        return 0;
    }
    QuorParseSettings settings;
    settings.terminalType = data[0] & 0x0F;
    settings.soundMode = (data[0] >> 4) & 3;
    settings.utf8Content = (data[0] >> 6) & 1;
    const std::vector<std::uint8_t> bytes(data + 4, data + size);
    auto content = std::make_unique<QuorContent>();
    if (QuorParseContent(*content, bytes.data(), static_cast<std::int64_t>(bytes.size()), -22, 7, false,
                         settings) < 0 ||
        (content->flags & kQuorHasGraphics) == 0) {
        // Leaves before the worker is started, so there is nothing to stop.
        return 0;
    }
    QuorSteadyTimeSource time;
    QuorThreads threads(time);
    QuorClock clock(threads);
    QuorJobWorker jobs(threads);
    jobs.SetDecoder({&Probe, &Decode});
    jobs.Start();
    auto g = std::make_unique<QuorGraphics>();
    QuorDisplaySettings& d = g->display;
    // Widths run from 8 to 260, heights are 8, 68, 128 or 188: 0x5E gives 128 by 68.
    d.displayWidth = d.pictureWidth = d.screenWidth = static_cast<std::int16_t>(8 + (data[1] & 0x3F) * 4);
    d.displayHeight = d.pictureHeight = d.screenHeight = static_cast<std::int16_t>(8 + (data[1] >> 6) * 60);
    static const std::int32_t kScales[] = {4096, 2048, 8192, 6144};
    d.scale = kScales[data[2] & 3];
    d.sizeKnown = (data[2] & 4) != 0;
    d.view = {0, 0, d.pictureWidth, d.pictureHeight};
    std::uint32_t seen = 0;
    g->presenter = {&seen, &Present, nullptr};
    g->glyphs = {nullptr, &Glyph};
    g->pictograms = {nullptr, &Frames, &Pictogram};
    // 64-bit words keep the block aligned, and the extra word covers the remainder of the
    // division. The size depends on the display settings, so they must be filled in first.
    std::vector<std::uint64_t> block((64 * 1024 + QuorGraphicsExtraBytes(d, false)) / 8 + 1);
    if (QuorGraphicsOpen(*g, *content, block.data(), block.size() * 8, (data[2] & 8) != 0)) {
        {
            // The inner scope ends the stepper before the graphics it works on are closed.
            QuorFrameStepper stepper(*g, jobs, clock);
            const std::int32_t duration = std::max(1, QuorContentGetDurationMs(*content));
            stepper.Restart(duration, std::min(3000, duration), 0);
            // Steps are 10 to 640, so the last of the 48 frames falls between 470 and 30080 and
            // may lie past the duration.
            const std::int32_t step = 10 + (data[3] & 0x3F) * 10;
            for (std::int32_t frame = 0, t = 0; frame < 48; ++frame, t += step) {
                stepper.Step(t);
                // Waiting finishes the image job before the next step; without it, steps can run
                // while a decode is still under way.
                if ((data[3] & 0x40) != 0) {
                    stepper.WaitForJob();
                }
            }
        }
        QuorGraphicsClose(*g);
    }
    // Reached whether or not the open succeeded, while the content and its bytes still exist for a
    // running job.
    jobs.Stop();
    return 0;
}
