/*
 * Lets libsndfile read a memory block as if it were a file. Open creates a State and passes its
 * address to libsndfile, which hands it back to the callbacks for length, seek, read and tell. The
 * bytes are not copied, so they must stay valid as long as the source is open. The frame and raw
 * reads advance the same stream, so their order matters.
 */
#include "sound/audiofile/KelSndFileSource.h"

#include <sndfile.h>

#include <cstring>

struct KelSndFileSource::State {
    const std::uint8_t* bytes = nullptr;
    sf_count_t size = 0;
    sf_count_t position = 0;
    SNDFILE* file = nullptr;
    SF_INFO info{};

    // Closing here, in the destructor body, means the fields the callbacks use still exist while
    // libsndfile shuts down.
    ~State()
    {
        if (file) {
            sf_close(file);
        }
    }
};

namespace {

using State = KelSndFileSource::State;

sf_count_t GetLength(void* user)
{
    return static_cast<State*>(user)->size;
}

sf_count_t Seek(sf_count_t offset, int whence, void* user)
{
    State& s = *static_cast<State*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) {
        base = s.position;
    } else if (whence == SEEK_END) {
        base = s.size;
    }
    // A target equal to the size is allowed, as it is the end of the file; anything outside is
    // refused and the position stays unchanged.
    const sf_count_t target = base + offset;
    if (target < 0 || target > s.size) {
        return -1;
    }
    s.position = target;
    return s.position;
}

sf_count_t Read(void* out, sf_count_t count, void* user)
{
    State& s = *static_cast<State*>(user);
    if (count <= 0 || s.position >= s.size) {
        return 0;
    }
    // Shortens the read to what is left: with 10 bytes remaining, a request for 64 copies 10.
    const sf_count_t n = count < s.size - s.position ? count : s.size - s.position;
    std::memcpy(out, s.bytes + s.position, static_cast<std::size_t>(n));
    s.position += n;
    return n;
}

// The table of callbacks has a slot for writing, but the source is opened for reading only.
sf_count_t Write(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t Tell(void* user)
{
    return static_cast<State*>(user)->position;
}

} // namespace

KelSndFileSource::KelSndFileSource() = default;
// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares it.
KelSndFileSource::~KelSndFileSource() = default;

bool KelSndFileSource::Open(const std::uint8_t* bytes, std::size_t size)
{
    // Replacing an earlier State closes its handle. The State lives on the heap, so the address
    // given to libsndfile stays valid.
    m_state = std::make_unique<State>();
    m_state->bytes = bytes;
    m_state->size = static_cast<sf_count_t>(size);
    SF_VIRTUAL_IO io{GetLength, Seek, Read, Write, Tell};
    m_state->file = sf_open_virtual(&io, SFM_READ, &m_state->info, m_state.get());
    if (!m_state->file) {
        m_state.reset();
        return false;
    }
    return true;
}

int KelSndFileSource::GetChannels() const
{
    return m_state ? m_state->info.channels : 0;
}

std::int64_t KelSndFileSource::GetFrames() const
{
    return m_state ? m_state->info.frames : 0;
}

int KelSndFileSource::GetRate() const
{
    return m_state ? m_state->info.samplerate : 0;
}

KelSndFileSource::Encoding KelSndFileSource::GetEncoding() const
{
    if (!m_state) {
        return Encoding::Other;
    }
    // The format word also holds the container type, so the mask isolates the sample encoding.
    switch (m_state->info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
        return Encoding::Signed8;
    case SF_FORMAT_PCM_U8:
        return Encoding::Unsigned8;
    case SF_FORMAT_PCM_16:
        return Encoding::Signed16;
    default:
        return Encoding::Other;
    }
}

bool KelSndFileSource::ReadFrames16(std::int16_t* out, std::int64_t frames)
{
    if (!m_state || frames < 0) {
        return false;
    }
    return frames == 0 || sf_readf_short(m_state->file, out, frames) == frames;
}

std::int64_t KelSndFileSource::ReadSomeFrames16(std::int16_t* out, std::int64_t frames)
{
    if (!m_state || frames <= 0) {
        return 0;
    }
    const sf_count_t read = sf_readf_short(m_state->file, out, frames);
    return read > 0 ? read : 0;
}

bool KelSndFileSource::ReadRaw(std::uint8_t* out, std::int64_t count)
{
    if (!m_state || count < 0) {
        return false;
    }
    return count == 0 || sf_read_raw(m_state->file, out, count) == count;
}
