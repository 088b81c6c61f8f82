#pragma once
// The track that keeps a chunk this program does not interpret as bytes ("UNKT" behind "TRCK"), and
// the base of the score, audio, master and AAC tracks. Its track number is a value of 0 to 255.

#include "core/KelTrack.h"

#include <cstdint>
#include <span>
#include <vector>

class KelUnknownTrack : public KelTrack {
public:
    explicit KelUnknownTrack(KelDataRoot* root);
    // The base fields; the kept bytes are not copied.
    KelUnknownTrack(const KelUnknownTrack& other);

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;

    std::unique_ptr<KelTrack> Clone() const override;
    // Takes type code, chunk id and track number of another track.
    void CopyCodes(const KelTrack& other) override;
    int GetTrackNumber() const override { return m_number; }
    void SetTrackNumber(int number) override { m_number = static_cast<std::uint8_t>(number); }
    void ShowInformation() override {}

    // Stores the id with its low byte cleared.
    void SetChunkId(std::uint32_t chunkId);
    // Keeps a copy of the bytes (none for an empty span); 0 on success, -2 when it cannot be allocated.
    int SetChunkData(std::span<const std::uint8_t> bytes);
    const std::vector<std::uint8_t>& GetChunkData() const { return m_chunk; }
    static std::uint32_t GetU32BE(const std::uint8_t* bytes);

private:
    std::uint8_t m_number = 0;
    std::vector<std::uint8_t> m_chunk;
};
