#pragma once
// The document's registered audio: up to 32 audio items (the sound as the phone plays it: a three-byte
// wave header, then the samples) in one table that the data root owns. Score events play an item by its
// slot index. Stored as "CWAV" with a "WAVD" record per item.
//
// Audio files become items through LoadFile, over the audio file loader.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KelArchive;

class KelAudioWave {
public:
    KelAudioWave() = default;
    KelAudioWave(const KelAudioWave&) = default;
    KelAudioWave& operator=(const KelAudioWave&) = default;
    virtual ~KelAudioWave() = default;

    // The header byte of each sample form the loader produces, by its format code; bit 7 marks stereo.
    static constexpr std::uint8_t kStereoBit = 0x80;
    static std::uint8_t HeaderByteOf(int loaderFormatCode, int channels);
    // The highest sampling rate an item of b-bit samples and c channels may have; 0 when none is.
    static std::int32_t HighestRate(int bits, int channels, bool extendedRange, bool developerMode);

    void SetData(const std::uint8_t* bytes, std::size_t count);
    const std::vector<std::uint8_t>& GetData() const { return m_wave; }
    // Read from the header; 0 (and 4 bits, mono) for an item without one.
    std::uint16_t GetSamplingRate() const;
    int GetBitsPerSample() const;
    int GetChannelCount() const;
    bool HasNoFormatFlags() const;
    // "16bit PCM 8.000kHz mono".
    std::string GetDescription() const;
    std::uint32_t GetLengthMs() const;

    // Reads a WAV or AIFF file into the item (the name becomes the file's, with its extension). Each
    // refusal shows its message (25012 no file, 10 a type or rate the phone cannot take, 9 a file that
    // cannot be read) and leaves the item as it was. Developer mode lifts the rate limits.
    bool LoadFile(const std::string& path, bool extendedRange, bool developerMode = false);
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetPanMode() const { return m_panMode; }
    void SetPanMode(int mode) { m_panMode = mode; }
    int GetPanValue() const { return m_panValue; }
    void SetPanValue(int value) { m_panValue = value; }

    // The "WAVD" record; a failed read leaves the item empty.
    virtual bool Write(KelArchive& archive) const;
    virtual bool Read(KelArchive& archive);
    virtual std::uint32_t GetArchiveSize() const;

    bool operator==(const KelAudioWave& other) const;

private:
    void ReadRecord(KelArchive& archive);

    std::vector<std::uint8_t> m_wave;
    std::string m_name;
    int m_panMode = -1;
    int m_panValue = 64;
};

class KelAudioWaveTable {
public:
    static constexpr int kSlotCount = 32;

    KelAudioWaveTable();
    KelAudioWaveTable(const KelAudioWaveTable& other);
    KelAudioWaveTable& operator=(const KelAudioWaveTable& other);
    virtual ~KelAudioWaveTable();

    KelAudioWave* GetAt(int index) const;
    int IndexOf(const KelAudioWave* item) const;
    int FindFreeSlot() const;
    // Takes the item into the first free slot and answers its index; -1 when the table is full (the
    // caller keeps the item).
    int Add(std::unique_ptr<KelAudioWave>& item);
    // Replaces slot 0..31 and hands the previous item back; other indexes change nothing.
    std::unique_ptr<KelAudioWave> SetAt(int index, std::unique_ptr<KelAudioWave> item);
    int GetCount() const;
    void RemoveAll();

    const std::vector<int>& GetAudioChannels() const { return m_audioChannels; }
    bool AddAudioChannel(int channel);
    void ClearAudioChannels() { m_audioChannels.clear(); }
    bool AddMarkedChannel(int channel);
    bool IsMarkedChannel(int channel) const;
    void ClearMarkedChannels() { m_markedChannels.clear(); }
    int CountUnmarkedChannels() const;
    int GetPeakVoiceCount() const { return m_peakVoices; }
    void SetPeakVoiceCount(int count) { m_peakVoices = count; }
    int GetPeakDataRate() const { return m_peakDataRate; }
    void SetPeakDataRate(int rate) { m_peakDataRate = rate; }
    // False when audio events that play at the same time lie on one channel.
    bool GetSameChannelFlag() const { return m_flag; }
    void SetSameChannelFlag(bool flag) { m_flag = flag; }

    // The "CWAV" record: every filled slot in ascending order. Entries of slots past the table are read
    // and dropped.
    virtual bool Write(KelArchive& archive) const;
    virtual bool Read(KelArchive& archive);
    virtual std::uint32_t GetArchiveSize() const;

    bool operator==(const KelAudioWaveTable& other) const;

private:
    void CopyFrom(const KelAudioWaveTable& other);

    std::array<std::unique_ptr<KelAudioWave>, kSlotCount> m_slots;
    int m_setting = 15;
    std::vector<int> m_audioChannels;
    std::vector<int> m_markedChannels;
    int m_peakVoices = 0;
    int m_peakDataRate = 0;
    bool m_flag = true;
};
