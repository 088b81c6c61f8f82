/*
 * Turns the bytes of one sequence event into a typed event and builds such bytes again. ReadEvent
 * tells the type from the status byte, finds where the event ends and keeps its bytes; the getters
 * decode channel, note, velocity and the like from them on each call, with -1 where type or length
 * does not fit. The setters write fresh bytes whose status depends on the format type, as the wide
 * format uses the status's high bit to reach channels 16 to 31. The type, format type and wave
 * flag are archived as fields of their own beside the base class's record.
 */
#include "sound/KelScoreEvent.h"

#include "core/KelModelRegistry.h"
#include "core/KelTaggedRecord.h"
#include "core/KelTrackTimeBase.h"
#include "sound/KelMidiSeqIterator.h"
#include "sound/KelScoreTrackQuery.h"
#include "sound/KelScoreTrackTiming.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Lengths of whole exclusive messages, counted from the leading 0xF0 through the closing 0xF7.
constexpr std::uint8_t kVolumeSize = 9;
constexpr std::uint8_t kStreamSize = 11;

// Bytes of a run from `from` up to and including the first byte that ends it; all that is there when
// the data ends first.
template <class IsEnd> std::size_t RunEnd(std::span<const std::uint8_t> bytes, std::size_t from, IsEnd isEnd)
{
    for (std::size_t i = from; i < bytes.size(); ++i) {
        if (isEnd(bytes[i])) {
            return i + 1;
        }
    }
    return bytes.size();
}

// A note's gate time, coded behind its status and data bytes (0 when the data ends first), and the end
// of the note's bytes: the gate's last group, or the end of the data. One pass for both, as a load of a
// long score makes a note of most of its events; the value is the variable-length reader's, high groups
// falling off.
struct NoteGate {
    std::uint32_t gate = 0;
    std::size_t end;
};

NoteGate NoteGateAt(std::span<const std::uint8_t> event, std::size_t offset)
{
    NoteGate note{0, event.size()};
    for (std::size_t i = offset; i < event.size(); ++i) {
        // Each byte adds seven bits, and one below 0x80 is the last: 0x83 0x10 gives 3 * 128 + 16
        // = 400. If the data stops after a byte with the high bit set, the groups read so far
        // remain as the gate.
        note.gate = (note.gate << 7) | (event[i] & 0x7Fu);
        if (event[i] < 0x80) {
            note.end = i + 1;
            break;
        }
    }
    return note;
}

} // namespace

KelScoreEvent::KelScoreEvent(std::int32_t formatType, std::int32_t type)
    : KelSequenceEventObject(kCategory, kScoreGroup), m_type(type), m_formatType(formatType)
{
    SetSecondFlag(false);
}

// The iterator only supplies the bytes that are left; where this event ends is found by ReadEvent.
KelScoreEvent::KelScoreEvent(std::uint32_t time, const KelMidiSeqIterator& it)
    : KelScoreEvent(time, it.GetFormatType(),
                    {it.GetEventData(), static_cast<std::size_t>(it.GetEventBytesLeft())})
{
}

KelScoreEvent::KelScoreEvent(std::uint32_t time, std::int32_t formatType, std::span<const std::uint8_t> event,
                             std::size_t* spanned)
    : KelSequenceEventObject(kCategory, kScoreGroup), m_type(kNone), m_formatType(formatType)
{
    SetSecondFlag(false);
    SetTimeValue(time);
    // The count tells the caller how far to step. It is 0 when the data is empty or its status
    // byte starts no known event, so a loop over the data must handle 0 or it would not advance.
    const std::size_t read = ReadEvent(event);
    if (spanned != nullptr) {
        *spanned = read;
    }
}

std::size_t KelScoreEvent::ReadEvent(std::span<const std::uint8_t> event)
{
    // The bytes are empty: the event has just been made.
    if (event.empty()) {
        m_type = kNone;
        return 0;
    }
    const std::uint8_t status = event[0];
    // Cuts the event at the end of the data. A truncated event therefore keeps its type with fewer
    // bytes than usual, which is why the getters test the byte count before they read.
    const auto take = [&](std::size_t count) {
        const std::size_t size = std::min(count, event.size());
        SetBytes(event.first(size));
        return size;
    };
    if (status == 0xFF) {
        // A 0xFF at the very end has no second byte; -1 matches neither case below.
        const int second = event.size() > 1 ? event[1] : -1;
        if (second == 0x00) {
            m_type = kNoOperation;
            return take(2);
        }
        if (second == 0x2F) {
            m_type = kEndOfSequence;
            return take(3);
        }
        m_type = kNone;
        // No bytes are kept, but one is reported, so that a walk can step over the 0xFF.
        return 1;
    }
    const int high = status >> 4;
    // Outside the wide format a byte below 0x80 is data, not a status, so no event can begin with
    // it.
    if (status < 0x80 && !IsWide()) {
        m_type = kNone;
        return 0;
    }
    // In the wide format the mask folds 0x8n and 0x9n onto 0x0n and 0x1n, as their high bit
    // belongs to the channel.
    switch (IsWide() ? high & 7 : high) {
    case 0x0:
    case 0x8:
    case 0x1:
    case 0x9: {
        const bool velocity = (high & 7) == 1;
        m_type = velocity ? kVelocityNote : kNote;
        // The gate follows status and note number, and also the velocity where there is one. So
        // 0x93 0x3C 0x64 0x83 0x10 is a velocity note 60 with velocity 100, gate 400 and five
        // bytes.
        const NoteGate note = NoteGateAt(event, velocity ? 3 : 2);
        InitValue(note.gate);
        return take(note.end);
    }
    default:
        break;
    }
    InitValue(0);
    // Tested before the switch, as these statuses carry no channel and their length is known only
    // from the closing 0xF7.
    if (status >= 0xF0) {
        m_type = kExclusive;
        return take(RunEnd(event, 0, [](std::uint8_t b) { return b == 0xF7; }));
    }
    switch (high) {
    case 0x2:
        m_type = kWideThreeByte;
        return take(3);
    case 0x3:
    case 0xB:
        m_type = kControlChange;
        return take(3);
    case 0x4:
    case 0xC:
        m_type = kProgramChange;
        return take(2);
    case 0x5:
    case 0xD:
        m_type = kXvEvent;
        return take(2);
    case 0x6:
    case 0xE:
        m_type = kPitchBend;
        return take(3);
    case 0xA:
        m_type = kThreeByte;
        return take(3);
    default:
        m_type = kNone; // 0x7n in format type 3
        return 0;
    }
}

std::uint32_t KelScoreEvent::GetArchiveSize() const
{
    // Has to agree with what Write puts behind the base class's part: the "SMOE" header and four
    // 32-bit items. An item added there must be added to this sum.
    return KelSequenceEventObject::GetArchiveSize() + 56;
}

bool KelScoreEvent::Write(KelArchive& archive) const
{
    // The base class's record comes first, and Read relies on that order.
    KelSequenceEventObject::Write(archive);
    KelWriteRecordHeader(archive, "SMOE", 4);
    KelWriteItemU32(archive, 0, static_cast<std::uint32_t>(m_type));
    KelWriteItemU32(archive, 1, static_cast<std::uint32_t>(m_formatType));
    KelWriteItemU32(archive, 2, m_waveFlag ? 1 : 0);
    KelWriteItemU32(archive, 3, static_cast<std::uint32_t>(m_reserved));
    return true;
}

bool KelScoreEvent::Read(KelArchive& archive)
{
    KelSequenceEventObject::Read(archive);
    KelRecordReader reader(archive, "SMOE");
    while (reader.NextItem()) {
        switch (reader.GetId()) {
        case 0:
            m_type = static_cast<std::int32_t>(reader.ReadU32());
            break;
        case 1:
            m_formatType = static_cast<std::int32_t>(reader.ReadU32());
            break;
        case 2:
            m_waveFlag = reader.ReadU32() != 0;
            break;
        case 3:
            m_reserved = static_cast<std::int32_t>(reader.ReadU32());
            break;
        // An unknown id changes nothing, and an item absent from the record leaves its field as it
        // was.
        default:
            break;
        }
    }
    return true;
}

std::unique_ptr<KelTrackItem> KelScoreEvent::Clone() const
{
    try {
        return std::make_unique<KelScoreEvent>(*this);
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as null instead of an exception, so callers have to
        // test the result.
        return nullptr;
    } catch (int) {
        return nullptr;
    }
}

void KelScoreEvent::CopyFrom(const KelEventObject& other)
{
    // An event of another class has none of these fields; then only the base class's part is
    // copied.
    if (const auto* event = dynamic_cast<const KelScoreEvent*>(&other)) {
        m_type = event->m_type;
        m_formatType = event->m_formatType;
        m_waveFlag = event->m_waveFlag;
        m_reserved = event->m_reserved;
    }
    KelSequenceEventObject::CopyFrom(other);
}

KelFlagWords KelScoreEvent::GetFlagWords() const
{
    return {kCategory, GetGroup(), static_cast<std::uint32_t>(m_type)};
}

std::uint32_t KelScoreEvent::GetTrackStartDelay() const
{
    const KelScoreTrackTiming* timing = KelFindScoreTrackTiming(GetTrack());
    const std::int32_t delay = timing ? timing->GetStartDelay() : 0;
    // A negative delay would turn into a huge unsigned number, so it counts as none.
    return delay > 0 ? static_cast<std::uint32_t>(delay) : 0;
}

void KelScoreEvent::MoveForBuilder(std::uint32_t time, bool reposition)
{
    // The undo copies (of the attributes and of the place) must hold the bytes as they were.
    RecordBeforeChange();
    MoveTo(time, !reposition);
}

std::int32_t KelScoreEvent::GetChannel() const
{
    if (m_type == kExclusive || m_type == kNoOperation || m_type == kEndOfSequence || m_type == kThreeByte ||
        m_type == 1024 || GetByteCount() < 1) {
        return -1;
    }
    const int status = ByteAt(0);
    // In the wide format the high bit adds 16: 0x35 is channel 5 and 0xB5 is channel 21. In the
    // other formats 0xB5 is channel 5, since the high bit is part of every status there.
    return (status & 0x0F) + (IsWide() && (status & 0x80) != 0 ? 16 : 0);
}

std::int32_t KelScoreEvent::GetNoteNumber() const
{
    return (m_type == kNote || m_type == kVelocityNote) && GetByteCount() >= 2 ? ByteAt(1) : -1;
}

std::int32_t KelScoreEvent::GetWaveIndex() const
{
    const std::int32_t note = GetNoteNumber();
    // Two ranges of notes form one run of indexes: 0 to 12 stand for themselves, and 92 to 110
    // become 13 to 31 (92 - 79 = 13). Other notes give -1, as does an event that is no note.
    if (note >= 0 && note <= 12) {
        return note;
    }
    return note >= 92 && note <= 110 ? note - 79 : -1;
}

std::int32_t KelScoreEvent::GetVelocity() const
{
    return m_type == kVelocityNote && GetByteCount() >= 3 ? ByteAt(2) & 0x7F : -1;
}

std::int32_t KelScoreEvent::GetControlNumber() const
{
    return m_type == kControlChange && GetByteCount() >= 2 ? ByteAt(1) & 0x7F : -1;
}

std::int32_t KelScoreEvent::GetControlValue() const
{
    return m_type == kControlChange && GetByteCount() >= 3 ? ByteAt(2) & 0x7F : -1;
}

std::int32_t KelScoreEvent::GetProgram() const
{
    return m_type == kProgramChange && GetByteCount() >= 2 ? ByteAt(1) & 0x7F : -1;
}

std::int32_t KelScoreEvent::GetXvIndex() const
{
    // The index is the low six bits, 0 to 63; a byte of 0x45 gives 5.
    return m_type == kXvEvent && GetByteCount() >= 2 ? ByteAt(1) & 0x3F : -1;
}

void KelScoreEvent::SetWaveNote(bool flag)
{
    // Other types ignore the call, so the flag can be set here on notes alone.
    if (m_type == kNote || m_type == kVelocityNote) {
        m_waveFlag = flag;
    }
}

bool KelScoreEvent::IsVolumeExclusive() const
{
    return m_type == kExclusive && GetByteCount() == kVolumeSize && ByteAt(6) == (IsWide() ? 0x20 : 0x00);
}

std::int32_t KelScoreEvent::GetVolumeExclusiveValue() const
{
    // Looks at type and length only; the byte at 6, which differs by format, is tested by
    // IsVolumeExclusive.
    return m_type == kExclusive && GetByteCount() == kVolumeSize ? ByteAt(7) : -1;
}

bool KelScoreEvent::SetVolumeExclusiveValue(std::int32_t value, bool preset)
{
    if (m_type != kExclusive) {
        return false;
    }
    value = std::clamp(value, 0, 127);
    // An event without bytes first gets a complete message with value 0, and `preset` matters only
    // here, outside the wide format. One that already has its nine bytes keeps them all but the
    // value.
    if (GetByteCount() == 0) {
        const std::uint8_t x = IsWide() ? 0x08 : (preset ? 0x06 : 0x07);
        const std::uint8_t y = IsWide() ? 0x20 : 0x00;
        const std::uint8_t bytes[kVolumeSize] = {0xF0, 0x07, 0x43, 0x79, x, 0x7F, y, 0x00, 0xF7};
        SetBytes(bytes);
    }
    if (GetByteCount() != kVolumeSize) {
        // An exclusive message of another length is something else and stays untouched.
        return false;
    }
    SetByte(7, static_cast<std::uint8_t>(value));
    return true;
}

bool KelScoreEvent::IsStreamExclusive() const
{
    return m_type == kExclusive && GetByteCount() == kStreamSize && ByteAt(6) == 0x0B;
}

bool KelScoreEvent::SetExclusiveParams(std::int32_t channel, std::uint8_t p, std::uint8_t q,
                                       std::int32_t kind)
{
    // Fills only an event that is still empty, so an existing message is never overwritten.
    if (m_type != kExclusive || GetByteCount() != 0 || (kind != 5 && kind != 7)) {
        return false;
    }
    const std::uint8_t k = kind == 7 ? 0x08 : 0x07;
    // The channel is stored one higher, and GetExclusiveParams takes the one off again: channel 3
    // is written as 4.
    const std::uint8_t bytes[kStreamSize] = {
        0xF0, 0x09, 0x43, 0x79, k, 0x7F, 0x0B, static_cast<std::uint8_t>(channel + 1), p, q, 0xF7};
    SetBytes(bytes);
    return true;
}

bool KelScoreEvent::GetExclusiveParams(std::int32_t& channel, std::int32_t& p, std::int32_t& q) const
{
    if (m_type != kExclusive || GetByteCount() != kStreamSize) {
        return false;
    }
    // A 0xFF in any of the three places means that the message gives no usable parameters, and the
    // outputs stay unset.
    if (ByteAt(7) == 0xFF || ByteAt(8) == 0xFF || ByteAt(9) == 0xFF) {
        return false;
    }
    channel = ByteAt(7) - 1;
    p = ByteAt(8);
    q = ByteAt(9);
    return true;
}

void KelScoreEvent::SetControlChange(std::int32_t formatType, std::int32_t channel, std::int32_t control,
                                     std::int32_t value)
{
    // Type and format are replaced along with the bytes, so an event of any kind can become a
    // control change.
    ClearBytes();
    m_type = kControlChange;
    m_formatType = formatType;
    // In format 3, channel 18 gives (0x30 | 2) + 0x80 = 0xB2, which GetChannel reads back as 2 +
    // 16. In the others only the low four bits fit, so 18 would become channel 2.
    const int status =
        formatType == 3 ? (0x30 | (channel & 0x0F)) + (channel > 15 ? 0x80 : 0) : 0xB0 | (channel & 0x0F);
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(status),
                                  static_cast<std::uint8_t>(control & 0x7F),
                                  static_cast<std::uint8_t>(value & 0x7F)};
    SetBytes(bytes);
}

void KelScoreEvent::SetProgramChange(std::int32_t formatType, std::int32_t channel, std::int32_t program)
{
    ClearBytes();
    m_type = kProgramChange;
    m_formatType = formatType;
    // The same channel split as for control changes: in format 3, channel 5 gives 0x45 and channel
    // 18 gives 0xC2.
    const int status =
        formatType == 3 ? (0x40 | (channel & 0x0F)) + (channel > 15 ? 0x80 : 0) : 0xC0 | (channel & 0x0F);
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(status),
                                  static_cast<std::uint8_t>(program & 0x7F)};
    SetBytes(bytes);
}

bool KelScoreEvent::SetXvEvent(std::uint32_t time, std::int32_t value, std::int32_t channel,
                               std::int32_t xvIndex, bool reposition)
{
    if (m_type != kXvEvent || m_formatType < 1 || m_formatType > 3) {
        // A refused call still empties the event, while its time and type stay.
        ClearBytes();
        return false;
    }
    MoveForBuilder(time, reposition);
    ClearBytes();
    SetValue(static_cast<std::uint32_t>(value));
    // This status already serves channels 16 to 31 of the wide format, 18 becoming 0xD2; only 0 to
    // 15 need the low form set below.
    int status = 0xD0 | (channel & 0x0F);
    if (IsWide() && channel >= 0 && channel <= 15) {
        status = 0x50 | channel;
    }
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(status),
                                  static_cast<std::uint8_t>(xvIndex & 0x3F)};
    SetBytes(bytes);
    return true;
}

bool KelScoreEvent::SetAudioNote(std::uint32_t time, std::int32_t lengthMs, std::int32_t channel,
                                 std::int32_t waveIndex, std::int32_t gateTimeBaseMs, std::int32_t velocity,
                                 bool reposition)
{
    // A negative base is the answer for an unknown time-base code: no gate can be made from it.
    if ((m_type != kNote && m_type != kVelocityNote) || gateTimeBaseMs <= 0) {
        return false;
    }
    MoveForBuilder(time, reposition);
    ClearBytes();
    // A negative velocity asks for a note without one, so the call may switch the event between
    // the two note types.
    const bool withVelocity = velocity >= 0;
    m_type = withVelocity ? kVelocityNote : kNote;
    // The division drops the remainder: with a base of 4 ms, 1000 and 1003 ms both give a gate of
    // 250.
    SetValue(static_cast<std::uint32_t>(lengthMs / gateTimeBaseMs));
    if (m_formatType < 1 || m_formatType > 3) {
        return false;
    }
    int status = (withVelocity ? 0x90 : 0x80) | (channel & 0x0F);
    if (IsWide() && channel >= 0 && channel <= 15) {
        status = (withVelocity ? 0x10 : 0x00) | channel;
    }
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(status),
                                       static_cast<std::uint8_t>(WaveIndexToNote(waveIndex))};
    if (withVelocity) {
        bytes.push_back(static_cast<std::uint8_t>(velocity & 0x7F));
    }
    // At most three 7-bit groups: a longer gate keeps its low 21 bits.
    const std::uint32_t gate = static_cast<std::uint32_t>(GetValue()) & 0x1FFFFF;
    // High groups come first, each but the last with its high bit set, as NoteGateAt expects. A
    // gate of 20000 becomes 0x81 0x9C 0x20, one of 400 becomes 0x83 0x10, and one below 128 takes
    // a single byte.
    if (gate >= (1u << 14)) {
        bytes.push_back(static_cast<std::uint8_t>(0x80 | (gate >> 14)));
    }
    if (gate >= (1u << 7)) {
        bytes.push_back(static_cast<std::uint8_t>(0x80 | ((gate >> 7) & 0x7F)));
    }
    bytes.push_back(static_cast<std::uint8_t>(gate & 0x7F));
    SetBytes(bytes);
    // SetBytes alone does not make it a wave note; the chart row's item asks for this flag before
    // treating a note as audio.
    m_waveFlag = true;
    return true;
}

bool KelScoreEvent::SetAudioNoteLength(std::int32_t lengthMs)
{
    // A score track's gate time base; a track of another kind has only its general one.
    int base = 0;
    if (const auto* score = dynamic_cast<const KelScoreTrackQuery*>(GetTrack())) {
        base = score->GetGateTimeBase();
    } else if (GetTrack() != nullptr) {
        base = KelTrackTimeBase(*GetTrack()).GetTimeBase();
    }
    // Writes the whole note again from its own values, which are read before SetAudioNote clears
    // the bytes. The -1 keeps a note without velocity as it is, and without a track the base is 0,
    // which SetAudioNote refuses.
    return SetAudioNote(GetTime(), lengthMs, GetChannel(), GetWaveIndex(), base,
                        m_type == kVelocityNote ? GetVelocity() : -1, false);
}

namespace {

std::unique_ptr<KelTrackItem> MakeScoreEvent(KelTrack& /*track*/, std::uint32_t value)
{
    // The maker's number is taken as the format type; the event starts with type 0 and no bytes.
    return std::make_unique<KelScoreEvent>(0, static_cast<std::int32_t>(value));
}

} // namespace

void KelRegisterScoreEventMaker(KelModelRegistry& registry)
{
    registry.SetScoreEventMaker(MakeScoreEvent);
}
