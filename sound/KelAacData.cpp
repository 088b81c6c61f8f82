#include "sound/KelAacData.h"

namespace {

constexpr std::uint32_t kSamplingFrequencies[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                                  22050, 16000, 12000, 11025, 8000,  7350};
constexpr std::size_t kAdtsHeaderSize = 7;
constexpr std::uint32_t kSamplesPerBlock = 1024;

struct AdtsAnalysis {
    std::uint32_t samplingFrequency = 0;
    std::uint8_t channelMode = 0;
    std::uint64_t samples = 0;
};

bool AnalyseAdts(std::span<const std::uint8_t> bytes, AdtsAnalysis& out)
{
    std::size_t pos = 0;
    int firstFrequencyIndex = -1;
    int firstChannels = -1;
    while (pos < bytes.size()) {
        if (bytes.size() - pos < kAdtsHeaderSize) {
            return false;
        }
        const std::uint8_t* h = bytes.data() + pos;
        if (h[0] != 0xFF || (h[1] & 0xF6) != 0xF0) { // sync word, layer 0
            return false;
        }
        const int frequencyIndex = (h[2] >> 2) & 0x0F;
        const int channels = ((h[2] & 0x01) << 2) | (h[3] >> 6);
        const std::size_t frameLength =
            (std::size_t{h[3] & 0x03u} << 11) | (std::size_t{h[4]} << 3) | (h[5] >> 5);
        const int blocks = (h[6] & 0x03) + 1;
        const std::size_t header = (h[1] & 0x01) ? kAdtsHeaderSize : kAdtsHeaderSize + 2;
        if (frequencyIndex >= static_cast<int>(std::size(kSamplingFrequencies)) || frameLength < header ||
            frameLength > bytes.size() - pos) {
            return false;
        }
        if (firstFrequencyIndex < 0) {
            firstFrequencyIndex = frequencyIndex;
            firstChannels = channels;
        } else if (frequencyIndex != firstFrequencyIndex || channels != firstChannels) {
            return false;
        }
        out.samples += static_cast<std::uint64_t>(blocks) * kSamplesPerBlock;
        pos += frameLength;
    }
    if (firstFrequencyIndex < 0 || (firstChannels != 1 && firstChannels != 2)) {
        return false;
    }
    out.samplingFrequency = kSamplingFrequencies[firstFrequencyIndex];
    out.channelMode = firstChannels == 2 ? KelAacData::kStereo : KelAacData::kMono;
    return true;
}

} // namespace

bool KelAacData::LoadFromMemory(std::span<const std::uint8_t> bytes)
{
    AdtsAnalysis a;
    if (bytes.empty() || !AnalyseAdts(bytes, a)) {
        return false;
    }
    // The content file holds the frequency in 16 bits; the two highest rates do not fit.
    if (a.samplingFrequency > 0xFFFF) {
        return false;
    }
    const std::uint64_t playTime = a.samples * 1000 / a.samplingFrequency;
    const std::uint64_t bitRate =
        static_cast<std::uint64_t>(bytes.size()) * 8 * a.samplingFrequency / a.samples;
    if (playTime > 0xFFFFFFFFu || bitRate > 0xFFFFFFFFu) {
        return false;
    }
    m_bytes.assign(bytes.begin(), bytes.end());
    m_audioType = kAac;
    m_channelMode = a.channelMode;
    m_samplingFrequency = static_cast<std::uint16_t>(a.samplingFrequency);
    m_playTime = static_cast<std::uint32_t>(playTime);
    m_bitRate = static_cast<std::uint32_t>(bitRate);
    return true;
}
