#pragma once
// A WAV or AIFF file held in memory, opened by libsndfile through its virtual I/O, which delivers the
// frames. Our own header walk decides what the file is; this only reads the samples and reports what
// libsndfile found, so the readers can refuse a file the two views disagree on.

#include <cstddef>
#include <cstdint>
#include <memory>

class KelSndFileSource {
public:
    enum class Encoding { Other, Signed8, Unsigned8, Signed16 };

    KelSndFileSource();
    ~KelSndFileSource();
    KelSndFileSource(const KelSndFileSource&) = delete;
    KelSndFileSource& operator=(const KelSndFileSource&) = delete;

    bool Open(const std::uint8_t* bytes, std::size_t size);
    int GetChannels() const;
    std::int64_t GetFrames() const;
    int GetRate() const;
    Encoding GetEncoding() const;

    // Exactly `frames` interleaved frames from the current position; false when fewer arrive.
    bool ReadFrames16(std::int16_t* out, std::int64_t frames);
    // Up to `frames` interleaved frames: those that arrived, 0 at the end. A compressed stream's frame
    // count is only an estimate, so its reader takes what comes.
    std::int64_t ReadSomeFrames16(std::int16_t* out, std::int64_t frames);
    // Exactly `count` bytes of the sample data as stored; false when fewer arrive.
    bool ReadRaw(std::uint8_t* out, std::int64_t count);

    // Opaque: the bytes, the read position and the libsndfile handle (named by the I/O callbacks).
    struct State;

private:
    std::unique_ptr<State> m_state;
};
