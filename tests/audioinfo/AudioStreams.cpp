/*
 * Builds small audio files in memory by joining byte strings, so that a test can set one header
 * field and leave the rest valid. The low-level pieces (text, big-endian numbers, boxes,
 * descriptors) are nested from the inside out, because each enclosing size is taken from contents
 * that are already complete. ADTS frames come from a shared helper and are patched afterwards;
 * MP4, MPEG audio and ID3 bytes are laid out here. The builders check no ranges, so field values
 * have to fit their bit widths.
 */
#include "AudioStreams.h"

#include "tests/support/AdtsFrames.h"

#include <algorithm>

// The left side is taken by value and appended to, so neither operand of the caller changes and a
// chain of + reads in file order.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

Bytes Be32Bytes(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

namespace {

Bytes Be16Bytes(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

// Each size byte carries 7 bits, and a set top bit says that another follows: 200 becomes 80 80 81
// 48 in hex.
Bytes Descriptor(std::uint8_t tag, const Bytes& contents)
{
    // Four size bytes, as many writers emit them.
    const auto n = static_cast<std::uint32_t>(contents.size());
    Bytes d = {tag, static_cast<std::uint8_t>(0x80 | ((n >> 21) & 0x7F)),
               static_cast<std::uint8_t>(0x80 | ((n >> 14) & 0x7F)),
               static_cast<std::uint8_t>(0x80 | ((n >> 7) & 0x7F)), static_cast<std::uint8_t>(n & 0x7F)};
    return d + contents;
}

Bytes Track(const char* handler, const Bytes& mdhd, const Bytes& stbl)
{
    // Version and flags are followed by a zero word, the handler type, 12 reserved bytes and an
    // empty, zero-ended name.
    const Bytes hdlr = FullBox("hdlr", Be32Bytes(0) + Text(handler) + Bytes(12, 0) + Bytes{0});
    return Box("trak", Box("mdia", mdhd + hdlr + Box("minf", Box("stbl", stbl))));
}

} // namespace

Bytes Adts(const AdtsFields& f)
{
    Bytes out = MakeAdtsFrames(f.frames, f.frequencyIndex, f.channels, f.frameLength);
    // The profile is the top two bits of the third header byte; the mask keeps the sampling index
    // and the other bits beside it. The step relies on frameLength counting the header too, and it
    // must not be 0 or the loop would not advance.
    for (std::size_t at = 0; at + 2 < out.size(); at += f.frameLength) {
        out[at + 2] = static_cast<std::uint8_t>((out[at + 2] & 0x3F) | (f.profile << 6));
    }
    return out;
}

Bytes Box(const char* type, const Bytes& contents)
{
    // The size counts its own 4 bytes and the 4 of the type, so empty contents give 8.
    return Be32Bytes(static_cast<std::uint32_t>(contents.size() + 8)) + Text(type) + contents;
}

Bytes FullBox(const char* type, const Bytes& contents, std::uint8_t version)
{
    return Box(type, Bytes{version, 0, 0, 0} + contents);
}

Bytes Mp4(const Mp4Fields& f)
{
    const Bytes ftyp = Box("ftyp", Text("M4A ") + Be32Bytes(0) + Text("isomM4A "));
    Bytes mdhd;
    if (f.versionOneHeader) {
        // Version 1 has 64-bit times and a 64-bit duration, whose high word is written as 0 here;
        // version 0 uses 32 bits for each.
        mdhd = FullBox(
            "mdhd",
            Bytes(16, 0) + Be32Bytes(f.timeScale) + Be32Bytes(0) + Be32Bytes(f.duration) + Bytes(4, 0), 1);
    } else {
        mdhd = FullBox("mdhd", Bytes(8, 0) + Be32Bytes(f.timeScale) + Be32Bytes(f.duration) + Bytes(4, 0));
    }
    // The stream type sits above the upstream bit and a reserved bit that is 1: type 5 gives 0x15.
    // Three bytes of buffer size follow, then the maximum and average bit rates, both set to the
    // same value.
    const Bytes decoderConfig =
        Descriptor(4, Bytes{f.objectType, static_cast<std::uint8_t>((f.streamType << 2) | 1), 0, 0x18, 0} +
                          Be32Bytes(f.averageBitRate) + Be32Bytes(f.averageBitRate) +
                          Descriptor(5, f.audioSpecificConfig));
    const Bytes es = Descriptor(3, Bytes{0, 1, 0} + decoderConfig + Descriptor(6, Bytes{2}));
    // The sample rate is 16.16 fixed point, so timeScale has to stay below 65536 to be written
    // whole. The channel count is 2 here whatever audioSpecificConfig says.
    const Bytes mp4a = Box("mp4a", Bytes(6, 0) + Be16Bytes(1) + Bytes(8, 0) + Be16Bytes(2) + Be16Bytes(16) +
                                       Bytes(4, 0) + Be32Bytes(f.timeScale << 16) + FullBox("esds", es));
    const Bytes stsd = FullBox("stsd", Be32Bytes(1) + mp4a);
    Bytes stts = Be32Bytes(static_cast<std::uint32_t>(f.stts.size()));
    for (const auto& [count, delta] : f.stts) {
        stts = stts + Be32Bytes(count) + Be32Bytes(delta);
    }
    const Bytes stsc =
        FullBox("stsc", Be32Bytes(1) + Be32Bytes(1) + Be32Bytes(f.samplesPerChunk) + Be32Bytes(1));
    // A non-zero fixed size replaces the per-sample table; sampleSizes then supplies just the
    // number of samples.
    Bytes stsz = Be32Bytes(f.fixedSampleSize) + Be32Bytes(static_cast<std::uint32_t>(f.sampleSizes.size()));
    if (f.fixedSampleSize == 0) {
        for (std::uint32_t s : f.sampleSizes) {
            stsz = stsz + Be32Bytes(s);
        }
    }
    // Chunk offsets are laid after the moov box; its size does not depend on the offsets' values.
    const std::size_t chunks = (f.sampleSizes.size() + f.samplesPerChunk - 1) / f.samplesPerChunk;
    auto build = [&](std::uint32_t base) {
        Bytes stco = Be32Bytes(static_cast<std::uint32_t>(chunks));
        std::uint32_t at = base;
        for (std::size_t c = 0; c < chunks; ++c) {
            stco = stco + Be32Bytes(at);
            for (std::size_t s = c * f.samplesPerChunk;
                 s < std::min(f.sampleSizes.size(), (c + 1) * f.samplesPerChunk); ++s) {
                at += f.fixedSampleSize ? f.fixedSampleSize : f.sampleSizes[s];
            }
            if (static_cast<int>(c) == f.gapAfterChunk) {
                ++at;
            }
        }
        const Bytes stbl =
            stsd + FullBox("stts", stts) + stsc + FullBox("stsz", stsz) + FullBox("stco", stco);
        Bytes traks;
        // The video track has an empty stsd, so a reader has to go on to the second track to find
        // the audio.
        if (f.videoTrackFirst) {
            traks = Track("vide", mdhd, FullBox("stsd", Be32Bytes(0)));
        }
        traks = traks + Track(f.handler, mdhd, stbl);
        return ftyp + Box("moov", FullBox("mvhd", Bytes(96, 0)) + traks);
    };
    // The first pass measures ftyp and moov; the second starts the offsets behind them and the
    // 8-byte mdat header. mdat itself is a 16-byte stub, whatever the sample tables add up to, so
    // the result suits readers of the tables and not of the samples.
    const Bytes head = build(0);
    return build(static_cast<std::uint32_t>(head.size() + 8)) + Box("mdat", Bytes(16, 0x55));
}

Bytes Mpeg(const MpegFields& f)
{
    // In kbit/s, by MPEG-1 or later, layer field less 1, and index. The index ends at 14, so
    // bitRateIndex may be at most 13 when otherBitRateEvery is used.
    static const int kBitRates[2][3][15] = {
        {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}},
        {{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}}};
    // Row 1 is the reserved version; its zero rates would make the length below divide by zero.
    static const int kRates[4][3] = {
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    Bytes out;
    for (int i = 0; i < f.frames; ++i) {
        // With 2, frames 1, 3, 5 and so on switch. With 1 none does, as a remainder by 1 is 0.
        const int index =
            f.otherBitRateEvery && i % f.otherBitRateEvery == 1 ? f.bitRateIndex + 1 : f.bitRateIndex;
        const int bitRate = kBitRates[f.version == 3 ? 0 : 1][f.layer - 1][index] * 1000;
        const int rate = kRates[f.version][f.rateIndex];
        std::size_t length = 0;
        if (f.layer == 3) {
            length = static_cast<std::size_t>(12 * bitRate / rate) * 4;
        } else if (f.layer == 2 || f.version == 3) {
            length = static_cast<std::size_t>(144 * bitRate / rate);
        } else {
            length = static_cast<std::size_t>(72 * bitRate / rate);
        }
        // The last bit of the second byte means no checksum follows; the defaults give FF FB 90 40
        // in hex.
        const Bytes header = {0xFF, static_cast<std::uint8_t>(0xE0 | (f.version << 3) | (f.layer << 1) | 1),
                              static_cast<std::uint8_t>((index << 4) | (f.rateIndex << 2)),
                              static_cast<std::uint8_t>(f.channelMode << 6)};
        out = out + header;
        // Filler stays below 0x80, so no 0xFF inside a frame can look like the start of a header.
        for (std::size_t k = 4; k < length; ++k) {
            out.push_back(static_cast<std::uint8_t>(k & 0x7F));
        }
    }
    return out;
}

Bytes Id3v2Frame(int version, const char* id, const Bytes& contents, std::uint8_t secondFlags)
{
    const auto n = static_cast<std::uint32_t>(contents.size());
    // Version 2 has three-letter ids, a 3-byte size and no flags, so secondFlags is ignored there.
    if (version == 2) {
        return Text(id) +
               Bytes{static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8),
                     static_cast<std::uint8_t>(n)} +
               contents;
    }
    return Text(id) + Be32Bytes(n) + Bytes{0, secondFlags} + contents;
}

Bytes Id3v2(int version, const Bytes& frames, bool extendedHeader)
{
    Bytes body = frames + Bytes(7, 0); // padding
    if (extendedHeader) {
        // The extended header's size of 6 leaves out its own 4 bytes, so 10 bytes go before the
        // frames.
        body = Be32Bytes(6) + Bytes(6, 0) + body;
    }
    // The tag size leaves out the 10-byte header and holds 7 bits a byte, unlike the plain frame
    // sizes: 200 becomes 00 00 01 48 in hex.
    const auto n = static_cast<std::uint32_t>(body.size());
    const Bytes header = {'I',
                          'D',
                          '3',
                          static_cast<std::uint8_t>(version),
                          0,
                          static_cast<std::uint8_t>(extendedHeader ? 0x40 : 0),
                          static_cast<std::uint8_t>((n >> 21) & 0x7F),
                          static_cast<std::uint8_t>((n >> 14) & 0x7F),
                          static_cast<std::uint8_t>((n >> 7) & 0x7F),
                          static_cast<std::uint8_t>(n & 0x7F)};
    return header + body;
}

Bytes Id3v1(const std::string& title, const std::string& year, std::uint8_t zeroByte, std::uint8_t track,
            std::uint8_t genre)
{
    // Artist, album and comment stay zero. The title has room for 30 bytes and the year for 4; the
    // copies do not shorten longer text, so callers have to keep to that.
    Bytes tag(128, 0);
    std::copy_n("TAG", 3, tag.begin());
    std::copy(title.begin(), title.end(), tag.begin() + 3);
    std::copy(year.begin(), year.end(), tag.begin() + 93);
    tag[125] = zeroByte;
    tag[126] = track;
    tag[127] = genre;
    return tag;
}
