/*
 * Steps through events with short-coded durations, where status 00 or FF starts an escape and any
 * other byte a note. EventSize measures the event for both Next methods. The compact iterator also
 * lets it update the octave shift, so an octave depends on the escapes already passed; the audio
 * iterator passes null and keeps no shift.
 */
#include "sound/sequence/KelShortSeqIterators.h"

std::int32_t KelShortSeqIterator::GetChannel() const
{
    const int status = Status();
    if (status < 0 || status == 0xFF) {
        return -1;
    }
    if (status == 0x00) {
        const int b1 = PeekByte(DurationSize() + 1);
        // For this escape the channel sits in b1: B2 is channel 2.
        return b1 < 0 ? -1 : b1 >> 6;
    }
    return status >> 6;
}

std::int32_t KelShortSeqIterator::GetGateTime() const
{
    if (!IsNoteStatus(Status())) {
        return 0;
    }
    return ReadShortAt(DurationSize() + 1).value;
}

std::int32_t KelShortSeqIterator::EventSize(std::int32_t* shift) const
{
    const std::int32_t d = DurationSize();
    const int status = PeekByte(d);
    if (status < 0) {
        return 0;
    }
    const int b1 = PeekByte(d + 1);
    if (status == 0x00) {
        if (shift != nullptr && b1 >= 0 && (b1 & 0x0F) == 2) {
            // The shift byte follows b1 even when the escape is only two bytes long.
            const int b2 = PeekByte(d + 2);
            // Bit 7 is a sign and the rest the amount: 03 shifts by 3 and 83 by -3.
            if (b2 >= 0) {
                *shift = (b2 & 0x80) != 0 ? -(b2 & 0x7F) : (b2 & 0x7F);
            }
        }
        return b1 >= 0 && (b1 & 0x30) == 0x30 ? 3 : 2;
    }
    if (status == 0xFF) {
        // FF 00 has no length byte, while FF 10 02 takes 3 + 2 = 5 bytes.
        if (b1 == 0) {
            return 2;
        }
        const int n = PeekByte(d + 2);
        return 3 + (n < 0 ? 0 : n);
    }
    // b1 opens the gate time here, and its bit 7 announces a second gate byte.
    return b1 >= 0 && (b1 & 0x80) != 0 ? 3 : 2;
}

bool KelCompactSeqIterator::Next()
{
    if (AtEnd()) {
        return false;
    }
    // The shift takes effect on stepping over its escape; while the iterator stands on it,
    // GetOctaveShift gives the old one.
    const std::int32_t step = DurationSize() + EventSize(&m_octaveShift);
    return Advance(step);
}

bool KelCompactSeqIterator::IsLast() const
{
    KelCompactSeqIterator probe(*this);
    probe.Next();
    return probe.AtEnd();
}

void KelCompactSeqIterator::Rewind()
{
    KelShortSeqIterator::Rewind();
    // Without this a second walk would start with the shift the first one ended on.
    m_octaveShift = 0;
}

void KelCompactSeqIterator::Init(const std::uint8_t* data, std::int32_t length)
{
    KelShortSeqIterator::Init(data, length);
}

std::int32_t KelCompactSeqIterator::GetOctave() const
{
    const int status = Status();
    // Status 6C with shift -1 gives 2 - 1 = 1. Octave 0 with that shift gives -1 as well, so
    // IsNoteEvent is what tells a note from an escape.
    return IsNoteStatus(status) ? ((status >> 4) & 3) + m_octaveShift : -1;
}

std::int32_t KelCompactSeqIterator::GetNoteCode() const
{
    const int status = Status();
    return IsNoteStatus(status) ? status & 0x0F : -1;
}

bool KelAudioSeqIterator::Next()
{
    if (AtEnd()) {
        return false;
    }
    return Advance(DurationSize() + EventSize(nullptr));
}

bool KelAudioSeqIterator::IsLast() const
{
    KelAudioSeqIterator probe(*this);
    probe.Next();
    return probe.AtEnd();
}
