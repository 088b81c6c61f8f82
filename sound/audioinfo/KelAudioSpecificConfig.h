#pragma once
// The AudioSpecificConfig of an MP4 audio track's decoder-specific information: object type, sampling
// rate, channel configuration and the SBR output rate where one is signalled, either explicitly (object
// type 5) or by the backward-compatible extension after an LC configuration.

#include <cstddef>
#include <cstdint>

// The rates of the sampling-frequency indexes 0 to 11, shared by ADTS headers and the configuration.
inline constexpr std::uint32_t kAacSamplingRates[12] = {96000, 88200, 64000, 48000, 44100, 32000,
                                                        24000, 22050, 16000, 12000, 11025, 8000};

struct KelAudioSpecificConfig {
    int objectType = 0;
    std::uint32_t samplingRate = 0;
    int channelConfiguration = 0;
    bool sbrSignalled = false;
    std::uint32_t sbrSamplingRate = 0;
};

// 0, -3 when the bits run out, -4 for an object type other than LC or SBR or a reserved rate index.
int KelReadAudioSpecificConfig(const std::uint8_t* data, std::size_t size, KelAudioSpecificConfig& config);
