#pragma once
// The sample forms both readers produce from 16-bit frames, and the stereo channel selection of their
// conversions (1 = left only, 2 = right only, 3 = both, interleaved).

#include <cstddef>
#include <cstdint>
#include <vector>

enum class KelSampleForm { Adpcm4, HighByte8, Pcm16LittleEndian };

constexpr int kKelBothChannels = 3;

// The output channel count of a selection from a file of `channels`.
inline int KelSelectedChannels(int channels, int selection)
{
    return channels == 2 && selection == kKelBothChannels ? 2 : 1;
}

// Keeps the selected channel of interleaved stereo frames; mono data and "both" stay as they are.
template <class Sample> void KelSelectChannels(std::vector<Sample>& frames, int channels, int selection)
{
    if (channels != 2 || selection == kKelBothChannels) {
        return;
    }
    const std::size_t offset = selection == 2 ? 1 : 0;
    const std::size_t count = frames.size() / 2;
    for (std::size_t k = 0; k < count; ++k) {
        frames[k] = frames[2 * k + offset];
    }
    frames.resize(count);
}

// Converts interleaved frames of 1 or 2 channels into the form; returns the bytes.
std::vector<std::uint8_t> KelConvertSamples(const std::vector<std::int16_t>& samples, int channels,
                                            KelSampleForm form);
