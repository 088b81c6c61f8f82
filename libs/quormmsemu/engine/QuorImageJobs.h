#pragma once
// Image objects as the playback side sees them: the probe of an object event before it falls due, the
// decoding job's target surface, and the placeholder shown when the job is not done in time.

#include "libs/quormmsemu/engine/QuorGraphics.h"
#include "libs/quormmsemu/engine/QuorJobWorker.h"

#include <cstdint>

namespace quormms {

struct QuorSequenceEvent;

struct QuorImageProbe {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    std::uint16_t width = 0, height = 0;
    std::uint32_t duration = 0;
};

// 1 an image or image tile of PNG or JPEG data; 0 another kind; -1 no kind record, no such image, not
// PNG or JPEG, or a sub-record that runs past the event.
int QuorProbeImageEvent(const QuorGraphics& g, const QuorImageDecoder& decoder, QuorImageProbe& info,
                        const QuorSequenceEvent& event);
// The target surface with the job posted; none when no surface or no idle worker.
QuorSurface* QuorStartImageJob(QuorGraphics& g, QuorJobWorker& jobs, const QuorImageProbe& info,
                               QuorJobDone done, void* argument);
// 1 still decoding; 0 decoded; -1 failed or no worker (the surface is freed).
int QuorPollImageJob(QuorGraphics& g, QuorJobWorker& jobs, QuorSurface*& surface);
void QuorCancelImageJob(QuorGraphics& g, QuorJobWorker& jobs, QuorSurface*& surface);
// A one-pixel frame of 0x92 around an inside of 0.
void QuorMakePlaceholder(QuorSurface& surface);

} // namespace quormms
