#pragma once
// The master audio chunk "MAR"+0: the document's AAC data with its channel mode, bit rate and sampling
// frequency, then a "Mad"+0 sub-chunk with the AAC bytes. The builder also takes from here the "AI"
// field of the optional data and the AAC bit of the option flag bytes; the import parses the chunk back.

#include "core/KelChunkStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class KelAacData;

class KelMarChunk {
public:
    // Chunk header and body up to the first AAC byte.
    static constexpr std::uint32_t kHeaderSize = 23;
    static constexpr std::size_t kAiFieldSize = 11;

    KelMarChunk();
    ~KelMarChunk();
    KelMarChunk(const KelMarChunk&) = delete;
    KelMarChunk& operator=(const KelMarChunk&) = delete;

    // Not owned.
    void SetAacData(KelAacData* data);

    // Writes the whole chunk into the buffer; returns its body (after the 8 header bytes) and length, or
    // null and 0 without data bytes.
    const std::uint8_t* Build(std::uint32_t& length);
    std::uint32_t GetHeaderSize() const;
    std::uint32_t GetPlayTime() const;
    // Sets or clears the AAC bit (byte 3, bit 0); strings longer than 10 bytes stay as they are.
    void UpdateFlagBytes(std::vector<std::uint8_t>& flagBytes) const;
    // The 11 bytes of "AI": audio type, file offset, byte count (both big-endian), 0, gain x -2.
    std::vector<std::uint8_t> WriteAiField() const;
    bool ReadAiGain(const std::vector<std::uint8_t>& field);

    void SetChunkBytes(const std::uint8_t* body, std::uint32_t length);
    // A new AAC data made from the buffer, or null when the chunk is malformed or its header disagrees
    // with the analysed bytes. The chunk owns it (and works on it, as for ReadAiGain) until the next Parse
    // or until the caller takes it with ReleaseParsedData.
    KelAacData* Parse();
    std::unique_ptr<KelAacData> ReleaseParsedData();

    const KelChunkStream& GetChunkBytes() const { return m_bytes; }

private:
    bool HasBytes() const;

    KelAacData* m_data = nullptr;
    std::unique_ptr<KelAacData> m_parsed;
    KelChunkStream m_bytes;
};
