/*
 * Turns the kept chunk bytes into the master track's events, length and chart row. Both Read and
 * SetTrackData store the bytes first and then run ParseTrackData, which takes the header fields,
 * finds the sequence among the sub-chunks, has ReadEvents build the event lists and makes a new
 * row. The sequence is held as a place inside the kept bytes, so it must be found again whenever
 * those bytes change. The track owns its events and deletes them itself, as the lists do not.
 */
#include "sound/KelMasterTrack.h"

#include "sound/KelMasterSeqIterator.h"
#include "sound/KelMasterTrackRow.h"
#include "sound/KelOwnedList.h"
#include "sound/KelRootTempoMap.h"
#include "sound/KelTempoMap.h"

#include <cstdio>
#include <vector>

namespace {

constexpr std::uint32_t kHeaderSize = 4;
} // namespace

KelMasterTrack::KelMasterTrack(KelDataRoot* root) : KelLaneTrack(root)
{
    SetTypeCode(kKelTrackTypeMaster);
    SetChunkIdValue(kKelChunkIdMaster);
}

// m_sequence stays empty because the copy has no bytes for it to refer to.
KelMasterTrack::KelMasterTrack(const KelMasterTrack& other)
    : KelLaneTrack(other), m_format(other.m_format), m_sequenceType(other.m_sequenceType),
      m_timeBase(other.m_timeBase), m_setupLength(other.m_setupLength), m_length(other.m_length),
      m_reserved(other.m_reserved)
{
}

KelMasterTrack::~KelMasterTrack()
{
    DeleteRows();
    DeleteEvents();
}

std::unique_ptr<KelTrack> KelMasterTrack::Clone() const
{
    return std::make_unique<KelMasterTrack>(*this);
}

void KelMasterTrack::DeleteEvents()
{
    KelDeleteEach(m_timeSignatures);
    KelDeleteEach(m_tempos);
    KelDeleteEach(m_marks);
}

bool KelMasterTrack::HasEvents() const
{
    return m_timeSignatures.GetCount() + m_tempos.GetCount() + m_marks.GetCount() > 0;
}

bool KelMasterTrack::Read(KelArchive& archive)
{
    const bool result = KelLaneTrack::Read(archive);
    // Runs whatever the base read returned, so that the events and the row match the bytes now
    // held.
    ParseTrackData();
    return result;
}

int KelMasterTrack::SetTrackData(std::span<const std::uint8_t> bytes)
{
    const int result = SetChunkData(bytes);
    if (result != 0) {
        // The kept bytes are gone: no reference may point into them.
        m_sequence = {};
        return result;
    }
    return ParseTrackData();
}

int KelMasterTrack::ParseTrackData()
{
    const std::span<const std::uint8_t> chunk = GetChunkData();
    m_sequence = {};
    // A chunk shorter than its header is no error: the fields go to 0, and the track ends up with
    // no events, length 0 and a fresh row.
    if (chunk.size() >= kHeaderSize) {
        m_format = chunk[0];
        m_sequenceType = chunk[1];
        m_setupLength = chunk[3];
        // A code that gives no positive number of ms leaves the earlier time base in place.
        if (const std::int32_t ms = KelSoundTimeBaseMs(chunk[2]); ms > 0) {
            m_timeBase = ms;
        }
        // Sub-chunks start after the setup bytes: with a setup length of 10 the first is at 14.
        // The position has 64 bits so that adding a large 32-bit length cannot wrap it back into
        // the chunk.
        std::uint64_t position = kHeaderSize + static_cast<std::uint64_t>(m_setupLength);
        while (position + 8 <= chunk.size()) {
            const KelSubChunkHeader header =
                KelReadSubChunkHeader(chunk, static_cast<std::uint32_t>(position));
            // A length past the end ends the scan; such a sequence is not kept.
            if (!header.whole) {
                break;
            }
            // The scan goes on after a match, so the last whole sequence wins.
            if (header.id == KelFourCc("Mssq")) {
                m_sequence = {static_cast<std::uint32_t>(position), header.length, true};
            }
            position += 8 + std::uint64_t{header.length};
        }
    } else {
        m_format = 0;
        m_sequenceType = 0;
        m_timeBase = 0;
        m_setupLength = 0;
    }

    // The old events go even when the new bytes hold no sequence.
    DeleteEvents();
    m_length = 0;
    if (m_sequence.present && m_sequence.length != 0) {
        ReadEvents(GetSequenceBody());
    }

    // One row, made afresh on every parse.
    DeleteRows();
    // The row reads the sequence and time base through its reference to this track, so both must
    // be set before RebuildItems.
    auto* row = new KelMasterTrackRow(*this);
    row->SetChannel(0);
    row->SetTempoMap(KelFindTempoMap(GetDataRoot()));
    row->SetPosition(0, 0);
    row->SetOrigin(kKelLaneRowOriginX, row->GetOrigin().y);
    row->RebuildItems();
    AppendRow(row);
    return 0;
}

void KelMasterTrack::ReadEvents(std::span<const std::uint8_t> body)
{
    KelMasterSeqIterator it(body.data(), static_cast<std::int32_t>(body.size()), true);
    // Tick counts and times wrap as the stored 32-bit values do.
    std::uint32_t ticks = 0;
    while (!it.AtEnd()) {
        if (!it.IsEndOfSequence()) {
            // The duration counts before the event is placed: an event with duration 5 after 10
            // ticks lies at tick 15.
            ticks += static_cast<std::uint32_t>(it.GetDuration());
            const std::uint8_t* event = it.GetEventData();
            const std::int32_t available = it.GetEventBytesLeft();
            // With no bytes left, -1 matches none of the forms below.
            const int first = available > 0 ? event[0] : -1;
            KelMasterEvent* made = nullptr;
            const auto keep = [&made](auto& list, auto* created) {
                list.Append(created);
                made = created;
            };
            if (first == 0xFF) {
                switch (it.GetEscapeKind(event)) {
                case KelMasterSeqIterator::kEscapeTimeSignature:
                    keep(m_timeSignatures, new KelTimeSignatureEvent(event, available, true));
                    break;
                case KelMasterSeqIterator::kEscapeTempo:
                    keep(m_tempos, new KelTempoEvent(event, available, true));
                    break;
                case KelMasterSeqIterator::kEscapeMark:
                    keep(m_marks, new KelMasterMarkEvent(true));
                    break;
                default:
                    break;
                }
            } else if (first >= 0xB9 && first <= 0xBF) {
                keep(m_timeSignatures, new KelTimeSignatureEvent(event, available, false));
            } else if (first == 0xF0) {
                keep(m_tempos, new KelTempoEvent(event, available, false));
            } else if (first == 0x71) {
                keep(m_marks, new KelMasterMarkEvent(false));
            }
            if (made != nullptr) {
                // Example: a time base of 4 ms and 250 ticks give 1000 ms.
                made->SetTime(static_cast<std::uint32_t>(m_timeBase) * ticks);
                made->SetOwner(this);
            }
        }
        if (!it.Next()) {
            break;
        }
    }
    // Durations of entries that made no event count too, so the length can lie beyond the last
    // kept event.
    m_length = static_cast<std::uint32_t>(m_timeBase) * ticks;
}

std::string KelMasterTrack::GetHeaderLabel(const KelTrackChartLane& row) const
{
    char label[64];
    std::snprintf(label, sizeof label, " Master Track    Channel: %2d", row.GetChannel());
    return label;
}
