/*
 * Decodes an AudioSpecificConfig bit by bit, most significant bit first.
 * KelReadAudioSpecificConfig takes the fields in their stored order from one BitReader, whose
 * position the helpers share, so no read can be moved or left out. Running out of bits is
 * remembered by the reader and turned into an error by its caller.
 */
#include "sound/audioinfo/KelAudioSpecificConfig.h"

#include "sound/audioinfo/KelAudioInfoLib.h"

namespace {

constexpr int kObjectLowComplexity = 2;
constexpr int kObjectSbr = 5;
constexpr std::uint32_t kSyncExtension = 0x2B7;

class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_bits(size * 8) {}

    std::uint32_t Read(int count)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < count; ++i) {
            if (m_position >= m_bits) {
                // Stays set, and later reads give 0 as well because the position no longer moves,
                // so callers may read on and test once.
                m_overrun = true;
                return 0;
            }
            v = (v << 1) | ((m_data[m_position / 8] >> (7 - m_position % 8)) & 1u);
            ++m_position;
        }
        return v;
    }
    std::size_t Left() const { return m_bits - m_position; }
    bool Overrun() const { return m_overrun; }

private:
    const std::uint8_t* m_data;
    std::size_t m_bits;
    std::size_t m_position = 0;
    bool m_overrun = false;
};

int ReadObjectType(BitReader& bits)
{
    const int type = static_cast<int>(bits.Read(5));
    // 31 is an escape to a longer form: 31 followed by the 6-bit value 4 gives type 36.
    return type == 31 ? 32 + static_cast<int>(bits.Read(6)) : type;
}

// Index 15 is an explicit 24-bit rate; 12 to 14 are not supported.
int ReadRate(BitReader& bits, std::uint32_t& rate)
{
    const std::uint32_t index = bits.Read(4);
    if (index == 15) {
        rate = bits.Read(24);
    } else if (index < 12) {
        rate = kAacSamplingRates[index];
    } else {
        return kAudioInfoUnsupported;
    }
    return 0;
}

} // namespace

int KelReadAudioSpecificConfig(const std::uint8_t* data, std::size_t size, KelAudioSpecificConfig& config)
{
    // For the bytes 0x12 0x10 the fields are 00010, 0100, 0010 and three zero flags: type 2, index
    // 4 for 44100 Hz, two channels, and no bits left for an extension.
    BitReader bits(data, size);
    config = KelAudioSpecificConfig{};
    config.objectType = ReadObjectType(bits);
    // Tested before the type, since a truncated field reads as 0 and would be answered with -4
    // instead of -3.
    if (bits.Overrun()) {
        return kAudioInfoBroken;
    }
    if (config.objectType != kObjectLowComplexity && config.objectType != kObjectSbr) {
        return kAudioInfoUnsupported;
    }
    if (ReadRate(bits, config.samplingRate) < 0) {
        return kAudioInfoUnsupported;
    }
    config.channelConfiguration = static_cast<int>(bits.Read(4));
    if (config.objectType == kObjectSbr) {
        config.sbrSignalled = true;
        if (ReadRate(bits, config.sbrSamplingRate) < 0) {
            return kAudioInfoUnsupported;
        }
        ReadObjectType(bits); // the core coder's type
    } else {
        bits.Read(1); // frame length flag
        if (bits.Read(1) != 0) {
            bits.Read(14); // core coder delay
        }
        bits.Read(1); // extension flag
        // Eleven sync bits and five type bits make the 16 that must be left; a shorter rest is
        // ignored and is not an error.
        if (!bits.Overrun() && bits.Left() >= 16 && bits.Read(11) == kSyncExtension &&
            ReadObjectType(bits) == kObjectSbr && bits.Read(1) != 0) {
            config.sbrSignalled = true;
            if (ReadRate(bits, config.sbrSamplingRate) < 0) {
                return kAudioInfoUnsupported;
            }
        }
    }
    return bits.Overrun() ? kAudioInfoBroken : 0;
}
