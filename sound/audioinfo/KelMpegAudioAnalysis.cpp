/*
 * Measures an MPEG audio stream by walking its frame headers, and fills a record with size, rate
 * and length. ReadHeader decodes four bytes into a FrameHeader; CheckFirstFrames uses it to
 * confirm a candidate start by hopping over the frames that follow. KelAnalyseMpegAudio narrows
 * the range to what lies between the ID3 tags, finds the first frame and counts whole frames from
 * there. The record is written only after the last failure return, so an error leaves it
 * untouched.
 */
#include "sound/audioinfo/KelAudioAnalysis.h"

namespace {

constexpr std::size_t kHeaderSize = 4;
// In bit/s. The highest table entry is 448 kbit/s, so only the average of a variable-rate stream
// can go over this limit.
constexpr std::uint64_t kMaxBitRate = 500000;

// The raw two-bit header values; 1 is the reserved version.
enum Version { kMpeg25 = 0, kMpeg2 = 2, kMpeg1 = 3 };
// Raw header values, which run backwards: 3 means layer I.
enum Layer { kLayer3 = 1, kLayer2 = 2, kLayer1 = 3 };

// Kilobits per second by [MPEG-1 layer I, II, III, MPEG-2/2.5 layer I, layers II and III][index].
constexpr std::uint16_t kBitRates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
// Indexed by the raw version bits. The zero row stands for the reserved version, which ReadHeader
// must reject before it divides by the rate.
constexpr std::uint32_t kRates[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

// The version, layer, index and mode fields hold raw header bits. The length is in bytes and
// includes the header.
struct FrameHeader {
    int version = 0;
    int layer = 0;
    int bitRateIndex = 0;
    int rateIndex = 0;
    int channelMode = 0;
    std::uint32_t bitRate = 0; // bit/s
    std::uint32_t rate = 0;
    std::size_t length = 0;
    std::uint32_t samples = 0;
};

// False for no sync or a reserved version, layer, bit-rate index (free format included) or rate index.
bool ReadHeader(const std::uint8_t* p, FrameHeader& h)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) {
        return false;
    }
    h.version = (p[1] >> 3) & 3;
    h.layer = (p[1] >> 1) & 3;
    h.bitRateIndex = p[2] >> 4;
    h.rateIndex = (p[2] >> 2) & 3;
    h.channelMode = p[3] >> 6;
    // This must come before the table lookups: bit-rate index 15 and rate index 3 lie outside the
    // tables, and version 1 would give a zero divisor.
    if (h.version == 1 || h.layer == 0 || h.bitRateIndex == 0 || h.bitRateIndex == 15 || h.rateIndex == 3) {
        return false;
    }
    const bool mpeg1 = h.version == kMpeg1;
    // Raw layer 1 (layer III) gives row 2 for MPEG-1 and row 4 otherwise.
    const int table = mpeg1 ? 3 - h.layer : (h.layer == kLayer1 ? 3 : 4);
    h.bitRate = kBitRates[table][h.bitRateIndex] * 1000u;
    h.rate = kRates[h.version][h.rateIndex];
    const std::uint32_t padding = (p[2] >> 1) & 1;
    if (h.layer == kLayer1) {
        h.length = (12 * h.bitRate / h.rate + padding) * 4;
        h.samples = 384;
    } else if (h.layer == kLayer2 || mpeg1) {
        // Layer II carries 1152 samples a frame in every version.
        h.length = 144 * h.bitRate / h.rate + padding;
        h.samples = 1152;
    } else {
        // Half the samples means half the factor: 64000 bit/s at 22050 Hz gives 208 bytes, or 209
        // with padding.
        h.length = 72 * h.bitRate / h.rate + padding;
        h.samples = 576;
    }
    return h.length >= kHeaderSize;
}

// The bit rate may differ from frame to frame, so it is not compared. Callers check the sampling
// rate themselves.
bool SameStream(const FrameHeader& h, const FrameHeader& first)
{
    return h.version == first.version && h.layer == first.layer;
}

// The frame at `pos` and up to four after it, as far as the data reaches, make one stream.
bool CheckFirstFrames(const std::uint8_t* data, std::size_t end, std::size_t pos, FrameHeader& first)
{
    if (!ReadHeader(data + pos, first)) {
        return false;
    }
    std::size_t next = pos + first.length;
    // Testing next <= end first keeps the unsigned subtraction from wrapping when a frame claims
    // to reach past the data.
    for (int k = 0; k < 4 && next <= end && end - next >= kHeaderSize; ++k) {
        FrameHeader h;
        if (!ReadHeader(data + next, h) || !SameStream(h, first) || h.rateIndex != first.rateIndex) {
            return false;
        }
        next += h.length;
    }
    return true;
}

} // namespace

int KelAnalyseMpegAudio(const std::uint8_t* data, std::size_t size, KelAudioInfoRecord& record)
{
    if (!data) {
        return kAudioInfoWrongArgument;
    }
    const std::size_t end = KelHasId3v1Tag(data, size) ? size - 128 : size;
    const std::size_t tag = KelId3v2TagSize(data, end);
    if (tag > end) {
        return kAudioInfoBroken;
    }
    std::size_t pos = tag;
    FrameHeader first;
    // Each probe overwrites first, and the code below relies on it as the header of the accepted
    // frame.
    if (KelFindFirstFrame(pos, end, kHeaderSize, [&](std::size_t at) {
            return CheckFirstFrames(data, end, at, first) ? 0 : kAudioInfoBroken;
        }) < 0) {
        return kAudioInfoBroken;
    }
    std::uint64_t frames = 0;
    std::uint64_t dataBytes = 0;
    bool variable = false;
    while (end - pos >= kHeaderSize) {
        FrameHeader h;
        if (!ReadHeader(data + pos, h) || !SameStream(h, first)) {
            break;
        }
        // Length and record use a single sampling rate, so a change within the stream fails the
        // whole analysis, whereas other unreadable data just ends the walk.
        if (h.rateIndex != first.rateIndex) {
            return kAudioInfoBroken;
        }
        // A last frame that is cut short is not counted.
        if (h.length > end - pos) {
            break;
        }
        // Comparing indexes is enough, because the same version and layer mean the same table row.
        variable = variable || h.bitRateIndex != first.bitRateIndex;
        ++frames;
        dataBytes += h.length;
        pos += h.length;
    }
    const std::uint64_t samples = frames * first.samples;
    const std::uint64_t seconds = samples / first.rate;
    std::uint64_t bitRate = first.bitRate;
    if (variable) {
        // The average is taken over whole seconds, and a stream of less than one second reports 0.
        bitRate = seconds == 0 ? 0 : dataBytes * 8 / seconds;
    }
    if (bitRate > kMaxBitRate) {
        return kAudioInfoUnsupported;
    }
    record.typeFlag = 0;
    record.skippedBytes = KelToRecordValue(tag);
    record.dataBytes = KelToRecordValue(dataBytes);
    record.samplingRate = static_cast<std::int32_t>(first.rate);
    record.extendedSamplingRate = static_cast<std::int32_t>(first.rate);
    record.bitRate = static_cast<std::int32_t>(bitRate);
    record.channelMode = first.channelMode;
    record.lengthMs = KelToRecordValue(KelLengthMs(samples, first.rate));
    return 0;
}
