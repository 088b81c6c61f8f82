#pragma once
// 16-bit stereo PCM WAV files: written as a stream whose sizes are filled in at the end.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace emusound {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::string& path, int rate);
    void Write(const std::int16_t* frames, std::size_t count);
    // Fills in the sizes; false when a write failed.
    bool Close();
    bool IsOpen() const { return m_file != nullptr; }

private:
    std::FILE* m_file = nullptr;
    std::uint64_t m_frames = 0;
    int m_rate = 0;
    bool m_failed = false;
};

bool WriteWav(const std::string& path, int rate, const std::vector<std::int16_t>& frames);

} // namespace emusound
