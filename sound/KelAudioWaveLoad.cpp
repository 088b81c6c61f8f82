// An audio item from a WAV or AIFF file: the loader chooses the sample size and converts, the item adds
// the sampling-rate limits of the phone and its three-byte header.

#include "resources/strings/KelMessages.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/audiofile/KelAudioFileLoader.h"

#include <filesystem>

namespace {

constexpr std::uint32_t kMsgNotFound = 25012;
constexpr std::uint32_t kMsgNotSupported = 10;
constexpr std::uint32_t kMsgCannotOpen = 9;
constexpr std::int32_t kLowestRate = 4000;

// Serves only to pick the rate limit; each code other than the two named counts as 8 bits.
int BitsOfFormat(int formatCode)
{
    switch (formatCode) {
    case KelAudioFileLoader::kAdpcm4:
        return 4;
    case KelAudioFileLoader::kPcm16:
        return 16;
    default:
        return 8;
    }
}

bool Refuse(std::uint32_t id)
{
    KelMessageBoxId(id, KelMsgIcon::Error);
    return false;
}

} // namespace

// Divides a fixed bit rate by the sample size and, outside developer mode, by the channels. In the
// extended range 16-bit stereo gets 192000 / 16 / 2 = 6000. In the basic range 8-bit mono gets
// 12000, and 16-bit samples get 0 even in developer mode, which makes LoadFile refuse them.
std::int32_t KelAudioWave::HighestRate(int bits, int channels, bool extendedRange, bool developerMode)
{
    if (bits <= 0 || channels <= 0) {
        return 0;
    }
    if (extendedRange) {
        return developerMode ? 48000 : 192000 / bits / channels;
    }
    if (bits == 16) {
        return 0;
    }
    return developerMode ? 96000 / bits : 96000 / bits / channels;
}

bool KelAudioWave::LoadFile(const std::string& path, bool extendedRange, bool developerMode)
{
    // With an error code, exists answers false instead of throwing, so a path that cannot be
    // checked is reported as not found.
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return Refuse(kMsgNotFound);
    }
    const int sampleSize = KelAudioFileLoader::ChooseSampleSize(path, extendedRange, developerMode);
    if (sampleSize < 0) {
        return Refuse(kMsgNotSupported);
    }
    KelAudioFileLoader loader;
    std::uint8_t reason = 0;
    if (!loader.Load(path, sampleSize, reason)) {
        return Refuse(kMsgCannotOpen);
    }
    const int channels = loader.GetChannelCount();
    const std::int32_t rate = loader.GetSamplingRate();
    const std::int32_t highest =
        HighestRate(BitsOfFormat(loader.GetFormatCode()), channels, extendedRange, developerMode);
    if (highest == 0 || rate < kLowestRate || rate > highest) {
        return Refuse(kMsgNotSupported);
    }
    // Built aside and moved in when complete, so a failed allocation here leaves the item's old
    // sound in place.
    std::vector<std::uint8_t> wave;
    wave.reserve(3 + loader.GetDataSize());
    wave.push_back(HeaderByteOf(loader.GetFormatCode(), channels));
    // High byte first: 8000 is stored as 0x1F, 0x40. HighestRate gives at most 48000 for the
    // sample sizes used here, so the rate fits in two bytes.
    wave.push_back(static_cast<std::uint8_t>(rate >> 8));
    wave.push_back(static_cast<std::uint8_t>(rate));
    wave.insert(wave.end(), loader.GetData(), loader.GetData() + loader.GetDataSize());
    m_wave = std::move(wave);
    m_name = std::filesystem::path(path).filename().string();
    return true;
}
