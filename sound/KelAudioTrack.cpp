/*
 * Turns the chunk bytes of an audio track into header fields, sub-chunk references, a length and
 * four chart rows. Read and SetTrackData both store bytes first and then run ParseTrackData. The
 * rows keep a reference to the track and take the sequence body and time bases from it, so the
 * parse fills those before it makes the rows.
 */
#include "sound/KelAudioTrack.h"

#include "sound/KelAudioTrackRow.h"
#include "sound/KelRootTempoMap.h"
#include "sound/KelShortSeqIterators.h"
#include "sound/KelTempoMap.h"

#include <cstdio>

namespace {
constexpr std::uint32_t kHeaderSize = 6;
} // namespace

KelAudioTrack::KelAudioTrack(KelDataRoot* root) : KelLaneTrack(root)
{
    SetTypeCode(kKelTrackTypeAudio);
    SetChunkId(kKelChunkIdAudio);
}

// The sub-chunk references are left empty because they are positions in chunk bytes that the copy
// does not have.
KelAudioTrack::KelAudioTrack(const KelAudioTrack& other)
    : KelLaneTrack(other), m_format(other.m_format),
      m_sequenceType(other.m_sequenceType), m_waveType{other.m_waveType[0], other.m_waveType[1],
                                                       other.m_waveType[2], other.m_waveType[3]},
      m_durationTimeBase(other.m_durationTimeBase), m_gateTimeBase(other.m_gateTimeBase),
      m_length(other.m_length), m_reserved(other.m_reserved)
{
}

KelAudioTrack::~KelAudioTrack()
{
    DeleteRows();
}

std::unique_ptr<KelTrack> KelAudioTrack::Clone() const
{
    return std::make_unique<KelAudioTrack>(*this);
}

bool KelAudioTrack::Read(KelArchive& archive)
{
    const bool result = KelLaneTrack::Read(archive);
    ParseTrackData();
    return result;
}

int KelAudioTrack::SetTrackData(std::span<const std::uint8_t> bytes)
{
    const int result = SetChunkData(bytes);
    // The references are only positions in the chunk bytes, so they must not outlive a failed
    // replacement of those bytes.
    if (result != 0) {
        m_setup = m_status = m_sequence = {};
        return result;
    }
    return ParseTrackData();
}

int KelAudioTrack::ParseTrackData()
{
    const std::span<const std::uint8_t> chunk = GetChunkData();
    if (chunk.empty()) {
        return -1;
    }
    // Reads a missing byte as 0, so a chunk shorter than the header can still be parsed.
    const auto byteAt = [&chunk](std::size_t i) { return i < chunk.size() ? chunk[i] : 0; };
    m_format = byteAt(0);
    m_sequenceType = byteAt(1);
    // Byte 2 = 0x9A splits into 1, 1 and 10; byte 3 = 0x40 gives 4.
    m_waveType[0] = byteAt(2) >> 7;
    m_waveType[1] = (byteAt(2) >> 4) & 7;
    m_waveType[2] = byteAt(2) & 0x0F;
    m_waveType[3] = byteAt(3) >> 4;
    // A missing byte, or one that yields no positive time base, keeps the earlier value, which is
    // 0 in a new track. The gate time base follows the same rule.
    if (const std::int32_t ms = KelSoundTimeBaseMs(byteAt(4)); chunk.size() > 4 && ms > 0) {
        m_durationTimeBase = ms;
    }
    if (const std::int32_t ms = KelSoundTimeBaseMs(byteAt(5)); chunk.size() > 5 && ms > 0) {
        m_gateTimeBase = ms;
    }

    m_setup = m_status = m_sequence = {};
    std::uint64_t position = kHeaderSize;
    // At least eight bytes must remain for a sub-chunk header. The position is 64 bits wide, so
    // adding a large stored length cannot wrap it back into the chunk.
    while (position + 8 <= chunk.size()) {
        const KelSubChunkHeader header = KelReadSubChunkHeader(chunk, static_cast<std::uint32_t>(position));
        KelSubChunkRef* ref = nullptr;
        if (header.id == KelFourCc("AspI")) {
            ref = &m_setup;
        } else if (header.id == KelFourCc("Atsu")) {
            ref = &m_status;
        } else if (header.id == KelFourCc("Atsq")) {
            // Ids that match "Awa " in all but the low byte are stepped over without a reference;
            // any other unknown id ends the scan.
            ref = &m_sequence;
        } else if ((header.id & 0xFFFFFF00u) != (KelFourCc("Awa ") & 0xFFFFFF00u)) {
            break;
        }
        // A length past the end ends the scan; that sub-chunk is not kept.
        if (!header.whole) {
            break;
        }
        // When an id occurs twice, the later sub-chunk replaces the earlier one.
        if (ref != nullptr) {
            *ref = {static_cast<std::uint32_t>(position), header.length, true};
        }
        // A sub-chunk at 6 with length 10 puts the next header at 6 + 8 + 10 = 24.
        position += 8 + std::uint64_t{header.length};
    }

    m_length = 0;
    const std::span<const std::uint8_t> body = GetSequenceBody();
    if (!body.empty()) {
        KelAudioSeqIterator it(body.data(), static_cast<std::int32_t>(body.size()));
        std::uint32_t ticks = 0;
        std::uint32_t lastGate = 0;
        while (!it.AtEnd()) {
            ticks += static_cast<std::uint32_t>(it.GetDuration());
            // Overwritten by each event, so only the last event's gate time extends the length.
            lastGate = static_cast<std::uint32_t>(it.GetGateTime());
            if (!it.Next()) {
                break;
            }
        }
        m_length = (ticks + lastGate) * static_cast<std::uint32_t>(m_durationTimeBase);
    }

    // Four rows, made afresh on every parse.
    DeleteRows();
    int top = 0;
    for (int channel = 0; channel < kChannels; ++channel) {
        auto* row = new KelAudioTrackRow(*this);
        // The channel must be set before RebuildItems, which picks the events by it.
        row->SetChannel(channel);
        row->SetTempoMap(KelFindTempoMap(GetDataRoot()));
        row->SetPosition(0, top);
        // Changes x alone; y is passed back as it was.
        row->SetOrigin(kKelLaneRowOriginX, row->GetOrigin().y);
        row->RebuildItems();
        AppendRow(row);
        top += row->GetHeight();
    }
    return 0;
}

std::string KelAudioTrack::GetHeaderLabel(const KelTrackChartLane& row) const
{
    char label[64];
    std::snprintf(label, sizeof label, " Pcm    Track    Channel: %2d", row.GetChannel());
    return label;
}
