/*
 * Finds the format and data chunks with its own walk, then fetches samples through a libsndfile
 * source created afresh for each read. Open must succeed first, since the reads depend on the
 * offsets and format it stores. Bytes after the last whole frame are copied straight from memory.
 */
#include "sound/audiofile/KelWavReader.h"

#include "sound/audiofile/KelAudioBytes.h"
#include "sound/audiofile/KelSndFileSource.h"

#include <algorithm>
#include <cstring>

namespace {

// The walk starts at 12, after "RIFF", the size and "WAVE". A match is returned before its size is
// checked against the end, so callers must test the fit themselves.
bool FindChunk(const std::uint8_t* bytes, std::size_t end, const char* id, KelAudioChunk& found)
{
    KelAudioChunkWalk walk(bytes, 12, end, false);
    KelAudioChunk chunk;
    while (walk.Next(chunk)) {
        if (chunk.Is(id)) {
            found = chunk;
            return true;
        }
        if (!walk.Skip()) {
            return false;
        }
    }
    return false;
}

} // namespace

bool KelWavReader::Open(const std::uint8_t* bytes, std::size_t size)
{
    Close();
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        return false;
    }
    // The sum is made in 64 bits because a recorded size near 0xFFFFFFFF would wrap in 32; the
    // result never exceeds the real block.
    const std::size_t end =
        static_cast<std::size_t>(std::min<std::uint64_t>(8ull + KelReadLe32(bytes + 4), size));
    KelAudioChunk fmt;
    if (!FindChunk(bytes, end, "fmt ", fmt) || fmt.size < 16 || !fmt.FitsIn(end)) {
        return false;
    }
    const std::uint8_t* f = bytes + fmt.dataOffset;
    KelPcmFormat format;
    format.formatTag = KelReadLe16(f);
    format.channels = KelReadLe16(f + 2);
    format.samplesPerSecond = KelReadLe32(f + 4);
    format.averageBytesPerSecond = KelReadLe32(f + 8);
    format.blockAlign = KelReadLe16(f + 12);
    format.bitsPerSample = KelReadLe16(f + 14);
    KelAudioChunk data;
    if (format.formatTag != kFormatPcm || !FindChunk(bytes, end, "data", data)) {
        return false;
    }
    // Members are set only after every check, so a failed Open leaves the reader closed.
    m_bytes = bytes;
    m_size = size;
    m_formEnd = end;
    m_format = format;
    m_dataOffset = data.dataOffset;
    m_dataSize = data.size;
    return true;
}

void KelWavReader::Close()
{
    *this = KelWavReader{};
}

bool KelWavReader::OpenData(int sampleBytes, KelSndFileSource& source, std::int64_t& frames) const
{
    const int channels = m_format.channels;
    // The offset is compared first, so the subtraction after it cannot wrap below zero.
    if (!m_bytes || (channels != 1 && channels != 2) || m_dataOffset > m_formEnd ||
        m_dataSize > m_formEnd - m_dataOffset) {
        return false;
    }
    // Rounds down to whole frames: 11 bytes of 16-bit stereo give 2 frames, leaving 3 bytes for
    // the caller.
    frames = m_dataSize / (channels * sampleBytes);
    const auto expected =
        sampleBytes == 2 ? KelSndFileSource::Encoding::Signed16 : KelSndFileSource::Encoding::Unsigned8;
    return source.Open(m_bytes, m_size) && source.GetChannels() == channels && source.GetFrames() >= frames &&
           source.GetEncoding() == expected;
}

bool KelWavReader::ReadSamples16(std::vector<std::int16_t>& samples)
{
    std::int64_t frames = 0;
    KelSndFileSource source;
    if (m_format.bitsPerSample != 16 || !OpenData(2, source, frames)) {
        return false;
    }
    const std::size_t whole = static_cast<std::size_t>(frames) * m_format.channels;
    // For those 11 bytes this makes 6 samples; libsndfile fills 4, and the loop below builds the
    // last two from 3 bytes, with 0 as the missing high byte.
    samples.assign((std::size_t{m_dataSize} + 1) / 2, 0);
    if (!source.ReadFrames16(samples.data(), frames)) {
        return false;
    }
    // A partial last frame is not delivered by libsndfile; its bytes are taken as they are.
    const std::uint8_t* tail = m_bytes + m_dataOffset + whole * 2;
    const std::size_t tailBytes = m_dataSize - whole * 2;
    for (std::size_t i = 0; i < tailBytes; i += 2) {
        const std::uint8_t high = i + 1 < tailBytes ? tail[i + 1] : 0;
        samples[whole + i / 2] = static_cast<std::int16_t>(static_cast<std::uint16_t>(tail[i] | (high << 8)));
    }
    return true;
}

bool KelWavReader::ReadBytes8(std::vector<std::uint8_t>& bytes)
{
    std::int64_t frames = 0;
    KelSndFileSource source;
    if (m_format.bitsPerSample != 8 || !OpenData(1, source, frames)) {
        return false;
    }
    const std::size_t whole = static_cast<std::size_t>(frames) * m_format.channels;
    bytes.assign(m_dataSize, 0);
    if (!source.ReadRaw(bytes.data(), static_cast<std::int64_t>(whole))) {
        return false;
    }
    // With 5 bytes of stereo, libsndfile delivers 4 and the fifth is copied here.
    if (m_dataSize > whole) {
        std::memcpy(bytes.data() + whole, m_bytes + m_dataOffset + whole, m_dataSize - whole);
    }
    return true;
}
