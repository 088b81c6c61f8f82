#pragma once
// The document's master track (type 0x80000): the piece's time signatures and tempos. It keeps the body
// of the content file's "MSTR" chunk as bytes (written in the native file as its "UNKT" record, copied
// unchanged into the content file) and reads the header and the "Mssq" sequence out of them into its
// events, its length and its one chart row.

#include "sound/KelChartTrack.h"
#include "sound/KelMasterEvents.h"
#include "sound/KelSubChunks.h"

#include <span>

class KelTimeSignatureEventList : public KelTypedPtrList<KelTimeSignatureEvent> {};
class KelTempoEventList : public KelTypedPtrList<KelTempoEvent> {};
class KelMasterMarkEventList : public KelTypedPtrList<KelMasterMarkEvent> {};

class KelMasterTrack : public KelLaneTrack {
public:
    explicit KelMasterTrack(KelDataRoot* root);
    // The base part (no bytes), the header fields, the length and the reserved value; no sequence,
    // events or rows.
    KelMasterTrack(const KelMasterTrack& other);
    ~KelMasterTrack() override;

    std::unique_ptr<KelTrack> Clone() const override;
    bool Read(KelArchive& archive) override;
    // The master and AAC tracks have no number: whatever is given, 0 is stored.
    void SetTrackNumber(int /*number*/) override { KelLaneTrack::SetTrackNumber(0); }
    // All four characters ("MSTR"): no track number lives in the id.
    void SetChunkId(std::uint32_t chunkId) { SetChunkIdValue(chunkId); }

    // Keeps a copy of the bytes and parses them: 0, or -2 when memory runs out (nothing is kept).
    int SetTrackData(std::span<const std::uint8_t> bytes);
    int ParseTrackData();

    int GetFormat() const { return m_format; }
    int GetSequenceType() const { return m_sequenceType; }
    // ms per tick.
    std::int32_t GetTimeBase() const { return m_timeBase; }
    int GetSetupLength() const { return m_setupLength; }
    std::uint32_t GetLength() const { return m_length; }
    std::int32_t GetReservedValue() const { return m_reserved; }
    const KelSubChunkRef& GetSequenceRef() const { return m_sequence; }
    // The "Mssq" body, empty without a sequence.
    std::span<const std::uint8_t> GetSequenceBody() const { return m_sequence.Body(GetChunkData()); }
    bool HasEvents() const;

    const KelTimeSignatureEventList& GetTimeSignatureEvents() const { return m_timeSignatures; }
    const KelTempoEventList& GetTempoEvents() const { return m_tempos; }
    const KelMasterMarkEventList& GetMarkEvents() const { return m_marks; }

protected:
    std::string GetHeaderLabel(const KelTrackChartLane& row) const override;

private:
    void DeleteEvents();
    void ReadEvents(std::span<const std::uint8_t> body);

    KelTimeSignatureEventList m_timeSignatures;
    KelTempoEventList m_tempos;
    KelMasterMarkEventList m_marks;
    int m_format = 0;
    int m_sequenceType = 0;
    std::int32_t m_timeBase = 0;
    int m_setupLength = 0;
    KelSubChunkRef m_sequence;
    std::uint32_t m_length = 0;
    std::int32_t m_reserved = -1;
};
