#pragma once
// The iterator over standard (format types 1 and 2, 16 channels) and wide (format type 3, 32 channels)
// score data: variable-length durations and status bytes. The wide dialect adds the statuses below 0x80
// for channels 0-15 (0x8n-0xEn then stand for channels 16-31).

#include "sound/sequence/KelSeqIterator.h"

class KelChunkStream;

// What a walk needs of a note or XV event, read at once.
struct KelMidiNoteEvent {
    std::int32_t channel = -1;
    bool xv = false;
    std::int32_t note = -1; // -1 for an XV event
    std::int32_t gate = 0;
};

class KelMidiSeqIterator : public KelSeqIterator {
public:
    KelMidiSeqIterator(const std::uint8_t* data, std::int32_t length, std::int32_t formatType)
        : KelSeqIterator(data, length), m_formatType(formatType)
    {
    }
    // Walks the body of a sub-chunk: the bytes after its 8-byte header.
    KelMidiSeqIterator(const KelChunkStream& chunk, std::int32_t formatType);

    bool Next() override;
    bool IsLast() const override;
    // Only where no bytes are left: zero bytes are events here.
    bool AtEnd() const override { return GetBytesLeft() < 1; }
    std::int32_t GetGateTime() const override;
    // The current position when no bytes are left.
    const std::uint8_t* GetEventData() const override;
    std::int32_t ReadDuration(const std::uint8_t* position) const override;

    std::int32_t GetChannel() const;
    // XV events count as note events.
    bool IsNoteEvent() const;
    bool IsXvEvent() const;
    // The note of a note event that is not an XV event; else -1.
    std::int32_t GetNoteNumber() const;
    // The current event when it is a note or XV event; false for any other.
    bool ReadNoteEvent(KelMidiNoteEvent& out) const;
    // FF 2F 00 behind the duration.
    bool IsEndOfSequence() const;
    bool StepStandard();
    bool StepWide();

    std::int32_t GetFormatType() const { return m_formatType; }
    bool IsWide() const { return m_formatType == 3; }

protected:
    std::int32_t DurationSize() const override { return GetVarLenSize(GetCurrent()); }

private:
    int Status() const { return PeekByte(DurationSize()); }
    // By the status byte in the track's dialect.
    std::int32_t ChannelOf(int status) const;
    bool IsNoteStatus(int status) const;
    bool IsXvStatus(int status) const;
    // Where the gate time lies behind the status, 0 for an event without one.
    std::int32_t GateOffset(int status) const;
    // Bytes of the event whose status lies at an offset from the current position, by the dialect's
    // table; a run to a terminator (a gate time, an exclusive) that the data cuts off gives -1.
    std::int32_t EventSize(std::int32_t at, int status, bool wide) const;
    bool Step(bool wide);

    std::int32_t m_formatType;
};
