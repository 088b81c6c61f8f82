#pragma once
// Cursors over QUOR sequence data ("Mtsq", "Atsq", "Mssq"): a run of events, each a duration followed by
// the event's bytes. The iterators never copy, allocate or change the bytes, which someone else owns.
// Every read is bounded by the length given: an event that runs past the end ends the walk, and the
// queries of a cut event answer as for a missing one.

#include <cstdint>

// A number read from sequence data: its value and how many bytes its coding takes (which may reach past
// the bytes that were there; `complete` tells).
struct KelSeqNumber {
    std::int32_t value = 0;
    std::int32_t size = 0;
    bool complete = false;
};

// Short coding: one byte 0-127, or two bytes ((b0 & 0x7F) << 7 | b1) + 128, at most 16511.
KelSeqNumber KelReadShortNumber(const std::uint8_t* bytes, std::int32_t available);
// Variable-length number: 7-bit groups, most significant first, bit 7 set on all but the last.
KelSeqNumber KelReadVarLenNumber(const std::uint8_t* bytes, std::int32_t available);

class KelSeqIterator {
public:
    KelSeqIterator() = default;
    KelSeqIterator(const std::uint8_t* data, std::int32_t length);
    KelSeqIterator(const KelSeqIterator&) = default;
    KelSeqIterator& operator=(const KelSeqIterator&) = default;
    virtual ~KelSeqIterator() = default;

    // Steps over the current event; false when already at the end or when no bytes are left after the
    // step. After false the iterator stands at the end.
    virtual bool Next() = 0;
    // Whether the current event is the last; the iterator does not move.
    virtual bool IsLast() const = 0;
    // No bytes left, or the next four are zero (data is padded with zero bytes).
    virtual bool AtEnd() const;
    virtual std::int32_t GetGateTime() const { return 0; }
    // The event's first byte behind its duration; null when no bytes are left.
    virtual const std::uint8_t* GetEventData() const;
    virtual void Rewind();
    virtual void Init(const std::uint8_t* data, std::int32_t length);
    // The duration coded at the position (short coding here).
    virtual std::int32_t ReadDuration(const std::uint8_t* position) const;

    // The current event's duration; 0 when no bytes are left.
    std::int32_t GetDuration() const;
    // Bytes of the variable-length number at the position, bounded by the data.
    std::int32_t GetVarLenSize(const std::uint8_t* position) const;
    std::int32_t GetOffset() const { return static_cast<std::int32_t>(m_current - m_start); }
    std::int32_t GetBytesLeft() const { return m_left; }
    const std::uint8_t* GetCurrent() const { return m_current; }
    // Bytes of the event from GetEventData to the end of the data.
    std::int32_t GetEventBytesLeft() const;

protected:
    // Bytes from the position to the end of the data; 0 outside the data.
    std::int32_t Available(const std::uint8_t* position) const;
    // The byte at an offset from the current event, or -1 past the end.
    int PeekByte(std::int32_t offset) const
    {
        return offset >= 0 && offset < m_left ? m_current[offset] : -1;
    }
    // Numbers coded at an offset from the current event, bounded by the data.
    KelSeqNumber ReadShortAt(std::int32_t offset) const;
    KelSeqNumber ReadVarLenAt(std::int32_t offset) const;
    // Size of the duration the class codes at the current event.
    virtual std::int32_t DurationSize() const;
    // Moves on by a step, at most to the end; answers whether bytes are left.
    bool Advance(std::int32_t step);
    void MoveToEnd() { Advance(m_left); }

private:
    const std::uint8_t* m_current = nullptr;
    const std::uint8_t* m_start = nullptr;
    std::int32_t m_left = 0;
    std::int32_t m_total = 0;
};
