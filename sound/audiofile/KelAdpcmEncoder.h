#pragma once
// The phone's 4-bit ADPCM: one encoder state per channel, reset before each channel. Codes are packed two
// per byte, the earlier sample in the low nibble.

#include <cstddef>
#include <cstdint>

class KelAdpcmEncoder {
public:
    void Reset()
    {
        m_predicted = 0;
        m_step = kInitialStep;
    }
    // The 4-bit code of one sample (sign in bit 3); advances the state.
    int EncodeSample(int sample);
    // Sample i goes to byte i / 2: an even i writes the whole byte, an odd i fills the high nibble.
    void Encode(const std::int16_t* samples, std::uint8_t* output, std::size_t count);

    std::int32_t GetPredicted() const { return m_predicted; }
    std::int32_t GetStep() const { return m_step; }

    static constexpr std::int32_t kInitialStep = 127;

private:
    std::int32_t m_predicted = 0;
    std::int32_t m_step = kInitialStep;
};

// Mono: (frames + 1) / 2 bytes. Stereo: each channel from its own reset state, one frame per byte with
// the left code in the low nibble. Returns the bytes written; the output holds KelAdpcmSize bytes.
std::size_t KelAdpcmEncodeFrames(const std::int16_t* interleaved, std::size_t frames, int channels,
                                 std::uint8_t* output);
std::size_t KelAdpcmSize(std::size_t frames, int channels);
