/*
 * Steps through master-track events in one of two codings, fixed by a flag set at construction. In
 * the short mode the duration queries go to the base class; in the other they decode 7-bit groups.
 * Next measures an event from its first bytes and moves by Advance, which stops at the end of the
 * data, so a cut event ends the walk.
 */
#include "sound/sequence/KelMasterSeqIterator.h"

namespace {

bool HasLengthByte(int kind)
{
    return kind == 'Q' || kind == 'X' || kind == 'Y' || kind == 'Z' || kind == '\\';
}

} // namespace

std::int32_t KelMasterSeqIterator::DurationSize() const
{
    if (!m_variableLength) {
        return KelSeqIterator::DurationSize();
    }
    return GetVarLenSize(GetCurrent());
}

std::int32_t KelMasterSeqIterator::ReadDuration(const std::uint8_t* position) const
{
    if (!m_variableLength) {
        return KelSeqIterator::ReadDuration(position);
    }
    return KelReadVarLenNumber(position, Available(position)).value;
}

const std::uint8_t* KelMasterSeqIterator::GetEventData() const
{
    if (!m_variableLength) {
        return KelSeqIterator::GetEventData();
    }
    if (AtEnd()) {
        return GetCurrent();
    }
    return GetCurrent() + DurationSize();
}

// The closing byte counts: 90 85 03 gives 3. Where the data ends first, PeekByte answers -1 and
// the result covers the bytes that were there.
std::int32_t KelMasterSeqIterator::RunSize(std::int32_t offset) const
{
    std::int32_t i = offset;
    for (int b = PeekByte(i); b >= 0; b = PeekByte(i)) {
        ++i;
        if (b < 0x80) {
            break;
        }
    }
    return i - offset;
}

bool KelMasterSeqIterator::Next()
{
    if (AtEnd()) {
        return false;
    }
    const std::int32_t d = DurationSize();
    if (!m_variableLength) {
        return Advance(d + RunSize(d));
    }
    if (!Advance(d)) {
        return false;
    }
    if (PeekByte(0) != 0xFF) {
        return Advance(RunSize(0));
    }
    const int kind = PeekByte(1);
    std::int32_t size = 1;
    if (kind == 0x2F) {
        size = 3;
    } else if (HasLengthByte(kind)) {
        const int length = PeekByte(2);
        // FF 51 03 and three bytes take 3 + 3 = 6. A missing length byte counts as 0.
        size = 3 + (length < 0 ? 0 : length);
    } else if (kind == '[') {
        size = 2;
    }
    Advance(size);
    // AtEnd also takes four zero bytes as the end, so padding behind a meta event stops the walk
    // here.
    return !AtEnd();
}

bool KelMasterSeqIterator::IsLast() const
{
    // A copy holds its own position, so stepping it leaves this iterator where it is.
    KelMasterSeqIterator probe(*this);
    probe.Next();
    return probe.AtEnd();
}

bool KelMasterSeqIterator::IsEndOfSequence() const
{
    if (GetBytesLeft() < 1) {
        return false;
    }
    const std::int32_t d = DurationSize();
    return PeekByte(d) == 0xFF && PeekByte(d + 1) == 0x2F && PeekByte(d + 2) == 0x00;
}

int KelMasterSeqIterator::GetEscapeKind(const std::uint8_t* position) const
{
    // Tested before any byte is read: Available gives 0 for null and for positions before the
    // current event.
    if (Available(position) <= 1 || position[0] != 0xFF) {
        return -1;
    }
    switch (position[1]) {
    case 'Y':
        return kEscapeY;
    case 'X':
        return kEscapeTimeSignature;
    case 'Q':
        return kEscapeTempo;
    case '[':
        return kEscapeMark;
    case '\\':
        return kEscapeBackslash;
    case 'Z':
        return kEscapeZ;
    default:
        return -1;
    }
}
