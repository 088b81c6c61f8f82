#pragma once
// Wave items as the content carries them: a header byte (bit 7 stereo; bits 4-6 0x10 unsigned 8-bit,
// 0x20 ADPCM; bits 0-1 1 8-bit, 3 16-bit, else ADPCM), the sampling rate big-endian, then the samples.
// Decoded to 16-bit frames; an item that cannot be read, or whose rate is 0 or above 48000, decodes to
// nothing and plays silent.

#include "platform/emusound/EmuContent.h"

#include <cstdint>
#include <vector>

namespace emusound {

inline constexpr int kMaxWaveRate = 48000;

struct Pcm {
    int rate = 0;
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved
    std::int64_t Frames() const { return channels ? static_cast<std::int64_t>(samples.size()) / channels : 0; }
    bool Empty() const { return samples.empty() || rate <= 0; }
};

// The inverse of the 4-bit encoder of the audio file reader: one state per channel.
class AdpcmDecoder {
public:
    std::int16_t Decode(int code);

private:
    std::int32_t m_predicted = 0;
    std::int32_t m_step = 127;
};

// Mono: two samples per byte, the earlier in the low nibble. Stereo: one frame per byte, left low.
void DecodeAdpcm(Bytes data, int channels, std::vector<std::int16_t>& out);

Pcm DecodeWaveItem(Bytes item);

// Linear resampling of one item to the output rate, as a cursor: Next gives the next output frame.
class Resampler {
public:
    Resampler() = default;
    Resampler(const Pcm* pcm, int outputRate);
    bool AtEnd() const;
    // Left and right of the next frame (mono is both); false past the end.
    bool Next(float& left, float& right);
    // Moves to a source frame.
    void SeekFrame(std::int64_t frame) { m_position = static_cast<std::uint64_t>(frame < 0 ? 0 : frame) << 32; }

private:
    const Pcm* m_pcm = nullptr;
    std::uint64_t m_position = 0;  // 32.32 fixed point in source frames
    std::uint64_t m_step = 0;
};

} // namespace emusound
