#pragma once
// Reads a PCM WAV file held in memory. Our own walk finds the RIFF/WAVE form, the 16 bytes of "fmt " (format
// tag 1 only: an extensible file is refused; the bits per sample as written) and the "data" chunk with
// its recorded size; libsndfile delivers the samples of that chunk. A data chunk shorter than recorded
// is refused by the reads, never read past.

#include <cstddef>
#include <cstdint>
#include <vector>

class KelSndFileSource;

struct KelPcmFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t averageBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

class KelWavReader {
public:
    static constexpr std::uint16_t kFormatPcm = 1;

    // True when the bytes are a PCM WAV file whose "data" chunk was found. The bytes must outlive the
    // reader.
    bool Open(const std::uint8_t* bytes, std::size_t size);
    void Close();

    const KelPcmFormat& GetFormat() const { return m_format; }
    std::uint32_t GetDataSize() const { return m_dataSize; }
    std::size_t GetDataOffset() const { return m_dataOffset; }

    // The whole data chunk as (size + 1) / 2 signed 16-bit samples, an odd last byte padded with zero.
    bool ReadSamples16(std::vector<std::int16_t>& samples);
    // The whole data chunk as its bytes (unsigned 8-bit samples as stored).
    bool ReadBytes8(std::vector<std::uint8_t>& bytes);

private:
    // Opens the source when the data chunk lies inside the form and libsndfile agrees on the channels
    // and the sample encoding and has at least the chunk's whole frames, which it gives.
    bool OpenData(int sampleBytes, KelSndFileSource& source, std::int64_t& frames) const;

    const std::uint8_t* m_bytes = nullptr;
    std::size_t m_size = 0;
    std::size_t m_formEnd = 0;
    KelPcmFormat m_format;
    std::size_t m_dataOffset = 0;
    std::uint32_t m_dataSize = 0;
};
