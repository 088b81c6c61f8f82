#pragma once
// The iterator over master-track sequence data ("Mssq"). In its short mode every event is a run of bytes
// with bit 7 set closed by one byte below 0x80, behind a short-coded duration. In its variable-length
// mode the duration is a variable-length number and an event starting with FF is a meta event by its kind
// byte: 2F is FF 2F 00; 'Q', 'X', 'Y', 'Z' and '\' carry a length byte and that many bytes; '[' has none;
// with any other kind only the FF is consumed.

#include "sound/sequence/KelSeqIterator.h"

class KelMasterSeqIterator : public KelSeqIterator {
public:
    // Escape kinds of meta events.
    static constexpr int kEscapeY = 0;
    static constexpr int kEscapeTimeSignature = 1; // 'X'
    static constexpr int kEscapeTempo = 2;         // 'Q'
    static constexpr int kEscapeMark = 3;          // '['
    static constexpr int kEscapeBackslash = 4;
    static constexpr int kEscapeZ = 5;

    KelMasterSeqIterator(const std::uint8_t* data, std::int32_t length) : KelSeqIterator(data, length) {}
    KelMasterSeqIterator(const std::uint8_t* data, std::int32_t length, bool variableLength)
        : KelSeqIterator(data, length), m_variableLength(variableLength)
    {
    }

    bool Next() override;
    bool IsLast() const override;
    // In the variable-length mode the current position when no bytes are left.
    const std::uint8_t* GetEventData() const override;
    std::int32_t ReadDuration(const std::uint8_t* position) const override;

    // The current event is FF 2F 00.
    bool IsEndOfSequence() const;
    // The escape kind of the event bytes at the position; -1 unless they start with FF and more than one
    // byte is left.
    int GetEscapeKind(const std::uint8_t* position) const;
    bool IsVariableLength() const { return m_variableLength; }

protected:
    std::int32_t DurationSize() const override;

private:
    // Bytes of a run from the offset up to and including its first byte below 0x80.
    std::int32_t RunSize(std::int32_t offset) const;

    bool m_variableLength = false;
};
