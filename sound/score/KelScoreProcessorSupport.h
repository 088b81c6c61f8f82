#pragma once
// What the processor's operations share: the track's score events in list order, the time of a note's
// end, and the document-wide questions about used audio items and XV scripts.

#include "sound/KelScoreEvent.h"
#include "sound/score/KelScoreTrack.h"

#include <cstdint>
#include <span>
#include <vector>

class KelContentsInfo;
class KelDataRoot;

// "Memory insufficient.  Cannot continue."
inline constexpr std::uint32_t kScoreMsgNoMemory = 25028;

inline std::vector<KelScoreEvent*> KelScoreEventsOf(const KelScoreTrack& track)
{
    std::vector<KelScoreEvent*> events;
    events.reserve(static_cast<std::size_t>(track.GetItemCount()));
    for (KelTrackItem* item : track.GetItems()) {
        if (KelScoreEvent* event = KelAsScoreEvent(item)) {
            events.push_back(event);
        }
    }
    return events;
}

inline bool KelIsNoteType(std::int32_t type)
{
    return type == KelScoreEvent::kNote || type == KelScoreEvent::kVelocityNote;
}

inline bool KelIsWaveNoteEvent(const KelScoreEvent& event)
{
    return KelIsNoteType(event.GetType()) && event.IsWaveNote();
}

// Time + gate value x gate time base, in 64 bits.
inline std::int64_t KelNoteEnd(const KelScoreEvent& event, std::int32_t gateTimeBase)
{
    return std::int64_t{event.GetTime()} + std::int64_t{event.GetValue()} * gateTimeBase;
}

// A wave note inside the loop range of any score track plays the slot.
bool KelIsAudioSlotUsed(const KelDataRoot& root, int slot);
// An XV event of any score track names the slot.
bool KelIsXvSlotUsed(const KelDataRoot& root, int slot);
// Whether a score track can take one more XV event.
bool KelHasScoreTrackForNewXvEvent(const KelDataRoot& root);

// Sets or clears a bit of the first of the contents information's status bytes (the content's "RF"
// flags: 0x02 stream audio, 0x04 voice); a document without the bytes is left alone. The contents type
// itself says which score track kinds may carry audio and XV events and stays as it is.
void KelSetContentsStatusBit(KelContentsInfo& info, std::uint8_t bit, bool on);

// A chunk's body; empty for a chunk shorter than its header.
inline std::span<const std::uint8_t> KelChunkBody(const KelChunkStream& chunk)
{
    return chunk.GetBodySize() > 0 ? std::span(chunk.GetBody(), static_cast<std::size_t>(chunk.GetBodySize()))
                                   : std::span<const std::uint8_t>{};
}

// Entries of a 4-byte id, a 32-bit big-endian size and that many bytes, each a view of the whole entry;
// false, with the list emptied, when one does not fit in what is left.
bool KelSplitEntries(std::span<const std::uint8_t> body, std::vector<std::span<const std::uint8_t>>& out);
// The same entries as copies, for a working list that is written back whole.
bool KelLoadSubChunks(std::span<const std::uint8_t> body, KelScoreTrack::SubChunkList& out);

// The first note or XV event at time 0, or the end position: time-0 events made by the processor go
// before it.
KelTrack::ItemPosition KelFirstSoundAtZero(KelScoreTrack& track);
