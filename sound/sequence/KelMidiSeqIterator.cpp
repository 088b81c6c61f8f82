/*
 * Walks score events, each a variable-length duration, a status byte and its data, with format
 * type 3 selecting the wide dialect. Next goes through Step, which passes the duration, handles FF
 * itself and asks EventSize for the length of anything else. The queries decode the current event
 * afresh from its status, so they need no order of calls. ReadNoteEvent gathers their answers
 * while measuring the duration once.
 */
#include "sound/sequence/KelMidiSeqIterator.h"

#include <algorithm>

std::int32_t KelMidiSeqIterator::ReadDuration(const std::uint8_t* position) const
{
    return KelReadVarLenNumber(position, Available(position)).value;
}

const std::uint8_t* KelMidiSeqIterator::GetEventData() const
{
    if (AtEnd()) {
        return GetCurrent();
    }
    return GetCurrent() + DurationSize();
}

bool KelMidiSeqIterator::Next()
{
    return IsWide() ? StepWide() : StepStandard();
}

// Steps by the standard dialect whatever the format type is; the queries still follow IsWide.
bool KelMidiSeqIterator::StepStandard()
{
    return Step(false);
}

bool KelMidiSeqIterator::StepWide()
{
    return Step(true);
}

bool KelMidiSeqIterator::IsLast() const
{
    KelMidiSeqIterator probe(*this);
    probe.Next();
    return probe.AtEnd();
}

std::int32_t KelMidiSeqIterator::EventSize(std::int32_t at, int status, bool wide) const
{
    // A run up to and including its terminator, from an offset behind the status's position.
    const auto runTo = [this, at](std::int32_t from, auto isEnd) -> std::int32_t {
        // Ends because PeekByte gives -1 past the data. The result counts from the status: for 90
        // 3C 64 81 00 the run starts at offset 3, ends at offset 4 and gives 5.
        for (std::int32_t i = from;; ++i) {
            const int b = PeekByte(at + i);
            if (b < 0) {
                return -1;
            }
            if (isEnd(b)) {
                return i + 1;
            }
        }
    };
    const auto belowHigh = [](int b) { return b < 0x80; };
    const int high = status >> 4;
    // Size 0 cannot stall a walk, as the duration before it took at least one byte.
    if (status < 0x80 && !wide) {
        return 0;
    }
    switch (high) {
    case 0x0:
    case 0x8:
        return runTo(2, belowHigh);
    case 0x1:
    case 0x9:
        return runTo(3, belowHigh);
    case 0x4:
    case 0x5:
    case 0xC:
    case 0xD:
        return 2;
    case 0x2:
    case 0x3:
    case 0x6:
    case 0xA:
    case 0xB:
    case 0xE:
        return 3;
    case 0x7:
        return 0;
    default:
        break;
    }
    if (status == 0xF7) {
        return 1;
    }
    // FF does not come this far, since Step takes it first. F0 and the other Fn statuses run
    // through the next F7.
    return runTo(1, [](int b) { return b == 0xF7; });
}

bool KelMidiSeqIterator::Step(bool wide)
{
    if (AtEnd()) {
        return false;
    }
    if (!Advance(DurationSize())) {
        return false;
    }
    const int status = PeekByte(0);
    if (status == 0xFF) {
        if (!Advance(1)) {
            return !AtEnd();
        }
        const int second = PeekByte(0);
        // FF 00 takes two bytes and FF 2F three, counting the byte behind 2F. With any other
        // second byte only the FF is consumed, and that byte begins the next event's duration.
        if (second == 0x00) {
            Advance(1);
        } else if (second == 0x2F) {
            Advance(2);
        }
        return !AtEnd();
    }
    // Statuses below 0x80 in standard data, and 0x7n in wide data, consume only the duration.
    const std::int32_t size = EventSize(0, status, wide);
    // A run without its terminator leaves no place for a next event, so the iterator goes to the
    // end, as Next promises after false.
    if (size < 0) {
        MoveToEnd();
        return false;
    }
    // A fixed size may reach past the data; Advance cuts it to the bytes left.
    Advance(size);
    return !AtEnd();
}

std::int32_t KelMidiSeqIterator::ChannelOf(int status) const
{
    if (status < 0) {
        return -1;
    }
    if (!IsWide()) {
        return status == 0xF0 || status == 0xFF ? -1 : status & 0x0F;
    }
    const int high = status >> 4;
    if (high == 0x2 || high == 0x7 || high == 0xA || high == 0xF) {
        return -1;
    }
    // In wide data 0x13 is channel 3 and 0x93 is channel 3 + 16 = 19.
    return status < 0x80 ? status & 0x0F : (status & 0x0F) + 16;
}

bool KelMidiSeqIterator::IsNoteStatus(int status) const
{
    if (status < 0) {
        return false;
    }
    const int high = status >> 4;
    if (!IsWide()) {
        return high == 0x8 || high == 0x9 || high == 0xD;
    }
    return high == 0x0 || high == 0x1 || high == 0x5 || high == 0x8 || high == 0x9 || high == 0xD;
}

bool KelMidiSeqIterator::IsXvStatus(int status) const
{
    if (status < 0) {
        return false;
    }
    const int high = status >> 4;
    return high == 0xD || (IsWide() && high == 0x5);
}

// These offsets have to agree with where EventSize starts its runs, 2 for 8n and 3 for 9n, because
// that run is the gate time. 0 can mean "none" since offset 0 is the status itself.
std::int32_t KelMidiSeqIterator::GateOffset(int status) const
{
    const int high = status >> 4;
    if (status >= 0 && (high == 0x8 || (IsWide() && high == 0x0))) {
        return 2;
    }
    if (status >= 0 && (high == 0x9 || (IsWide() && high == 0x1))) {
        return 3;
    }
    return 0;
}

std::int32_t KelMidiSeqIterator::GetChannel() const
{
    return AtEnd() ? -1 : ChannelOf(Status());
}

bool KelMidiSeqIterator::IsNoteEvent() const
{
    return !AtEnd() && IsNoteStatus(Status());
}

bool KelMidiSeqIterator::IsXvEvent() const
{
    return !AtEnd() && IsXvStatus(Status());
}

std::int32_t KelMidiSeqIterator::GetNoteNumber() const
{
    // XV events pass IsNoteEvent too, so they have to be ruled out separately.
    if (!IsNoteEvent() || IsXvEvent()) {
        return -1;
    }
    const int note = PeekByte(DurationSize() + 1);
    return note < 0 ? -1 : note & 0x7F;
}

std::int32_t KelMidiSeqIterator::GetGateTime() const
{
    if (AtEnd()) {
        return 0;
    }
    const std::int32_t offset = GateOffset(Status());
    // A gate missing altogether reads as 0; one cut off partway gives the value of the groups that
    // are there.
    return offset == 0 ? 0 : ReadVarLenAt(DurationSize() + offset).value;
}

// Fills all four fields on success and leaves `out` untouched on false, so a reused struct may
// still hold the previous note.
bool KelMidiSeqIterator::ReadNoteEvent(KelMidiNoteEvent& out) const
{
    if (AtEnd()) {
        return false;
    }
    // A walk asks this of every event: a one-byte delta is told by its first byte.
    const std::int32_t d = GetCurrent()[0] < 0x80 ? 1 : DurationSize();
    const int status = PeekByte(d);
    // A status cut off by the end is -1, which is no note status, so the decoding below starts
    // from a real byte.
    if (!IsNoteStatus(status)) {
        return false;
    }
    out.channel = ChannelOf(status);
    out.xv = IsXvStatus(status);
    if (out.xv) {
        out.note = -1;
    } else {
        const int note = PeekByte(d + 1);
        out.note = note < 0 ? -1 : note & 0x7F;
    }
    const std::int32_t gate = GateOffset(status);
    out.gate = gate == 0 ? 0 : ReadVarLenAt(d + gate).value;
    return true;
}

bool KelMidiSeqIterator::IsEndOfSequence() const
{
    if (AtEnd()) {
        return false;
    }
    const std::int32_t d = DurationSize();
    return PeekByte(d) == 0xFF && PeekByte(d + 1) == 0x2F && PeekByte(d + 2) == 0x00;
}
