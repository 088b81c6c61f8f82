#pragma once
// The iterators of the two dialects with short-coded durations and four channels in status bits 7-6:
// compact score data ("Mtsq" of format type 0, with octave shifts) and audio data ("Atsq").
//
// After the duration: 00 b1 [b2] is an escape on channel b1 >> 6 (3 bytes when bits 5-4 of b1 are both
// set); FF 00, or FF k n and n bytes, an escape without a channel; any other byte a note, its status
// followed by a short-coded gate time.

#include "sound/sequence/KelSeqIterator.h"

// The channel both dialects read: status >> 6, b1 >> 6 for a 00 escape, -1 for an FF escape or at the end.
class KelShortSeqIterator : public KelSeqIterator {
public:
    using KelSeqIterator::KelSeqIterator;

    std::int32_t GetChannel() const;
    // The short-coded gate after a note's status; 0 at the end or for an escape.
    std::int32_t GetGateTime() const override;

protected:
    // Status byte of the current event, -1 when cut off.
    int Status() const { return AtEnd() ? -1 : PeekByte(DurationSize()); }
    bool IsNoteStatus(int status) const { return status > 0 && status != 0xFF; }
    // Bytes of the current event behind its duration; for a 00 escape whose b1 has the low nibble 2 the
    // octave shift it carries goes to `shift`.
    std::int32_t EventSize(std::int32_t* shift) const;
};

class KelCompactSeqIterator : public KelShortSeqIterator {
public:
    KelCompactSeqIterator() = default;
    KelCompactSeqIterator(const std::uint8_t* data, std::int32_t length) : KelShortSeqIterator(data, length)
    {
    }

    bool Next() override;
    bool IsLast() const override;
    void Rewind() override;
    // The octave shift stays as it was.
    void Init(const std::uint8_t* data, std::int32_t length) override;

    bool IsNoteEvent() const { return IsNoteStatus(Status()); }
    // ((status >> 4) & 3) plus the octave shift in force; -1 for an escape.
    std::int32_t GetOctave() const;
    // status & 0x0F; -1 for an escape.
    std::int32_t GetNoteCode() const;
    std::int32_t GetOctaveShift() const { return m_octaveShift; }

private:
    std::int32_t m_octaveShift = 0;
};

class KelAudioSeqIterator : public KelShortSeqIterator {
public:
    KelAudioSeqIterator() = default;
    KelAudioSeqIterator(const std::uint8_t* data, std::int32_t length) : KelShortSeqIterator(data, length) {}

    bool Next() override;
    bool IsLast() const override;
};
