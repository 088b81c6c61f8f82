#pragma once
// The document's audio track (type 0x20000, chunk "ATR" and the track number): wave sound. It keeps the
// chunk body as bytes (its "UNKT" record in the native file, copied unchanged into the content file),
// reads the header and the "AspI", "Atsu" and "Atsq" sub-chunks out of them, and owns one chart row per
// audio channel 0 to 3.

#include "sound/KelChartTrack.h"
#include "sound/KelSubChunks.h"

#include <span>

class KelAudioTrack : public KelLaneTrack {
public:
    static constexpr int kChannels = 4;

    explicit KelAudioTrack(KelDataRoot* root);
    // The base part (no bytes), the header fields, the length and the reserved value; no references or
    // rows.
    KelAudioTrack(const KelAudioTrack& other);
    ~KelAudioTrack() override;

    std::unique_ptr<KelTrack> Clone() const override;
    bool Read(KelArchive& archive) override;

    // 0, -2 when memory runs out, -1 when there are no bytes to parse.
    int SetTrackData(std::span<const std::uint8_t> bytes);
    int ParseTrackData();

    int GetFormat() const { return m_format; }
    int GetSequenceType() const { return m_sequenceType; }
    // Byte 2 bit 7, byte 2 bits 4-6, byte 2 bits 0-3, byte 3 bits 4-7.
    const int (&GetWaveTypeFields() const)[4] { return m_waveType; }
    std::int32_t GetDurationTimeBase() const { return m_durationTimeBase; }
    std::int32_t GetGateTimeBase() const { return m_gateTimeBase; }
    std::uint32_t GetLength() const { return m_length; }
    std::int32_t GetReservedValue() const { return m_reserved; }
    const KelSubChunkRef& GetSetupRef() const { return m_setup; }
    const KelSubChunkRef& GetStatusRef() const { return m_status; }
    const KelSubChunkRef& GetSequenceRef() const { return m_sequence; }
    // The "Atsq" body, empty without one.
    std::span<const std::uint8_t> GetSequenceBody() const { return m_sequence.Body(GetChunkData()); }

protected:
    std::string GetHeaderLabel(const KelTrackChartLane& row) const override;

private:
    int m_format = 0;
    int m_sequenceType = 0;
    int m_waveType[4] = {0, 0, 0, 0};
    std::int32_t m_durationTimeBase = 0;
    std::int32_t m_gateTimeBase = 0;
    KelSubChunkRef m_setup;    // "AspI"
    KelSubChunkRef m_status;   // "Atsu"
    KelSubChunkRef m_sequence; // "Atsq"
    std::uint32_t m_length = 0;
    std::int32_t m_reserved = -1;
};
