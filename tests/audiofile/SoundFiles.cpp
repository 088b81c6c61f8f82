/*
 * Builds sound files in memory for the tests and edits their chunks. libsndfile writes through
 * five callbacks that share one MemoryFile as their user pointer, and the finished bytes are
 * copied out once the handle is closed. The editing functions work on the chunk layout that RIFF
 * and FORM files have in common: a 4-byte id, a 4-byte size, the data, and a pad byte after odd
 * data. Whoever changes a length must also correct the enclosing form size, which the two AIFF
 * functions do themselves.
 */
#include "SoundFiles.h"

#include <sndfile.h>

#include <cstring>
#include <stdexcept>

namespace {

// Stands in for a file on disk. The position is shared by Seek, Read, Write and Tell, as a real
// file offset would be.
struct MemoryFile {
    Bytes bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user)
{
    auto& f = *static_cast<MemoryFile*>(user);
    // Anything other than SEEK_SET and SEEK_CUR counts from the end, so SEEK_END takes a zero or
    // negative offset to stay inside the file.
    const sf_count_t base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? f.position
                                                 : static_cast<sf_count_t>(f.bytes.size());
    f.position = base + offset;
    return f.position;
}

sf_count_t Read(void* out, sf_count_t count, void* user)
{
    auto& f = *static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(f.bytes.size());
    // Returns a short count near the end and 0 at or past it, which is how libsndfile recognises
    // the end of the file.
    const sf_count_t n = f.position >= size ? 0 : std::min(count, size - f.position);
    std::memcpy(out, f.bytes.data() + f.position, static_cast<std::size_t>(n));
    f.position += n;
    return n;
}

sf_count_t Write(const void* in, sf_count_t count, void* user)
{
    auto& f = *static_cast<MemoryFile*>(user);
    const auto end = static_cast<std::size_t>(f.position + count);
    // Grows the buffer only when the write passes its end. Going back to rewrite the header
    // therefore replaces those bytes and keeps the samples behind them.
    if (f.bytes.size() < end) {
        f.bytes.resize(end);
    }
    std::memcpy(f.bytes.data() + f.position, in, static_cast<std::size_t>(count));
    f.position += count;
    return count;
}

sf_count_t Tell(void* user)
{
    return static_cast<MemoryFile*>(user)->position;
}

bool IsAiff(const Bytes& file)
{
    return file.size() >= 4 && std::memcmp(file.data(), "FORM", 4) == 0;
}

// Takes the offset of a chunk header and reads the size behind its id. The byte order comes from
// the first four bytes of the whole file: 00 00 00 12 is 18 in a FORM file, and 12 00 00 00 is 18
// in a RIFF file. All 8 header bytes must lie inside the file.
std::uint32_t ChunkSize(const Bytes& file, std::size_t at)
{
    const std::uint8_t* p = file.data() + at + 4;
    if (IsAiff(file)) {
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    }
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

std::uint32_t FormSize(const Bytes& file)
{
    // The file starts with a header shaped like a chunk's, so the form size can be read as the
    // size of a chunk at offset 0.
    return ChunkSize(file, 0);
}

} // namespace

Bytes WriteSoundFile(int format, int channels, int rate, const std::vector<std::int16_t>& samples)
{
    MemoryFile file;
    // Filled by position, so the order must match the members of SF_VIRTUAL_IO: length, seek,
    // read, write, tell.
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sf) {
        throw std::runtime_error(sf_strerror(nullptr));
    }
    // Counts frames, not samples: 10 stereo samples are 5 frames. An empty vector writes no frames
    // and yields a file with an empty sound chunk.
    sf_writef_short(sf, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    // Closing completes the header with the final sizes, so the bytes must not be taken before
    // this.
    sf_close(sf);
    return file.bytes;
}

std::vector<std::int16_t> Ramp(std::size_t frames, int channels)
{
    std::vector<std::int16_t> s(frames * channels);
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The first channel is positive and the others are negative. The modulus keeps values
        // within 16 bits: index 30 gives 29910, and index 31 wraps from 30907 to 907.
        s[i] = static_cast<std::int16_t>((i % channels == 0 ? 1 : -1) * static_cast<int>((i * 997) % 30000));
    }
    return s;
}

Bytes Wav16(int channels, int rate, std::size_t frames)
{
    return WriteSoundFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, rate, Ramp(frames, channels));
}

Bytes Wav8(int channels, int rate, std::size_t frames)
{
    return WriteSoundFile(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, channels, rate, Ramp(frames, channels));
}

Bytes Aiff16(int channels, int rate, std::size_t frames)
{
    return WriteSoundFile(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, channels, rate, Ramp(frames, channels));
}

Bytes Aiff8(int channels, int rate, std::size_t frames)
{
    return WriteSoundFile(SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, channels, rate, Ramp(frames, channels));
}

std::size_t FindChunk(const Bytes& file, const char* id)
{
    // Skips the id, the size and the form type, 4 bytes each.
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        if (std::memcmp(file.data() + at, id, 4) == 0) {
            return at;
        }
        const std::uint32_t size = ChunkSize(file, at);
        // Chunks start at even offsets, so data of 3 bytes moves on by 8 + 3 + 1 = 12.
        at += 8 + size + (size & 1);
    }
    return std::string::npos;
}

void PutLe16(Bytes& b, std::size_t at, std::uint16_t v)
{
    // at() throws std::out_of_range when the field does not fit; these functions overwrite bytes
    // and do not extend the file.
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

void PutLe32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

void PutBe32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b.at(at + i) = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    }
}

Bytes MakeChunk(const char* id, const Bytes& data, bool bigEndian)
{
    Bytes chunk(id, id + 4);
    // Makes room for the size field, which the Put functions can only overwrite.
    chunk.resize(8);
    const auto size = static_cast<std::uint32_t>(data.size());
    bigEndian ? PutBe32(chunk, 4, size) : PutLe32(chunk, 4, size);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The pad byte is not counted in the size: 3 data bytes give a size of 3 and a chunk of 12
    // bytes.
    if (data.size() % 2 != 0) {
        chunk.push_back(0);
    }
    return chunk;
}

void InsertAiffChunk(Bytes& file, const char* id, const Bytes& data)
{
    const std::size_t comm = FindChunk(file, "COMM");
    // No pad byte is added here, so the COMM size must be even, as the 18 bytes of a plain AIFF
    // are.
    const std::size_t at = comm + 8 + ChunkSize(file, comm);
    const Bytes chunk = MakeChunk(id, data, true);
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
    PutBe32(file, 4, FormSize(file) + static_cast<std::uint32_t>(chunk.size()));
}

void RemoveAiffChunk(Bytes& file, const char* id)
{
    const std::size_t at = FindChunk(file, id);
    const std::uint32_t size = ChunkSize(file, at);
    // Worked out before the erase, because it comes from the header that is about to disappear.
    // The pad byte goes too, or the following chunk would start one byte late.
    const std::size_t length = 8 + size + (size & 1);
    file.erase(file.begin() + static_cast<std::ptrdiff_t>(at),
               file.begin() + static_cast<std::ptrdiff_t>(at + length));
    PutBe32(file, 4, FormSize(file) - static_cast<std::uint32_t>(length));
}
