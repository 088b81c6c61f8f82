/*
 * Turns a wave item into 16-bit samples and reads them back at another rate. DecodeWaveItem checks
 * the header, then converts 8-bit or 16-bit data itself or hands ADPCM to DecodeAdpcm, which
 * carries the decoder state from one nibble to the next. A Resampler then walks the resulting Pcm,
 * which it only points to, so the Pcm must outlive it.
 */
#include "platform/emusound/EmuWave.h"

#include <algorithm>

namespace emusound {

std::int16_t AdpcmDecoder::Decode(int code)
{
    const int j = code & 7;
    const int q = m_step / 4;
    // Bit 3 is the sign and the low bits pick parts of the step. With the first step of 127, code
    // 7 gives 127 + 63 + 31 + 15 = 236, and code 0 still moves by 15.
    const int delta = ((j & 4) ? m_step : 0) + ((j & 2) ? m_step / 2 : 0) + ((j & 1) ? q : 0) + m_step / 8;
    m_predicted += (code & 8) ? -delta : delta;
    m_predicted = std::clamp(m_predicted, -32768, 32767);
    static constexpr int kFactor[8] = {230, 230, 230, 230, 307, 409, 512, 614};
    // Small codes shrink the step and large ones grow it: from 127, code 7 gives 127 * 614 >> 8 =
    // 304, while code 0 gives 114, which is raised to 127.
    m_step = std::clamp((m_step * kFactor[j]) >> 8, 127, 24576);
    return static_cast<std::int16_t>(m_predicted);
}

void DecodeAdpcm(Bytes data, int channels, std::vector<std::int16_t>& out)
{
    out.clear();
    if (channels == 2) {
        AdpcmDecoder left;
        AdpcmDecoder right;
        out.reserve(data.size() * 2);
        for (std::uint8_t b : data) {
            out.push_back(left.Decode(b & 0x0F));
            out.push_back(right.Decode(b >> 4));
        }
        return;
    }
    AdpcmDecoder mono;
    out.reserve(data.size() * 2);
    for (std::uint8_t b : data) {
        out.push_back(mono.Decode(b & 0x0F));
        out.push_back(mono.Decode(b >> 4));
    }
}

Pcm DecodeWaveItem(Bytes item)
{
    Pcm pcm;
    if (item.size() < 3) {
        return pcm;
    }
    const std::uint8_t header = item[0];
    const int rate = ReadU16(item.data() + 1);
    if (rate <= 0 || rate > kMaxWaveRate) {
        return pcm;
    }
    pcm.rate = rate;
    pcm.channels = (header & 0x80) ? 2 : 1;
    const Bytes data = item.subspan(3);
    switch (header & 0x03) {
    case 1: {
        const bool isUnsigned = (header & 0x70) == 0x10;
        const std::size_t count = data.size() - data.size() % pcm.channels;
        pcm.samples.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            // Unsigned bytes are centred on 128, so 0 becomes -32768 and 255 becomes 32512 after
            // scaling.
            const int v = isUnsigned ? static_cast<int>(data[i]) - 128 : static_cast<std::int8_t>(data[i]);
            pcm.samples[i] = static_cast<std::int16_t>(v * 256);
        }
        break;
    }
    case 3: {
        // Keeps whole frames only: 7 stereo bytes hold 3 samples, of which 2 are kept.
        const std::size_t count = data.size() / 2 / pcm.channels * pcm.channels;
        pcm.samples.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            // Samples have the low byte first, unlike the rate in the header.
            pcm.samples[i] = static_cast<std::int16_t>(data[2 * i] | data[2 * i + 1] << 8);
        }
        break;
    }
    default:
        DecodeAdpcm(data, pcm.channels, pcm.samples);
        break;
    }
    return pcm;
}

Resampler::Resampler(const Pcm* pcm, int outputRate) : m_pcm(pcm)
{
    if (pcm && !pcm->Empty() && outputRate > 0) {
        // Source frames per output frame in 32.32 fixed point: 8000 to 32000 gives 0x40000000, a
        // quarter frame.
        m_step = (static_cast<std::uint64_t>(pcm->rate) << 32) / static_cast<std::uint64_t>(outputRate);
    } else {
        // A null source makes AtEnd true, so Next refuses at once.
        m_pcm = nullptr;
    }
}

bool Resampler::AtEnd() const
{
    return !m_pcm || static_cast<std::int64_t>(m_position >> 32) >= m_pcm->Frames();
}

bool Resampler::Next(float& left, float& right)
{
    if (AtEnd()) {
        return false;
    }
    const std::int64_t frames = m_pcm->Frames();
    const std::int64_t i = static_cast<std::int64_t>(m_position >> 32);
    const float t = static_cast<float>(m_position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    // The last frame is blended with itself, which keeps the read inside the samples.
    const std::int64_t k = std::min(i + 1, frames - 1);
    const int ch = m_pcm->channels;
    const auto at = [&](std::int64_t frame, int c) {
        return static_cast<float>(m_pcm->samples[static_cast<std::size_t>(frame * ch + c)]) * (1.0f / 32768.0f);
    };
    left = at(i, 0) + (at(k, 0) - at(i, 0)) * t;
    right = ch == 2 ? at(i, 1) + (at(k, 1) - at(i, 1)) * t : left;
    m_position += m_step;
    return true;
}

} // namespace emusound
