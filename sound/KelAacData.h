#pragma once
// A piece of AAC-family audio registered in the document: its file bytes and the values the content file
// carries about it (channel mode, bit rate, sampling frequency, play time), found by analysing the bytes.
// The analysis walks the ADTS frames: every frame must sit whole in the bytes, carry the sync word and
// agree with the first frame on sampling frequency and channels.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class KelArchive;

class KelAacData {
public:
    enum AudioType : std::uint8_t { kAdpcm = 0, kMp3 = 1, kAac = 2 };
    enum ChannelMode : std::uint8_t { kMono = 0, kStereo = 128 };

    KelAacData() = default;
    virtual ~KelAacData() = default;

    // Keeps a copy of the bytes and analyses them; false (nothing changed) when they are not AAC audio
    // this program can carry.
    bool LoadFromMemory(std::span<const std::uint8_t> bytes);

    const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }
    bool HasBytes() const { return !m_bytes.empty(); }
    std::uint32_t GetPlayTime() const { return m_playTime; }
    std::uint8_t GetAudioType() const { return m_audioType; }
    std::uint8_t GetChannelMode() const { return m_channelMode; }
    std::uint32_t GetBitRate() const { return m_bitRate; }
    std::uint16_t GetSamplingFrequency() const { return m_samplingFrequency; }
    std::uint32_t GetFileOffset() const { return m_fileOffset; }
    void SetFileOffset(std::uint32_t offset) { m_fileOffset = offset; }
    std::int32_t GetGain() const { return m_gain; }
    void SetGain(std::int32_t gain) { m_gain = gain; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The value the content importer stores with the data; kept and saved.
    std::uint32_t GetStoredValue() const { return m_storedValue; }
    void SetStoredValue(std::uint32_t value) { m_storedValue = value; }

    // The "AACD" record. Bytes that do not analyse, or no bytes, end the load (KelUserException, no
    // message); a failed read leaves the data and the name empty.
    virtual bool Write(KelArchive& archive) const;
    virtual bool Read(KelArchive& archive);
    virtual std::uint32_t GetArchiveSize() const;

private:
    std::vector<std::uint8_t> m_bytes;
    std::string m_name;
    std::uint32_t m_playTime = 0;
    std::uint8_t m_audioType = kAac;
    std::uint8_t m_channelMode = kMono;
    std::uint32_t m_bitRate = 0;
    std::uint16_t m_samplingFrequency = 0;
    std::uint32_t m_fileOffset = 0;
    std::int32_t m_gain = 0;
    std::uint32_t m_storedValue = 0;
};
