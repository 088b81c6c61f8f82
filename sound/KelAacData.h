#pragma once
// A piece of AAC-family audio registered in the document (the master audio): the file's bytes as they
// are, its name and the values the audio information library reports about them (play length, channel
// byte, bit rate, sampling rate), with what the content builder and importer keep here.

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

    // True when the library accepts the bytes as AAC; they are then the data and the values are theirs.
    // On false nothing changes.
    bool Analyse(std::span<const std::uint8_t> bytes);
    // Empties the data, then keeps the bytes when they analyse (the content importer).
    bool SetData(std::span<const std::uint8_t> bytes);
    // Reads and analyses a file (the AAC import): 25012 when it cannot be opened, 25028 without memory,
    // 25014 when it cannot be read whole or does not analyse (the data is then empty).
    bool LoadFile(const std::string& path);

    const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }
    bool HasBytes() const { return !m_bytes.empty(); }
    std::uint32_t GetPlayLength() const { return m_playLength; }
    std::uint32_t GetAudioType() const { return m_audioType; }
    // 0 mono, 128 stereo.
    std::uint32_t GetChannelMode() const { return m_channelMode; }
    std::uint32_t GetBitRate() const { return m_bitRate; }
    std::uint32_t GetSamplingRate() const { return m_samplingRate; }
    // Where the AAC bytes start in the last built content file.
    std::uint32_t GetFileOffset() const { return m_fileOffset; }
    void SetFileOffset(std::uint32_t offset) { m_fileOffset = offset; }
    std::int32_t GetGain() const { return m_gain; }
    void SetGain(std::int32_t gain) { m_gain = gain; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The value the content importer stores with the data; kept and saved.
    std::uint32_t GetStoredValue() const { return m_storedValue; }
    void SetStoredValue(std::uint32_t value) { m_storedValue = value; }
    // Set while the information dialog prepares or plays a preview of this data.
    bool GetPreviewFlag() const { return m_preview; }
    void SetPreviewFlag(bool preview) { m_preview = preview; }

    // The "AACD" record. Bytes that do not analyse show 25010 and end the load (KelUserException); a
    // failed read leaves the data and the name empty.
    virtual bool Write(KelArchive& archive) const;
    virtual bool Read(KelArchive& archive);
    virtual std::uint32_t GetArchiveSize() const;

private:
    std::vector<std::uint8_t> m_bytes;
    std::string m_name;
    std::uint32_t m_playLength = 0;
    std::uint32_t m_audioType = kAac;
    std::uint32_t m_channelMode = kMono;
    std::uint32_t m_bitRate = 0;
    std::uint32_t m_samplingRate = 0;
    std::uint32_t m_fileOffset = 0;
    std::int32_t m_gain = 0;
    std::uint32_t m_storedValue = 0;
    bool m_preview = false;
};
