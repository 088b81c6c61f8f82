#include "sound/audiofile/KelAdpcmEncoder.h"

#include <algorithm>

namespace {

constexpr std::int32_t kMaxStep = 24576;
constexpr std::int32_t kStepFactors[8] = {230, 230, 230, 230, 307, 409, 512, 614};

} // namespace

int KelAdpcmEncoder::EncodeSample(int sample)
{
    // Written without branches or division: each sample depends on the state the last one left, so the
    // latency of this chain is the encoder's speed.
    const std::int32_t step = m_step;
    const std::int32_t difference = sample - m_predicted;
    const std::int32_t negative = difference >> 31; // -1 or 0
    const std::int32_t magnitude = (difference ^ negative) - negative;
    const std::int32_t quarter = step >> 2; // the step is always positive
    // Whole multiples of a quarter step in the magnitude, at most 7.
    const int j = (magnitude >= quarter) + (magnitude >= 2 * quarter) + (magnitude >= 3 * quarter) +
                  (magnitude >= 4 * quarter) + (magnitude >= 5 * quarter) + (magnitude >= 6 * quarter) +
                  (magnitude >= 7 * quarter);
    const std::int32_t delta = (step & -((j >> 2) & 1)) + ((step >> 1) & -((j >> 1) & 1)) + (quarter & -(j & 1)) +
                               (step >> 3);
    m_predicted = std::clamp(m_predicted + ((delta ^ negative) - negative), -32768, 32767);
    m_step = std::clamp((step * kStepFactors[j]) >> 8, kInitialStep, kMaxStep);
    return (negative & 8) | j;
}

void KelAdpcmEncoder::Encode(const std::int16_t* samples, std::uint8_t* output, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const int code = EncodeSample(samples[i]);
        std::uint8_t& byte = output[i / 2];
        if (i % 2 == 0) {
            byte = static_cast<std::uint8_t>(code);
        } else {
            byte = static_cast<std::uint8_t>((byte & 0x0F) | (code << 4));
        }
    }
}

std::size_t KelAdpcmSize(std::size_t frames, int channels)
{
    return channels == 2 ? frames : (frames + 1) / 2;
}

std::size_t KelAdpcmEncodeFrames(const std::int16_t* interleaved, std::size_t frames, int channels,
                                 std::uint8_t* output)
{
    if (channels != 2) {
        KelAdpcmEncoder encoder;
        encoder.Encode(interleaved, output, frames);
        return KelAdpcmSize(frames, 1);
    }
    // Both channels advance together; each keeps its own state, as if encoded one after the other.
    KelAdpcmEncoder left;
    KelAdpcmEncoder right;
    for (std::size_t k = 0; k < frames; ++k) {
        const int l = left.EncodeSample(interleaved[2 * k]);
        const int r = right.EncodeSample(interleaved[2 * k + 1]);
        output[k] = static_cast<std::uint8_t>(l | (r << 4));
    }
    return frames;
}
