/*
 * Turns 16-bit samples into ADPCM, high bytes or little-endian pairs, sizing the output before
 * filling it; the two PCM forms use shifts, so their bytes do not depend on the host's byte order.
 */
#include "sound/audiofile/KelSampleForms.h"

#include "sound/audiofile/KelAdpcmEncoder.h"

std::vector<std::uint8_t> KelConvertSamples(const std::vector<std::int16_t>& samples, int channels,
                                            KelSampleForm form)
{
    std::vector<std::uint8_t> out;
    switch (form) {
    case KelSampleForm::Adpcm4: {
        const std::size_t frames = channels == 2 ? samples.size() / 2 : samples.size();
        out.resize(KelAdpcmSize(frames, channels));
        KelAdpcmEncodeFrames(samples.data(), frames, channels, out.data());
        break;
    }
    case KelSampleForm::HighByte8:
        out.resize(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The low byte is cut off without rounding and the sign survives: 0x1234 gives 0x12,
            // and -1 (0xFFFF) gives 0xFF.
            out[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(samples[i]) >> 8);
        }
        break;
    case KelSampleForm::Pcm16LittleEndian:
        out.resize(samples.size() * 2);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const auto v = static_cast<std::uint16_t>(samples[i]);
            out[2 * i] = static_cast<std::uint8_t>(v & 0xFF);
            out[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
        }
        break;
    }
    return out;
}
