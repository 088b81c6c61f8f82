/*
 * Measures AAC data and fills an info record with its rate, bit rate and length. KelAnalyseAac
 * tells an MP4 file from a raw ADTS stream by its first bytes, steps over a leading ID3v2 tag in
 * the latter, and applies common limits to either result. For ADTS, a start is accepted once the
 * following frames agree with it, and then headers alone are walked to add up samples and bytes;
 * nothing is decoded.
 */
#include "sound/audioinfo/KelAudioAnalysis.h"

#include "sound/audioinfo/KelAudioInfoBytes.h"
#include "sound/audioinfo/KelAudioSpecificConfig.h"

#include <cstring>

namespace {

constexpr std::size_t kAdtsHeaderSize = 7;
constexpr int kProfileLowComplexity = 1;
constexpr std::uint64_t kMaxRate = 48000;
constexpr std::uint64_t kMaxExtendedRate = 96000;
constexpr std::uint64_t kMaxBitRate = 500000;

struct AdtsHeader {
    int id = 0;
    int layer = 0;
    int profile = 0;
    int frequencyIndex = 0;
    int channels = 0;
    std::size_t frameLength = 0;
    int blocks = 1;
};

// The sync is twelve set bits, so 0xFF 0xF1 matches and 0xFF 0xE3 does not.
bool HasSync(const std::uint8_t* p)
{
    return p[0] == 0xFF && (p[1] & 0xF0) == 0xF0;
}

AdtsHeader ReadHeader(const std::uint8_t* p)
{
    AdtsHeader h;
    h.id = (p[1] >> 3) & 1;
    h.layer = (p[1] >> 1) & 3;
    h.profile = p[2] >> 6;
    h.frequencyIndex = (p[2] >> 2) & 0x0F;
    h.channels = ((p[2] & 1) << 2) | (p[3] >> 6);
    // The 13-bit length is spread over three bytes and includes the header itself: 0x80, 0x2E,
    // 0x7F give 0 + 368 + 3 = 371.
    h.frameLength = (std::size_t{p[3] & 3u} << 11) | (std::size_t{p[4]} << 3) | (p[5] >> 5);
    h.blocks = (p[6] & 3) + 1;
    return h;
}

// A frame that continues the stream begun by `first`: the same ID bit and profile, layer 0.
bool Continues(const AdtsHeader& h, const AdtsHeader& first)
{
    // The minimum length also guarantees that a walk over the frames moves forward.
    return h.id == first.id && h.layer == 0 && h.profile == first.profile && h.frameLength >= kAdtsHeaderSize;
}

// The frame at `pos` and up to four after it agree with each other: 0. A stream that agrees but is not
// LC mono or stereo at a standard rate: -4. Anything else: -3 (the search moves on).
int CheckFirstFrames(const std::uint8_t* data, std::size_t size, std::size_t pos, AdtsHeader& first)
{
    first = ReadHeader(data + pos);
    if (first.layer != 0 || first.frameLength < kAdtsHeaderSize || first.frameLength > size - pos) {
        return kAudioInfoBroken;
    }
    std::size_t next = pos + first.frameLength;
    // More than 6 bytes left means a full 7-byte header can be read. Running out of data early is
    // no error, so a short stream can pass with fewer than four followers.
    for (int k = 0; k < 4 && size - next > 6; ++k) {
        const std::uint8_t* p = data + next;
        const AdtsHeader h = ReadHeader(p);
        if (!HasSync(p) || !Continues(h, first) || h.frequencyIndex != first.frequencyIndex) {
            return kAudioInfoBroken;
        }
        if (h.frameLength > size - next) {
            break;
        }
        next += h.frameLength;
    }
    // Keeping the index at 11 or below also bounds the later lookup in the table of rates.
    if (first.profile != kProfileLowComplexity || first.frequencyIndex > 11 ||
        (first.channels != 1 && first.channels != 2)) {
        return kAudioInfoUnsupported;
    }
    return 0;
}

} // namespace

int KelAnalyseAdts(const std::uint8_t* data, std::size_t size, std::size_t start, KelAudioInfoRecord& record)
{
    if (start > size || size - start < kAdtsHeaderSize) {
        return kAudioInfoBroken;
    }
    std::size_t pos = start;
    AdtsHeader first;
    const int found = KelFindFirstFrame(pos, size, kAdtsHeaderSize, [&](std::size_t at) {
        return HasSync(data + at) ? CheckFirstFrames(data, size, at, first) : kAudioInfoBroken;
    });
    if (found < 0) {
        return found;
    }
    const std::size_t firstFrame = pos;
    std::uint64_t samples = 0;
    std::uint64_t dataBytes = 0;
    while (size - pos > kAdtsHeaderSize) {
        const std::uint8_t* p = data + pos;
        const AdtsHeader h = ReadHeader(p);
        // Whatever does not continue the stream, such as a tag after the last frame, ends the
        // count normally; a change of rate fails the analysis because one rate must convert all
        // samples to time.
        if (!HasSync(p) || !Continues(h, first)) {
            break;
        }
        if (h.frequencyIndex != first.frequencyIndex) {
            return kAudioInfoBroken;
        }
        // A frame cut off by the end of the data is not counted.
        if (h.frameLength > size - pos) {
            break;
        }
        samples += 1024u * static_cast<unsigned>(h.blocks);
        dataBytes += h.frameLength;
        pos += h.frameLength;
    }
    const std::uint64_t rate = kAacSamplingRates[first.frequencyIndex];
    // Whole seconds are used: 100 frames of 1024 samples at 44100 Hz last 2.32 s but count as 2,
    // so 40000 bytes give 160000 bits per second.
    const std::uint64_t seconds = samples / rate;
    // Under one second there is no whole-second count to divide by: the bit rate is 0.
    const std::uint64_t bitRate = seconds == 0 ? 0 : dataBytes * 8 / seconds;
    // Tested while still 64 bits wide, before the value is narrowed for the record.
    if (bitRate > kMaxBitRate) {
        return kAudioInfoUnsupported;
    }
    record.typeFlag = 1;
    record.skippedBytes = KelToRecordValue(firstFrame);
    record.dataBytes = KelToRecordValue(dataBytes);
    record.samplingRate = static_cast<std::int32_t>(rate);
    record.extendedSamplingRate = static_cast<std::int32_t>(rate);
    record.bitRate = static_cast<std::int32_t>(bitRate);
    record.channelMode = first.channels == 1 ? 3 : 0;
    record.lengthMs = KelToRecordValue(KelLengthMs(samples, rate));
    return 0;
}

int KelAnalyseAac(const std::uint8_t* data, std::size_t size, KelAudioInfoRecord& record)
{
    using namespace kel_audioinfo;
    if (!data || size <= 8) {
        return kAudioInfoBroken;
    }
    // Work goes into a local record that takes over only the caller's options, so on failure the
    // caller's record is unchanged.
    KelAudioInfoRecord result;
    result.options = record.options;
    int r = 0;
    // An MP4 file opens with a box whose big-endian size fills bytes 0 to 3 and whose type
    // follows; the size test above makes these 8 bytes readable.
    if (std::memcmp(data + 4, "ftyp", 4) == 0) {
        const std::uint32_t boxSize = Be32(data);
        if (boxSize < 8 || boxSize > size) {
            return kAudioInfoBroken;
        }
        r = KelAnalyseMp4(data, size, boxSize, result);
    } else {
        std::size_t start = 0;
        if (!HasSync(data)) {
            if (std::memcmp(data, "ADIF", 4) == 0) {
                return kAudioInfoUnsupported;
            }
            start = KelId3v2TagSize(data, size);
            if (start > size) {
                return kAudioInfoBroken;
            }
        }
        r = KelAnalyseAdts(data, size, start, result);
    }
    if (r < 0) {
        return r;
    }
    // The casts turn a negative value into a huge one, so it fails the same upper limits.
    if (static_cast<std::uint64_t>(result.samplingRate) > kMaxRate ||
        static_cast<std::uint64_t>(result.extendedSamplingRate) > kMaxExtendedRate ||
        static_cast<std::uint64_t>(result.bitRate) > kMaxBitRate) {
        return kAudioInfoUnsupported;
    }
    record = result;
    return 0;
}
