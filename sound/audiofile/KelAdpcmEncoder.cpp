#include "sound/audiofile/KelAdpcmEncoder.h"

#include <algorithm>

namespace {

constexpr std::int32_t kMaxStep = 24576;
constexpr std::int32_t kStepFactors[8] = {230, 230, 230, 230, 307, 409, 512, 614};

} // namespace

int KelAdpcmEncoder::EncodeSample(int sample)
{
    const std::int32_t difference = sample - m_predicted;
    const int sign = difference < 0 ? 8 : 0;
    std::int32_t magnitude = difference < 0 ? -difference : difference;
    const std::int32_t quarter = m_step / 4;
    // Whole multiples of a quarter step, at most 7, found bit by bit (no division on the per-sample path).
    int j = 0;
    if (magnitude >= 4 * quarter) {
        j |= 4;
        magnitude -= 4 * quarter;
    }
    if (magnitude >= 2 * quarter) {
        j |= 2;
        magnitude -= 2 * quarter;
    }
    if (magnitude >= quarter) {
        j |= 1;
    }
    const std::int32_t delta =
        ((j & 4) ? m_step : 0) + ((j & 2) ? m_step / 2 : 0) + ((j & 1) ? quarter : 0) + m_step / 8;
    m_predicted = std::clamp(sign ? m_predicted - delta : m_predicted + delta, -32768, 32767);
    m_step = std::clamp((m_step * kStepFactors[j]) >> 8, kInitialStep, kMaxStep);
    return sign | j;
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
