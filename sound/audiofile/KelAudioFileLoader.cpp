/*
 * Works in two independent steps: the static choosing functions inspect a file and keep nothing,
 * while the loading functions convert it and fill the members behind the getters. Both steps have
 * a path version that reads the file and hands its bytes to the version working on memory. Neither
 * step calls the other, so the caller carries the chosen size into the load. Each load starts from
 * a reset state, and the AIFF or WAV branch stores its results only once its conversion has
 * succeeded.
 */
#include "sound/audiofile/KelAudioFileLoader.h"

#include "sound/audiofile/KelAiffReader.h"
#include "sound/audiofile/KelSampleForms.h"
#include "sound/audiofile/KelWavReader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace {

// The limit applies to the converted data, all channels together: 4-bit mono at 48000 Hz is
// exactly 24000 bytes per second and still passes.
constexpr std::int64_t kMaxBytesPerSecond = 24000;
constexpr std::int64_t kMinRate = 4000;
constexpr std::int64_t kMinLengthMs = 20;

// Only the name's characters are lowered, so the suffix must be given in lower case. The length
// test comes first because stepping back further than the name is long would leave the string.
bool EndsWithNoCase(const std::string& name, const char* suffix)
{
    const std::size_t n = std::char_traits<char>::length(suffix);
    if (name.size() < n) {
        return false;
    }
    return std::equal(name.end() - static_cast<std::ptrdiff_t>(n), name.end(), suffix,
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The whole file; throws when it cannot be opened or read.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path)
{
    // Opening at the end makes tellg give the file size, which is why the position goes back to 0
    // before the read.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        throw std::runtime_error("cannot open " + path);
    }
    const std::streamoff size = file.tellg();
    if (size < 0) {
        throw std::runtime_error("cannot size " + path);
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        throw std::runtime_error("cannot read " + path);
    }
    return bytes;
}

// Depths such as 12 or 24 bits have no form on the phone and end as -1.
bool IsPhoneSize(std::int64_t bits)
{
    return bits == 4 || bits == 8 || bits == 16;
}

} // namespace

KelAudioFileLoader::FileType KelAudioFileLoader::TypeOfName(const std::string& name)
{
    if (EndsWithNoCase(name, ".aif") || EndsWithNoCase(name, ".aiff")) {
        return FileType::Aiff;
    }
    return EndsWithNoCase(name, ".wav") ? FileType::Wav : FileType::Unknown;
}

// The extension is tested first, so a file of another type is never read. A failure to open, size
// or read it becomes -1 here and does not reach the caller as an exception.
int KelAudioFileLoader::ChooseSampleSize(const std::string& path, bool extendedRange, bool developerMode)
{
    if (TypeOfName(path) == FileType::Unknown) {
        return -1;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const std::exception&) {
        return -1;
    }
    return ChooseSampleSizeOfBytes(path, bytes, extendedRange, developerMode);
}

int KelAudioFileLoader::ChooseSampleSizeOfBytes(const std::string& name, std::span<const std::uint8_t> bytes,
                                                bool extendedRange, bool developerMode)
{
    // These zeros double as the failure value: when the WAV reader cannot open the bytes, bits
    // stays 0 and the range check below returns -1.
    std::int64_t bits = 0;
    std::int64_t channels = 0;
    std::int64_t rate = 0;
    std::int64_t frames = 0;
    std::int64_t dataSize = 0;
    const FileType type = TypeOfName(name);
    if (type == FileType::Aiff) {
        KelAiffReader reader;
        reader.Init(bytes.data(), bytes.size(), nullptr);
        const int format = reader.QueryFormat();
        if (format < 0) {
            return -1;
        }
        bits = (format & KelAiffReader::kSixteenBit) ? 16 : 8;
        channels = (format & KelAiffReader::kStereo) ? 2 : 1;
        rate = reader.GetEffectiveRate();
        frames = reader.GetFrameCount();
    } else if (type == FileType::Wav) {
        KelWavReader reader;
        if (reader.Open(bytes.data(), bytes.size())) {
            const KelPcmFormat& format = reader.GetFormat();
            if (format.channels != 1 && format.channels != 2) {
                return -1;
            }
            bits = format.bitsPerSample;
            channels = format.channels;
            rate = format.samplesPerSecond;
            dataSize = reader.GetDataSize();
        }
    } else {
        return -1;
    }
    // This has to come before the length is computed, since bits, channels and rate are all
    // divisors there.
    if (bits < 4 || channels < 1 || rate < kMinRate) {
        return -1;
    }
    // An AIFF file is measured by its frame count, a WAV file by its data bytes. For example, 160
    // bytes of 8-bit mono at 8000 Hz give 160 * 1000 / 8000 = 20 ms, which is still refused; 168
    // bytes give 21 ms and pass.
    const std::int64_t lengthMs =
        type == FileType::Aiff ? frames * 1000 / rate : dataSize * 8 / bits / channels * 1000 / rate;
    if (lengthMs <= kMinLengthMs) {
        return -1;
    }
    // Without the extended range, 16-bit material is planned as 4-bit ADPCM from here on, so the
    // rate limit below is tested against the smaller size.
    if (extendedRange) {
        bits = std::min<std::int64_t>(bits, 16);
    } else if (bits >= 16) {
        bits = 4;
    }
    if (developerMode) {
        return IsPhoneSize(bits) ? static_cast<int>(bits) : -1;
    }
    if (bits * channels * rate / 8 <= kMaxBytesPerSecond) {
        return IsPhoneSize(bits) ? static_cast<int>(bits) : -1;
    }
    // Reached by 16-bit files in the extended range that are too fast as PCM. Mono at 44100 Hz
    // needs 88200 bytes per second as PCM but 22050 as ADPCM, so the answer is 4; stereo at that
    // rate needs 44100 and is refused.
    if (bits == 16 && channels * rate * 4 / 8 <= kMaxBytesPerSecond) {
        return 4;
    }
    return -1;
}

// Swapping out the old samples is not enough for large sounds, so shrink_to_fit also asks for
// their memory to be given back.
void KelAudioFileLoader::Reset()
{
    m_formatCode = kAdpcm4;
    m_samplingRate = 0;
    m_channels = 1;
    m_data.clear();
    m_data.shrink_to_fit();
    std::fill(std::begin(m_loop), std::end(m_loop), 0u);
}

// The reset comes before any check, so a refused file never leaves the previous sound behind.
bool KelAudioFileLoader::Load(const std::string& path, int sampleSize, std::uint8_t& reason)
{
    Reset();
    if (TypeOfName(path) == FileType::Unknown) {
        reason = kReasonWrongExtension;
        return false;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const std::exception&) {
        reason = kReasonException;
        return false;
    }
    return LoadBytes(path, bytes, sampleSize, reason);
}

bool KelAudioFileLoader::LoadBytes(const std::string& name, std::span<const std::uint8_t> bytes,
                                   int sampleSize, std::uint8_t& reason)
{
    Reset();
    const FileType type = TypeOfName(name);
    if (type == FileType::Unknown) {
        reason = kReasonWrongExtension;
        return false;
    }
    // The readers' refusals arrive as reason bytes; exceptions, such as a failed allocation during
    // conversion, are folded into a reason of their own.
    try {
        reason = type == FileType::Aiff ? LoadAiff(bytes, sampleSize) : LoadWav(bytes, sampleSize);
    } catch (const std::exception&) {
        reason = kReasonException;
    }
    if (reason != kReasonNone) {
        Reset();
        return false;
    }
    return true;
}

std::uint8_t KelAudioFileLoader::LoadAiff(std::span<const std::uint8_t> bytes, int sampleSize)
{
    KelAiffReader reader;
    KelAudioLoopPoints loops;
    reader.Init(bytes.data(), bytes.size(), &loops);
    const int format = reader.QueryFormat();
    if (format < 0) {
        return kReasonNotConvertible;
    }
    std::vector<std::uint8_t> out;
    // An 8-bit file is copied whatever sampleSize says. For a 16-bit file a size other than 4, 8
    // or 16 matches no branch, so produced stays -1 and the file is refused.
    std::int64_t produced = -1;
    int code = kPcm8Signed;
    if ((format & KelAiffReader::kSixteenBit) == 0) {
        produced = reader.ConvertCopy8(out);
    } else if (sampleSize == 4) {
        produced = reader.ConvertAdpcm(out);
        code = kAdpcm4;
    } else if (sampleSize == 8) {
        produced = reader.ConvertHighByte(out);
    } else if (sampleSize == 16) {
        produced = reader.ConvertSwap16(out);
        code = kPcm16;
    }
    if (produced <= 0) {
        return kReasonNotConvertible;
    }
    m_formatCode = code;
    m_channels = (format & KelAiffReader::kStereo) ? 2 : 1;
    // This is the rate after the base note is applied, not the one in the file: 22050 Hz with base
    // note 48 is an octave up, 44100.
    m_samplingRate = reader.GetEffectiveRate();
    m_data = std::move(out);
    m_loop[0] = loops.first;
    m_loop[1] = loops.loopStart;
    m_loop[2] = loops.loopEnd;
    return kReasonNone;
}

std::uint8_t KelAudioFileLoader::LoadWav(std::span<const std::uint8_t> bytes, int sampleSize)
{
    KelWavReader reader;
    if (!reader.Open(bytes.data(), bytes.size())) {
        return kReasonNotConvertible;
    }
    const KelPcmFormat& format = reader.GetFormat();
    const int channels = format.channels;
    std::vector<std::uint8_t> out;
    int code = kPcm8Unsigned;
    // 8-bit data ignores sampleSize and keeps its unsigned form, while 16-bit data reduced to 8
    // bits becomes signed, hence the separate codes.
    if (format.bitsPerSample == 8) {
        if (!reader.ReadBytes8(out)) {
            return kReasonNotConvertible;
        }
    } else if (format.bitsPerSample == 16 && (sampleSize == 4 || sampleSize == 8 || sampleSize == 16)) {
        std::vector<std::int16_t> samples;
        if (!reader.ReadSamples16(samples)) {
            return kReasonNotConvertible;
        }
        if (sampleSize == 4) {
            // A stereo chunk that ends inside a frame is completed with a silent right sample.
            if (channels == 2 && samples.size() % 2 != 0) {
                // The ADPCM conversion counts frames as samples / 2, so without this the last left
                // sample would be dropped.
                samples.push_back(0);
            }
            out = KelConvertSamples(samples, channels, KelSampleForm::Adpcm4);
            code = kAdpcm4;
        } else if (sampleSize == 8) {
            out = KelConvertSamples(samples, channels, KelSampleForm::HighByte8);
            code = kPcm8Signed;
        } else {
            out = KelConvertSamples(samples, channels, KelSampleForm::Pcm16LittleEndian);
            // ReadSamples16 rounds an odd chunk up to whole samples: 5 data bytes become 3 samples
            // and 6 output bytes, cut back here to 5.
            out.resize(reader.GetDataSize());
            code = kPcm16;
        }
    } else {
        return kReasonNotConvertible;
    }
    if (out.empty()) {
        return kReasonNotConvertible;
    }
    m_formatCode = code;
    m_channels = channels;
    // The file holds an unsigned 32-bit rate; clamping before the cast keeps a huge value from
    // turning negative.
    m_samplingRate = static_cast<std::int32_t>(
        std::min<std::uint32_t>(format.samplesPerSecond, std::numeric_limits<std::int32_t>::max()));
    m_data = std::move(out);
    return kReasonNone;
}
