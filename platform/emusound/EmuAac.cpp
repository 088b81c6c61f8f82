/*
 * Turns the master audio into one run of 16-bit PCM, choosing the decoder by audioType. ADPCM and
 * MPEG data are handled on short paths of their own. For AAC, the ADTS headers are scanned first
 * for the playing time, then the frames go to FAAD2 one by one; both passes step by
 * AdtsFrameLength and so agree on the frame boundaries. The output is mono or stereo, and samples
 * decoded before a failure are kept.
 */
#include "platform/emusound/EmuAac.h"

#include "sound/audiofile/KelSndFileSource.h"

#include <neaacdec.h>


namespace emusound {

namespace {

// Indexed by the 4-bit rate index of the ADTS header. Index 4 gives 44100; the last three have no
// rate, and their 0 keeps DecodeMasterAudio from dividing by it.
constexpr int kAdtsRates[16] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                16000, 12000, 11025, 8000,  7350,  0,     0,     0};

// The length of the ADTS frame at p, 0 when it is not one or does not fit in `left` bytes.
std::size_t AdtsFrameLength(const std::uint8_t* p, std::size_t left)
{
    // Seven bytes are the shortest ADTS header. The mask tests the sync bits and the two layer
    // bits but ignores the MPEG version and CRC bits, so F0, F1, F8 and F9 all pass as the second
    // byte.
    if (left < 7 || p[0] != 0xFF || (p[1] & 0xF6) != 0xF0) {
        return 0;
    }
    // The length is 13 bits spread over three bytes and counts the header too. With the low bits
    // of p[3] at 0, p[4] = 0x20 and p[5] = 0x5F it is 256 + 2 = 258.
    const std::size_t length = (static_cast<std::size_t>(p[3] & 0x03) << 11) | (p[4] << 3) | (p[5] >> 5);
    return length >= 7 && length <= left ? length : 0;
}

// Closes the FAAD2 handle on every return path; copying is deleted because two owners would close
// it twice.
struct Decoder {
    NeAACDecHandle handle = NeAACDecOpen();
    ~Decoder()
    {
        if (handle) {
            NeAACDecClose(handle);
        }
    }
    Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

// MPEG audio through libsndfile, which reads it from memory; more than two channels keep the first two.
MasterPcm DecodeMpeg(const MasterAudio& master)
{
    MasterPcm out;
    KelSndFileSource source;
    if (!source.Open(master.data.data(), master.data.size()) || source.GetChannels() <= 0 ||
        source.GetRate() <= 0 || source.GetRate() > kMaxWaveRate) {
        out.failed = true;
        return out;
    }
    const int channels = source.GetChannels();
    out.pcm.rate = source.GetRate();
    out.pcm.channels = channels >= 2 ? 2 : 1;
    constexpr std::int64_t kBlockFrames = 4096;
    // Sized for all source channels, since the reader delivers whole interleaved frames before the
    // extra channels are dropped.
    std::vector<std::int16_t> block(static_cast<std::size_t>(kBlockFrames * channels));
    for (;;) {
        const std::int64_t frames = source.ReadSomeFrames16(block.data(), kBlockFrames);
        if (frames <= 0) {
            break;
        }
        for (std::int64_t f = 0; f < frames; ++f) {
            const std::int16_t* frame = block.data() + f * channels;
            out.pcm.samples.push_back(frame[0]);
            if (out.pcm.channels == 2) {
                out.pcm.samples.push_back(frame[1]);
            }
        }
    }
    out.playMs = out.pcm.Frames() * 1000 / out.pcm.rate;
    out.failed = out.pcm.samples.empty();
    return out;
}

} // namespace

AdtsScan ScanAdts(Bytes data)
{
    AdtsScan scan;
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t length = AdtsFrameLength(data.data() + at, data.size() - at);
        if (length == 0) {
            break;
        }
        if (scan.frames == 0) {
            scan.rate = kAdtsRates[(data[at + 2] >> 2) & 0x0F];
        }
        ++scan.frames;
        at += length;
    }
    return scan;
}

MasterPcm DecodeMasterAudio(const MasterAudio& master)
{
    MasterPcm out;
    if (master.audioType == 0) {
        out.pcm.channels = master.channelMode == 128 ? 2 : 1;
        // A rate out of range becomes 0, which skips the decoding and leaves both the samples and
        // playMs empty.
        out.pcm.rate = master.samplingRate > 0 && master.samplingRate <= kMaxWaveRate ? master.samplingRate : 0;
        if (out.pcm.rate > 0) {
            DecodeAdpcm(master.data, out.pcm.channels, out.pcm.samples);
            out.playMs = out.pcm.Frames() * 1000 / out.pcm.rate;
        }
        return out;
    }
    if (master.audioType == 1) {
        return DecodeMpeg(master);
    }
    if (master.audioType != 2) {
        return out;
    }
    const AdtsScan scan = ScanAdts(master.data);
    if (scan.rate > 0) {
        // Taken from the headers, so the length holds even when decoding stops early: 441 frames
        // at 44100 Hz give 10240 ms.
        out.playMs = scan.frames * 1024 * 1000 / scan.rate;
    }
    Decoder decoder;
    if (!decoder.handle || scan.frames == 0) {
        out.failed = scan.frames == 0;
        return out;
    }
    NeAACDecConfigurationPtr config = NeAACDecGetCurrentConfiguration(decoder.handle);
    // The cast of the decoder's output to 16-bit samples below depends on this format.
    config->outputFormat = FAAD_FMT_16BIT;
    config->downMatrix = 1;
    NeAACDecSetConfiguration(decoder.handle, config);
    // FAAD2 takes mutable pointers but does not write through them.
    auto* bytes = const_cast<std::uint8_t*>(master.data.data());
    unsigned long rate = 0;
    unsigned char channels = 0;
    const std::size_t first = AdtsFrameLength(bytes, master.data.size());
    if (NeAACDecInit(decoder.handle, bytes, first, &rate, &channels) < 0 || rate == 0) {
        out.failed = true;
        return out;
    }
    // The decoder's own output rate is used, as it can differ from the one in the header.
    out.pcm.rate = static_cast<int>(rate);
    out.pcm.channels = channels >= 2 ? 2 : 1;
    std::size_t at = 0;
    while (at < master.data.size()) {
        const std::size_t length = AdtsFrameLength(bytes + at, master.data.size() - at);
        if (length == 0) {
            break;
        }
        NeAACDecFrameInfo info{};
        auto* samples = static_cast<const std::int16_t*>(NeAACDecDecode(decoder.handle, &info, bytes + at, length));
        if (info.error != 0 || info.bytesconsumed == 0) {
            out.failed = true;
            break;
        }
        if (samples && info.samples > 0 && info.channels > 0) {
            const std::size_t frames = info.samples / info.channels;
            for (std::size_t f = 0; f < frames; ++f) {
                out.pcm.samples.push_back(samples[f * info.channels]);
                if (out.pcm.channels == 2) {
                    // A mono frame inside a stereo stream fills both sides with its one sample,
                    // which keeps the interleaving intact.
                    out.pcm.samples.push_back(samples[f * info.channels + (info.channels > 1 ? 1 : 0)]);
                }
            }
        }
        at += length;
    }
    return out;
}

} // namespace emusound
