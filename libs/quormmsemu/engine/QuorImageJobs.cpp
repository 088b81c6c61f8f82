/*
 * Carries an image event from its raw bytes to a decoded surface. QuorProbeImageEvent finds the
 * image data and its size, QuorStartImageJob creates a scaled surface and posts the decode, and
 * QuorPollImageJob or QuorCancelImageJob settles how the job ended. The worker writes into the
 * surface while the job is busy, so the surface must stay allocated until one of those two has
 * dealt with it.
 */
#include "libs/quormmsemu/engine/QuorImageJobs.h"

#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorNumbers.h"
#include "libs/quormmsemu/engine/QuorSequenceReader.h"
#include "libs/quormmsemu/engine/QuorSurface.h"

#include <algorithm>

namespace quormms {

int QuorProbeImageEvent(const QuorGraphics& g, const QuorImageDecoder& decoder, QuorImageProbe& info,
                        const QuorSequenceEvent& event)
{
    if (event.code < 0x40 || event.code > 0x7F || g.context.content == nullptr) {
        return 0;
    }
    const std::uint8_t* pos = event.data;
    const std::uint8_t* end = event.data + event.length;
    std::int32_t x = 0, y = 0;
    // The duration is stored as soon as it is read, so it may be set even when the result is 0 or
    // -1.
    if (!QuorReadVarNum(pos, end, info.duration)) {
        return -1;
    }
    if (pos < end && *pos >= 0xF0) {
        ++pos;
    }
    // The position is read just to move past it; the probe has no use for the values.
    if (!QuorReadShortNum(pos, end, x) || !QuorReadShortNum(pos, end, y)) {
        return -1;
    }
    while (pos < end) {
        const std::uint8_t code = *pos++;
        std::uint32_t length = 0;
        // The length is checked against the bytes left before anything is skipped or read, so a
        // record of length 10 with 6 bytes remaining fails.
        if (code == 0 || !QuorReadVarNum(pos, end, length) || length > std::uint32_t(end - pos)) {
            return -1;
        }
        // Records from 0x80 up are stepped over; the first one below that decides the result, and
        // later records are not looked at.
        if (code >= 0x80) {
            pos += length;
            continue;
        }
        if (code != 3 && code != 6) {
            return 0;
        }
        QuorImageRef image{};
        if (length < 1 || !QuorFindImage(*g.context.content, pos[0], image) || decoder.probe == nullptr) {
            return -1;
        }
        QuorImageInfo probe;
        probe.data = image.body;
        probe.size = image.size;
        if (decoder.probe(probe) != 0 || (probe.format != kQuorImageJpeg && probe.format != kQuorImagePng)) {
            return -1;
        }
        info.data = image.body;
        info.size = image.size;
        info.width = probe.width;
        info.height = probe.height;
        return 1;
    }
    return -1;
}

QuorSurface* QuorStartImageJob(QuorGraphics& g, QuorJobWorker& jobs, const QuorImageProbe& info,
                               QuorJobDone done, void* argument)
{
    // Scaling a very small picture down could give 0, so each side is held at one pixel or more.
    const std::int32_t width = std::max(1, QuorScale(g.display.scale, info.width));
    const std::int32_t height = std::max(1, QuorScale(g.display.scale, info.height));
    QuorSurface* surface = QuorCreateSurface(g, width, height);
    if (surface == nullptr) {
        return nullptr;
    }
    QuorImageJob job;
    job.pixels = surface->pixels;
    job.data = info.data;
    job.size = info.size;
    job.scale = g.display.scale;
    job.width = static_cast<std::int16_t>(width);
    job.height = static_cast<std::int16_t>(height);
    // A worker that is not idle refuses the job, and the surface is freed at once because nobody
    // else would hold it.
    if (jobs.Post(job, done, argument) != 0) {
        QuorFreeSurface(g, surface);
        return nullptr;
    }
    return surface;
}

int QuorPollImageJob(QuorGraphics& g, QuorJobWorker& jobs, QuorSurface*& surface)
{
    const int state = jobs.JobState();
    if (state == 1) {
        return 1;
    }
    // Success leaves the surface with the caller. A failed or cancelled job, or a worker that is
    // not running, falls through to the release.
    if (state == 0 && jobs.JobResult() == 0) {
        return 0;
    }
    QuorFreeSurface(g, surface);
    surface = nullptr;
    return -1;
}

void QuorCancelImageJob(QuorGraphics& g, QuorJobWorker& jobs, QuorSurface*& surface)
{
    // This has to come before the free: it waits until the worker has let go of a job in progress,
    // which could otherwise still write into the pixels.
    jobs.Cancel();
    QuorFreeSurface(g, surface);
    surface = nullptr;
}

void QuorMakePlaceholder(QuorSurface& surface)
{
    QuorFillRect(surface, nullptr, 0x92);
    // For a 10 x 8 surface this is 1, 1, 8, 6, which leaves the outermost rows and columns in the
    // frame colour.
    const QuorRect16 inside{1, 1, static_cast<std::int16_t>(surface.width - 2),
                            static_cast<std::int16_t>(surface.height - 2)};
    QuorFillRect(surface, &inside, 0);
}

} // namespace quormms
