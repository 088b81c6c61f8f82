#pragma once
// Turns a WAV or AIFF file into the samples an audio item keeps. ChooseSampleSize decides, before anything
// is converted, which sample size the phone gets (4-bit ADPCM, 8-bit or 16-bit PCM) or refuses the file;
// Load reads and converts it. The file type comes from the name's extension alone. Nothing here shows a
// message: refusals are return values and reason bytes for the caller to report.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class KelAudioFileLoader {
public:
    enum FormatCode : int {
        kAdpcm4 = 0,
        kPcm16 = 1,        // little-endian signed
        kPcm8Unsigned = 2, // WAV 8-bit data unchanged
        kPcm8Signed = 3,   // AIFF 8-bit data, or the high byte of 16-bit samples
    };
    enum Reason : std::uint8_t {
        kReasonNone = 0,
        kReasonNotConvertible = 2,
        kReasonWrongExtension = 3,
        kReasonException = 4,
    };
    enum class FileType { Unknown, Aiff, Wav };

    // ".aif" and ".aiff" are AIFF, ".wav" is WAV, in any case.
    static FileType TypeOfName(const std::string& name);

    // 4, 8 or 16, or -1 when the phone cannot take the file. Developer mode lifts the data-rate limit.
    static int ChooseSampleSize(const std::string& path, bool extendedRange, bool developerMode);
    // The same over a file's bytes; the name gives the type.
    static int ChooseSampleSizeOfBytes(const std::string& name, std::span<const std::uint8_t> bytes,
                                       bool extendedRange, bool developerMode);

    // True when the file was read and converted to `sampleSize` bits; otherwise the reason byte is set
    // and the loader is empty.
    bool Load(const std::string& path, int sampleSize, std::uint8_t& reason);
    bool LoadBytes(const std::string& name, std::span<const std::uint8_t> bytes, int sampleSize,
                   std::uint8_t& reason);

    void Reset();

    int GetFormatCode() const { return m_formatCode; }
    std::int32_t GetSamplingRate() const { return m_samplingRate; }
    int GetChannelCount() const { return m_channels; }
    const std::uint8_t* GetData() const { return m_data.data(); }
    std::size_t GetDataSize() const { return m_data.size(); }
    // The reader's loop record (first value, loop start, loop end); audio items do not keep it.
    const std::uint32_t* GetLoopValues() const { return m_loop; }

private:
    std::uint8_t LoadAiff(std::span<const std::uint8_t> bytes, int sampleSize);
    std::uint8_t LoadWav(std::span<const std::uint8_t> bytes, int sampleSize);

    int m_formatCode = kAdpcm4;
    std::int32_t m_samplingRate = 0;
    int m_channels = 1;
    std::vector<std::uint8_t> m_data;
    std::uint32_t m_loop[3] = {};
};
