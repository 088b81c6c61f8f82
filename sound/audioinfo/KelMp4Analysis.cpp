/*
 * Fills the record for the first sound track of an MP4 file. KelAnalyseMp4 descends box by box
 * from "moov", each Box bounding the search for the next, so a child cannot reach past its parent.
 * It takes the time scale and duration, then the decoder settings, and then checks the sample
 * tables: durations must add up and chunks must follow each other without gaps. The helpers pass
 * failures up as negative codes, and the record is written only after the checks have passed.
 */
#include "sound/audioinfo/KelAudioAnalysis.h"

#include "sound/audioinfo/KelAudioInfoBytes.h"
#include "sound/audioinfo/KelAudioSpecificConfig.h"

#include <vector>

using namespace kel_audioinfo;

namespace {

// This is 2147483, so the whole seconds times 1000 still fit a record field.
constexpr std::uint64_t kMaxLengthSeconds = 0x7FFFFFFF / 1000;

// A box's contents: [payload, end).
struct Box {
    std::size_t payload = 0;
    std::size_t end = 0;
    std::size_t Size() const { return end - payload; }
};

// The first child of `type` in [begin, end): 1 found, 0 not there, -3 for a size below 8 or past the parent.
// Fewer than 8 bytes at the end of a parent are padding.
int FindBox(const std::uint8_t* data, std::size_t begin, std::size_t end, std::uint32_t type, Box& found)
{
    std::size_t pos = begin;
    while (pos < end && end - pos >= 8) {
        const std::uint32_t size = Be32(data + pos);
        // Sizes 0 and 1, which MP4 gives special meanings, are refused here too. A size of at
        // least 8 keeps the loop moving, and the second test keeps `pos` from passing `end`.
        if (size < 8 || size > end - pos) {
            return kAudioInfoBroken;
        }
        if (Be32(data + pos + 4) == type) {
            found = {pos + 8, pos + size};
            return 1;
        }
        pos += size;
    }
    return 0;
}

// A child box that must be there: 0, or -3 when it is missing or broken.
int NeedBox(const std::uint8_t* data, const Box& parent, std::uint32_t type, Box& found, std::size_t skip = 0)
{
    if (parent.Size() < skip) {
        return kAudioInfoBroken;
    }
    const int r = FindBox(data, parent.payload + skip, parent.end, type, found);
    return r == 1 ? 0 : kAudioInfoBroken;
}

// An MPEG-4 descriptor: a tag byte, a size in up to four 7-bit groups, then the contents.
int ReadDescriptor(const std::uint8_t* data, std::size_t pos, std::size_t end, int tag, Box& found)
{
    if (pos >= end || data[pos] != tag) {
        return kAudioInfoBroken;
    }
    ++pos;
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos >= end) {
            return kAudioInfoBroken;
        }
        const std::uint8_t b = data[pos++];
        // Each byte adds 7 bits and a clear top bit marks the last one: 81 00 gives 128. Four
        // groups hold at most 28 bits, so the shift cannot overflow.
        size = (size << 7) | (b & 0x7Fu);
        if ((b & 0x80) == 0) {
            break;
        }
    }
    if (size > end - pos) {
        return kAudioInfoBroken;
    }
    found = {pos, pos + size};
    return 0;
}

struct Decoder {
    std::uint32_t averageBitRate = 0;
    KelAudioSpecificConfig config;
};

// "esds": version and flags, the ES descriptor (tag 3), its decoder configuration (tag 4) and the
// decoder-specific information (tag 5) that holds the AudioSpecificConfig.
int ReadEsds(const std::uint8_t* data, const Box& esds, Decoder& decoder)
{
    if (esds.Size() < 4) {
        return kAudioInfoBroken;
    }
    Box es;
    if (ReadDescriptor(data, esds.payload + 4, esds.end, 3, es) < 0 || es.Size() < 3) {
        return kAudioInfoBroken;
    }
    const std::uint8_t flags = data[es.payload + 2];
    std::size_t pos = es.payload + 3;
    if (flags & 0x80) {
        pos += 2; // the stream it depends on
    }
    if (flags & 0x40) {
        // This optional field has a length byte to read, so it needs its own check; the other two
        // only move `pos`, which is tested once below.
        if (pos >= es.end) {
            return kAudioInfoBroken;
        }
        pos += 1 + data[pos]; // URL
    }
    if (flags & 0x20) {
        pos += 2; // OCR stream
    }
    if (pos > es.end) {
        return kAudioInfoBroken;
    }
    Box config;
    // The fixed part is 13 bytes: object type, stream type with flags, 3 of buffer size, 4 of
    // maximum and 4 of average bit rate, which puts the average at 9.
    if (ReadDescriptor(data, pos, es.end, 4, config) < 0 || config.Size() < 13) {
        return kAudioInfoBroken;
    }
    const std::uint8_t objectType = data[config.payload];
    const int streamType = data[config.payload + 1] >> 2;
    if (objectType != 0x40 || streamType != 5) {
        return kAudioInfoUnsupported;
    }
    decoder.averageBitRate = Be32(data + config.payload + 9);
    Box specific;
    if (ReadDescriptor(data, config.payload + 13, config.end, 5, specific) < 0) {
        return kAudioInfoBroken;
    }
    return KelReadAudioSpecificConfig(data + specific.payload, specific.Size(), decoder.config);
}

// A full box's table: version and flags, an entry count, then entries of `entrySize` that must fit.
int ReadTable(const std::uint8_t* data, const Box& box, std::size_t header, std::size_t entrySize,
              std::uint32_t& count, const std::uint8_t*& entries)
{
    if (box.Size() < header) {
        return kAudioInfoBroken;
    }
    // The count is the last word of the header, which fits both the 8-byte headers and the 12-byte
    // one of "stsz".
    count = Be32(data + box.payload + header - 4);
    // Dividing avoids an overflow in `count * entrySize`: with 20 bytes, a header of 8 and 4-byte
    // entries, a count above 3 is refused.
    if (entrySize != 0 && count > (box.Size() - header) / entrySize) {
        return kAudioInfoBroken;
    }
    entries = data + box.payload + header;
    return 0;
}

// The time-to-sample durations add up to the media duration.
int CheckDurations(const std::uint8_t* data, const Box& stts, std::uint64_t duration)
{
    std::uint32_t count = 0;
    const std::uint8_t* e = nullptr;
    if (ReadTable(data, stts, 8, 8, count, e) < 0) {
        return kAudioInfoBroken;
    }
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < count; ++i, e += 8) {
        // An entry is a number of samples and the duration of each: 100 and 1024 add 102400 units.
        total += std::uint64_t{Be32(e)} * Be32(e + 4);
        if (total > duration) {
            return kAudioInfoBroken;
        }
    }
    return total == duration ? 0 : kAudioInfoBroken;
}

// Chunk after chunk, each starts where the previous one's samples end; gives the bytes of all samples.
int WalkChunks(const std::uint8_t* data, const Box& stbl, std::uint64_t& dataBytes)
{
    Box stsc;
    Box stsz;
    Box stco;
    if (NeedBox(data, stbl, FourCc("stsc"), stsc) < 0 || NeedBox(data, stbl, FourCc("stsz"), stsz) < 0 ||
        NeedBox(data, stbl, FourCc("stco"), stco) < 0) {
        return kAudioInfoBroken;
    }
    std::uint32_t runs = 0;
    std::uint32_t chunks = 0;
    const std::uint8_t* run = nullptr;
    const std::uint8_t* offsets = nullptr;
    if (ReadTable(data, stsc, 8, 12, runs, run) < 0 || ReadTable(data, stco, 8, 4, chunks, offsets) < 0 ||
        stsz.Size() < 12) {
        return kAudioInfoBroken;
    }
    const std::uint32_t fixedSize = Be32(data + stsz.payload + 4);
    std::uint32_t sampleCount = 0;
    const std::uint8_t* sizes = nullptr;
    // With a fixed size the box stores no list of sizes, so an entry size of 0 turns off the test
    // of the count against the box.
    if (ReadTable(data, stsz, 12, fixedSize == 0 ? 4 : 0, sampleCount, sizes) < 0) {
        return kAudioInfoBroken;
    }
    dataBytes = 0;
    if (fixedSize != 0) {
        dataBytes = std::uint64_t{fixedSize} * sampleCount;
    } else {
        for (std::uint32_t i = 0; i < sampleCount; ++i) {
            dataBytes += Be32(sizes + 4 * i);
        }
    }
    if (chunks == 0) {
        return 0;
    }
    // A run tells from which chunk on its sample count holds, so the first must start at chunk 1
    // or that chunk would have no count.
    if (runs == 0 || Be32(run) != 1) {
        return kAudioInfoBroken;
    }
    std::uint32_t runIndex = 0;
    std::uint64_t sample = 0;
    std::uint64_t previousEnd = 0;
    for (std::uint32_t chunk = 1; chunk <= chunks; ++chunk) {
        // With runs (1, 3) and (4, 2) and five chunks, chunks 1 to 3 hold three samples each, 4
        // and 5 hold two. The index moves on once the next run has begun.
        while (runIndex + 1 < runs && Be32(run + 12 * (runIndex + 1)) <= chunk) {
            ++runIndex;
        }
        const std::uint32_t perChunk = Be32(run + 12 * runIndex + 4);
        // `sample` never exceeds `sampleCount`, so the subtraction cannot wrap, and the reads of
        // `sizes` below stay inside the list.
        if (perChunk > sampleCount - sample) {
            return kAudioInfoBroken;
        }
        std::uint64_t chunkBytes = 0;
        if (fixedSize != 0) {
            chunkBytes = std::uint64_t{fixedSize} * perChunk;
        } else {
            for (std::uint32_t i = 0; i < perChunk; ++i) {
                chunkBytes += Be32(sizes + 4 * (sample + i));
            }
        }
        const std::uint32_t offset = Be32(offsets + 4 * (chunk - 1));
        // A chunk at 1000 with three samples of 200 bytes needs the next one at 1600; the first
        // chunk has nothing to be compared with.
        if (chunk > 1 && offset != previousEnd) {
            return kAudioInfoSamplesScattered;
        }
        previousEnd = offset + chunkBytes;
        sample += perChunk;
    }
    return 0;
}

// The "trak" of the first sound track: its "mdia". 0, or -3 when there is none.
int FindSoundMedia(const std::uint8_t* data, const Box& moov, Box& mdia)
{
    std::size_t pos = moov.payload;
    for (;;) {
        Box trak;
        const int r = FindBox(data, pos, moov.end, FourCc("trak"), trak);
        if (r <= 0) {
            return kAudioInfoBroken;
        }
        // Moved on before the checks, so a track without usable media or with another handler is
        // passed over and not found again.
        pos = trak.end;
        Box hdlr;
        if (FindBox(data, trak.payload, trak.end, FourCc("mdia"), mdia) == 1 &&
            FindBox(data, mdia.payload, mdia.end, FourCc("hdlr"), hdlr) == 1 && hdlr.Size() >= 12 &&
            Be32(data + hdlr.payload + 8) == FourCc("soun")) {
            return 0;
        }
    }
}

} // namespace

int KelAnalyseMp4(const std::uint8_t* data, std::size_t size, std::size_t start, KelAudioInfoRecord& record)
{
    Box moov;
    if (start > size || FindBox(data, start, size, FourCc("moov"), moov) != 1) {
        return kAudioInfoBroken;
    }
    Box mdia;
    Box mdhd;
    if (FindSoundMedia(data, moov, mdia) < 0 || NeedBox(data, mdia, FourCc("mdhd"), mdhd) < 0 ||
        mdhd.Size() < 20) {
        return kAudioInfoBroken;
    }
    const std::uint8_t* h = data + mdhd.payload;
    // In version 0, version and flags and two 4-byte times come first, which puts the time scale
    // at 12 and the duration at 16. Version 1 widens the times and the duration to 8 bytes and
    // moves these two to 20 and 24.
    std::uint64_t timeScale = Be32(h + 12);
    std::uint64_t duration = Be32(h + 16);
    if (h[0] == 1) { // 64-bit times
        if (mdhd.Size() < 32) {
            return kAudioInfoBroken;
        }
        timeScale = Be32(h + 20);
        duration = Be64(h + 24);
    }
    // Must come before the divisions by the time scale, here and in KelLengthMs.
    if (timeScale == 0) {
        return kAudioInfoBroken;
    }
    if (duration / timeScale > kMaxLengthSeconds) {
        return kAudioInfoUnsupported;
    }
    Box minf;
    Box stbl;
    Box stsd;
    Box mp4a;
    Box esds;
    if (NeedBox(data, mdia, FourCc("minf"), minf) < 0 || NeedBox(data, minf, FourCc("stbl"), stbl) < 0 ||
        NeedBox(data, stbl, FourCc("stsd"), stsd) < 0 || stsd.Size() < 8 ||
        Be32(data + stsd.payload + 4) == 0) {
        return kAudioInfoBroken;
    }
    const int entry = FindBox(data, stsd.payload + 8, stsd.end, FourCc("mp4a"), mp4a);
    if (entry < 0) {
        return entry;
    }
    if (entry == 0) {
        return kAudioInfoUnsupported; // a sound track of another coding
    }
    // The 28 bytes skipped are the sample entry's fixed fields, which stand before its child
    // boxes.
    if (NeedBox(data, mp4a, FourCc("esds"), esds, 28) < 0) {
        return kAudioInfoBroken;
    }
    Decoder decoder;
    if (const int r = ReadEsds(data, esds, decoder); r < 0) {
        return r;
    }
    const KelAudioSpecificConfig& config = decoder.config;
    if (config.channelConfiguration != 1 && config.channelConfiguration != 2) {
        return kAudioInfoUnsupported;
    }
    // The time scale is stored below as the extended rate, so a signalled output rate must agree
    // with it: a 24000 Hz core with 48000 Hz output needs a time scale of 48000.
    if (config.sbrSignalled && config.sbrSamplingRate != timeScale) {
        return kAudioInfoBroken;
    }
    Box stts;
    if (NeedBox(data, stbl, FourCc("stts"), stts) < 0 || CheckDurations(data, stts, duration) < 0) {
        return kAudioInfoBroken;
    }
    std::uint64_t dataBytes = 0;
    if (const int r = WalkChunks(data, stbl, dataBytes); r < 0) {
        return r;
    }
    // WalkChunks sums in 64 bits, and the cast to the record's 32-bit field relies on this test.
    if (dataBytes > 0x7FFFFFFFu) {
        return kAudioInfoBroken;
    }
    record.typeFlag = 1;
    record.skippedBytes = 0;
    record.dataBytes = static_cast<std::int32_t>(dataBytes);
    record.samplingRate = KelToRecordValue(config.samplingRate);
    record.extendedSamplingRate = KelToRecordValue(timeScale);
    record.bitRate = KelToRecordValue(decoder.averageBitRate);
    record.channelMode = config.channelConfiguration == 1 ? 3 : 0;
    // A duration of 1000000 at 44100 is 22 s and 29800 units; the rest is rounded up to 676 ms,
    // giving 22676.
    record.lengthMs = KelToRecordValue(KelLengthMs(duration, timeScale));
    return 0;
}
