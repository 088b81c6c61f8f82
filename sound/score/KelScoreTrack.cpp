/*
 * Turns a score track's chunk into sub-chunks, rows and timed events, and answers what its loop
 * range and audio channels are. SetTrackData stores the bytes and ParseHeader reads the fixed
 * fields, splits off the sub-chunks and, for format 1, unpacks the "Mtsq" sequence. Only then does
 * SetUpRowsAndEvents prepare the rows and let BuildEvents walk the sequence, because event times
 * need the parsed time base and event bytes the unpacked data. In the parsing steps -1 stands for
 * malformed data and -2 for an exception caught on the way. Creating, copying or destroying a
 * track also empties a clipboard that holds score events.
 */
#include "sound/score/KelScoreTrack.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelDataRoot.h"
#include "core/KelEdition.h"
#include "core/KelModelClipboard.h"
#include "core/KelModelRegistry.h"
#include "core/KelTimebase.h"
#include "core/huffman/HuffmanBitReader.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelMidiSeqIterator.h"
#include "sound/KelSeqIterator.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelSoundParts.h"
#include "sound/KelSubChunks.h"
#include "sound/score/KelScoreChunkBytes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

// A 4-byte id and a 32-bit big-endian size, which does not count these 8 bytes.
constexpr std::size_t kChunkHeader = 8;

// The sub-chunks start behind four fixed bytes and the status bytes: 4 + 2 = 6, 4 + 16 = 20, 4 +
// 32 = 36. Keep this in step with StatusByteCount; formats above 3 also use 20, although their
// status count is 0.
std::size_t SubChunkOffset(int formatType)
{
    switch (formatType) {
    case 0:
        return 6;
    case 3:
        return 36;
    default:
        return 20;
    }
}

std::unique_ptr<KelChunkStream> CopyChunk(const KelChunkStream& chunk)
{
    auto copy = std::make_unique<KelChunkStream>();
    copy->Assign(chunk.GetData(), chunk.GetSize());
    return copy;
}

// Both ends of a range belong to it: {52, 55} takes 52 and 55 but not 56.
bool InContentsTypes(std::int32_t type, std::initializer_list<std::pair<int, int>> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [type](const auto& r) { return type >= r.first && type <= r.second; });
}

} // namespace

KelScoreTrack::KelScoreTrack(KelDataRoot* root) : KelLaneTrack(root)
{
    SetTypeCode(kKelTrackTypeScore);
    SetChunkId(kKelChunkIdScore);
    ClearClipboardIfScoreEvents();
}

KelScoreTrack::KelScoreTrack(const KelScoreTrack& other)
    : KelLaneTrack(other), KelScoreTrackTiming(other), KelScoreTrackQuery(other),
      m_formatType(other.m_formatType), m_sequenceType(other.m_sequenceType),
      m_durationCode(other.m_durationCode), m_durationTimeBase(other.m_durationTimeBase),
      m_gateCode(other.m_gateCode), m_gateTimeBase(other.m_gateTimeBase),
      m_channelStatus(other.m_channelStatus), m_chartMode(other.m_chartMode),
      m_loopRecord(other.m_loopRecord), m_peakGain(other.m_peakGain), m_startDelay(other.m_startDelay),
      m_mixer(other.m_mixer)
{
    // The list owns its chunks through unique pointers, so the new track needs chunks of its own.
    for (const auto& chunk : other.m_subChunks) {
        m_subChunks.push_back(CopyChunk(*chunk));
    }
    ClearClipboardIfScoreEvents();
}

KelScoreTrack::~KelScoreTrack()
{
    ClearClipboardIfScoreEvents();
    DeleteRows();
}

std::unique_ptr<KelTrack> KelScoreTrack::Clone() const
{
    return std::make_unique<KelScoreTrack>(*this);
}

// How many status bytes follow the four fixed header bytes; an unknown format has none.
int KelScoreTrack::StatusByteCount(int formatType)
{
    switch (formatType) {
    case 0:
        return 2;
    case 1:
    case 2:
        return 16;
    case 3:
        return 32;
    default:
        return 0;
    }
}

// One row for each status byte, except in format 0, which has four rows on two bytes.
int KelScoreTrack::RowCount(int formatType)
{
    return formatType == 0 ? 4 : StatusByteCount(formatType);
}

// Parsing works on the chunk as the base class kept it, not on the argument. A size field of 100
// with only 60 bytes behind the header gives a body of 60.
int KelScoreTrack::SetTrackData(std::span<const std::uint8_t> chunk)
{
    if (const int result = SetChunkData(chunk); result != 0) {
        return result;
    }
    const std::vector<std::uint8_t>& kept = GetChunkData();
    if (kept.size() < kChunkHeader) {
        m_subChunks.clear();
        return -1;
    }
    // The body is what the size field names, and no more than is there.
    const std::size_t size = std::min<std::size_t>(KelReadBE32(kept.data() + 4), kept.size() - kChunkHeader);
    return ParseHeader(std::span(kept).subspan(kChunkHeader, size));
}

// Reads the header, then fills the track in a fixed order: sub-chunks, plain sequence, rows and
// events. Each failed step returns its code at once, and the steps up to the sequence leave no
// sub-chunks behind when they fail.
int KelScoreTrack::ParseHeader(std::span<const std::uint8_t> body)
{
    if (body.empty()) {
        m_subChunks.clear();
        return -1;
    }
    const int format = body[0];
    if (format <= 3) {
        m_formatType = format;
        // A body that ends inside the header reads as zeros from there on.
        const auto byteAt = [&body](std::size_t i) { return i < body.size() ? body[i] : std::uint8_t{0}; };
        m_sequenceType = byteAt(1);
        m_durationCode = byteAt(2);
        m_gateCode = byteAt(3);
        m_durationTimeBase = TimebaseCodeToMs(m_durationCode);
        m_gateTimeBase = TimebaseCodeToMs(m_gateCode);
        // Cleared first because a format may set fewer bytes than the last one did: after format
        // 3, format 0 would leave 30 old values standing.
        m_channelStatus.fill(0);
        for (int i = 0; i < StatusByteCount(format); ++i) {
            m_channelStatus[static_cast<std::size_t>(i)] = byteAt(4 + static_cast<std::size_t>(i));
        }
    } else {
        // For a format above 3 only the number is taken; the time bases and status bytes keep the
        // values they had.
        m_formatType = format;
    }
    if (const int split = SplitSubChunks(body, SubChunkOffset(format)); split != 0) {
        return split;
    }
    // A track without a sequence is refused whole, so the other sub-chunks go too.
    if (FindChunk("Mtsq") == nullptr) {
        m_subChunks.clear();
        return -1;
    }
    // Only format 1 is unpacked. The chunk is replaced in place, so GetSequenceBody gives plain
    // bytes for every later reader.
    if (m_formatType == 1) {
        if (const int result = DecompressSequence(); result != 0) {
            m_subChunks.clear();
            return result;
        }
    }
    return SetUpRowsAndEvents();
}

// Returns 0, -1 for a sub-chunk that runs past the body, or -2 for lack of memory; both failures
// leave the list empty. An offset beyond the body gives an empty list and 0.
int KelScoreTrack::SplitSubChunks(std::span<const std::uint8_t> body, std::size_t offset)
{
    m_subChunks.clear();
    try {
        std::size_t position = offset;
        // Up to 7 bytes left over at the end are ignored, where KelSplitEntries would refuse them.
        while (position + kChunkHeader <= body.size()) {
            // Summed in 64 bits so that a huge size field cannot wrap to a small length and pass
            // the check.
            const std::uint64_t length =
                kChunkHeader + std::uint64_t{KelReadBE32(body.data() + position + 4)};
            if (length > body.size() - position) {
                // A sub-chunk past the body: the chunk is broken.
                m_subChunks.clear();
                return -1;
            }
            auto chunk = std::make_unique<KelChunkStream>();
            chunk->Assign(body.data() + position, static_cast<int>(length));
            m_subChunks.push_back(std::move(chunk));
            position += static_cast<std::size_t>(length);
        }
    } catch (const std::bad_alloc&) {
        m_subChunks.clear();
        return -2;
    } catch (int) {
        // An int thrown while a chunk is filled is treated like bad_alloc.
        m_subChunks.clear();
        return -2;
    }
    return 0;
}

// The packed sequence is swapped out only after a full decode, so the -1 returns leave it as it
// was.
int KelScoreTrack::DecompressSequence()
{
    KelChunkStream* sequence = FindChunk("Mtsq");
    if (sequence == nullptr) {
        return -1;
    }
    const auto* packed = sequence->GetBody();
    const auto packedSize = static_cast<std::uint32_t>(sequence->GetBodySize());
    const auto size = GetHuffmanCheckedDecodedSize(packed, packedSize);
    if (!size) {
        return -1;
    }
    try {
        std::vector<std::uint8_t> plain(*size);
        HuffmanBitReader decoder(packed, packedSize, plain.data(), *size);
        // Both are asked: a decode that stops short of the announced size is as bad as one that
        // reports failure.
        if (decoder.Decode() != *size || decoder.Failed()) {
            return -1;
        }
        KelChunkStream replaced;
        replaced.Write("Mtsq", 4);
        // The size is a placeholder until UpdateSize, when the body has been written.
        replaced.WriteU32BE(0);
        replaced.Write(plain.data(), static_cast<int>(plain.size()));
        replaced.UpdateSize();
        *sequence = std::move(replaced);
    } catch (const std::bad_alloc&) {
        return -2;
    } catch (int) {
        return -2;
    }
    return 0;
}

// Gives 0 without a document or contents information. No range tested in this class includes 0, so
// the audio questions then answer false.
std::int32_t KelScoreTrack::ContentsType() const
{
    const KelDataRoot* root = GetDataRoot();
    if (root == nullptr || root->FindPart(KelRootPartId::ContentsInfo) == nullptr) {
        return 0;
    }
    return KelContentsInfoOf(*root).contentsType;
}

// The words are ticks without the start delay. On false `start` and `end` are left untouched.
bool KelScoreTrack::FindPlayRangeWords(std::uint32_t& start, std::uint32_t& end) const
{
    const KelDataRoot* root = GetDataRoot();
    KelChunkBuffer* contents = root != nullptr && root->FindPart(KelRootPartId::ContentsInfo) != nullptr
                                   ? KelFindContentsChunk(*root)
                                   : nullptr;
    if (contents == nullptr || !contents->HasThreeWords()) {
        return false;
    }
    start = contents->GetSecondWord();
    end = contents->GetThirdWord();
    return true;
}

// The play range in milliseconds on the same scale as event times: a start word of 10 with a base
// of 20 and a delay of 100 gives 300.
bool KelScoreTrack::LoopRange(std::uint32_t& start, std::uint32_t& end) const
{
    if (!FindPlayRangeWords(start, end)) {
        return false;
    }
    // A negative time base counts as 0. The sums are unsigned, so a negative delay still
    // subtracts, modulo 2^32.
    const auto base = static_cast<std::uint32_t>(std::max(m_durationTimeBase, 0));
    const auto delay = static_cast<std::uint32_t>(m_startDelay);
    start = start * base + delay;
    end = end * base + delay;
    return true;
}

namespace {

// Events made ahead of their linking, given to the track a run at a time while they are still in the
// cache; those the track has not taken are freed with the run.
class PendingEvents {
public:
    explicit PendingEvents(KelTrack& track) : m_track(track) {}
    // A copy would own the same raw pointers and delete them twice.
    PendingEvents(const PendingEvents&) = delete;
    PendingEvents& operator=(const PendingEvents&) = delete;
    // After a good Flush the count is 0 and nothing is freed. After a failed one the events from
    // `m_taken` on are still owned here; the ones before it belong to the track.
    ~PendingEvents()
    {
        for (std::size_t i = m_taken; i < m_count; ++i) {
            delete m_events[i];
        }
    }

    void Add(std::unique_ptr<KelScoreEvent> event)
    {
        // The 65th event sends off the first 64. The new one is released only afterwards, so it is
        // still freed by its unique pointer if Flush throws.
        if (m_count == m_events.size()) {
            Flush();
        }
        m_events[m_count++] = event.release();
    }

    // Must be called once more after the last Add, or the destructor deletes the final run instead
    // of handing it over.
    void Flush()
    {
        const int before = m_track.GetItemCount();
        try {
            m_track.AppendItemsInOrder(std::span<KelTrackItem* const>(m_events.data(), m_count));
        } catch (...) {
            // The growth of the item count tells how many of the run were linked: 128 before and
            // 138 now means the first 10 are the track's and must not be deleted here.
            m_taken = static_cast<std::size_t>(m_track.GetItemCount() - before);
            throw;
        }
        m_count = 0;
    }

private:
    KelTrack& m_track;
    std::array<KelTrackItem*, 64> m_events{};
    std::size_t m_count = 0;
    // Differs from 0 only after a Flush that threw.
    std::size_t m_taken = 0;
};

// The variable-length duration at an event, bounded by the data, as the sequence iterator reads it.
struct SequenceDelta {
    // In ticks, not yet multiplied by the time base.
    std::uint32_t value;
    // Bytes the number takes up in the sequence.
    std::size_t size;
};

// `at` must lie before `end`, since the first byte is read unchecked; the loop in BuildEvents sees
// to that. A byte below 0x80 is the whole number, while 128 is stored as 0x81 0x00 and goes to the
// longer reader.
SequenceDelta ReadSequenceDelta(const std::uint8_t* at, const std::uint8_t* end)
{
    // Most deltas are one byte; the longer ones take the iterators' own reader.
    if (at[0] < 0x80) {
        return {at[0], 1};
    }
    const KelSeqNumber number = KelReadVarLenNumber(at, static_cast<std::int32_t>(end - at));
    return {static_cast<std::uint32_t>(number.value), static_cast<std::size_t>(number.size)};
}

} // namespace

// Sets the chart mode first and builds the events second, with row items held back in between. If
// SetChartMode defers the play length, BuildEvents adds it up during its own walk, which saves a
// second pass over the sequence.
int KelScoreTrack::SetUpRowsAndEvents()
{
    bool deferred = false;
    m_holdRowItems = true;
    int result = 0;
    try {
        result = SetChartMode(m_chartMode, &deferred);
    } catch (...) {
        // The hold must be lifted on the way out of an exception too, or it would stay on for the
        // rest of the track's life.
        m_holdRowItems = false;
        throw;
    }
    m_holdRowItems = false;
    if (result != 0) {
        return result;
    }
    SequenceSums sums;
    const int built = BuildEvents(deferred ? &sums : nullptr);
    if (deferred) {
        // Called even when the build failed; `complete` in the sums is set only at the end of a
        // full walk.
        TakePlayLength(sums);
    }
    // The rows can take their items only now that the events are in the list. This also runs after
    // a failed build, whose code is still returned.
    RefreshRowItems();
    return built;
}

// Walks the sequence as pairs of delta and event and links a KelScoreEvent for each. A track that
// is not number 5 to 7, or has no sequence, returns 0 with its items and the sums untouched.
int KelScoreTrack::BuildEvents(SequenceSums* sums)
{
    if (!IsTrackNumber5To7()) {
        return 0;
    }
    std::uint32_t loopStart = 0;
    std::uint32_t loopEnd = 0;
    const bool hasLoop = LoopRange(loopStart, loopEnd);
    const std::span<const std::uint8_t> body = GetSequenceBody();
    if (body.empty()) {
        return 0;
    }
    const bool korean = KelGetCurrentEdition() == kKelEditionKorean;
    const bool wide = m_formatType == 3;
    // An unknown time base (-1) would run the times backwards.
    const auto base = static_cast<std::uint32_t>(std::max(m_durationTimeBase, 0));
    const std::int64_t durationBase = std::max(m_durationTimeBase, 0);
    const std::uint8_t* const end = body.data() + body.size();
    try {
        // Without this a second load would add its events to the old ones.
        DeleteAllItems();
        KelScoreEvent::Batch batch;
        PendingEvents pending(*this);
        // The iterator's walk, with each event's bytes read once: the step behind the duration is what
        // the event spans.
        const std::uint8_t* at = body.data();
        // Start of the latest delta and event pair. The body is not empty, so after the loop it
        // marks the last pair, whose gate time is read below.
        const std::uint8_t* last = at;
        std::uint32_t time = 0;
        while (at < end) {
            last = at;
            const SequenceDelta delta = ReadSequenceDelta(at, end);
            const auto duration = static_cast<std::int32_t>(delta.value);
            // Deltas are ticks: 96 at a base of 4 moves the time on by 384 ms. The time wraps at
            // 32 bits, while the play length below is summed in 64.
            time += static_cast<std::uint32_t>(duration) * base;
            if (sums != nullptr) {
                sums->durationLength += duration * durationBase;
            }
            // The event's bytes run to the end of the data, as the iterator bounds its own reads.
            const std::uint8_t* data = at + delta.size;
            const std::span<const std::uint8_t> event(data, static_cast<std::size_t>(end - data));
            const bool endOfSequence =
                event.size() >= 3 && event[0] == 0xFF && event[1] == 0x2F && event[2] == 0x00;
            // The -1 stands for a delta with nothing behind it, so no event byte is read there.
            const int high = event.empty() ? -1 : event[0] >> 4;
            const bool xv = high == 0xD || (wide && high == 0x5);
            std::size_t spanned = 0;
            // The end mark makes no event, but its delta has already been added to the time and
            // the play length.
            if (endOfSequence) {
                spanned = 3;
            } else if (korean && xv) {
                // The Korean edition skips XV events by stepping over their two bytes, or one if
                // the data ends there. Their deltas still count, so later events keep their times.
                spanned = std::min<std::size_t>(2, event.size());
            } else {
                // The constructor reports through `spanned` how many bytes the event took, which
                // is where the next delta begins.
                std::unique_ptr<KelScoreEvent> made(new (batch)
                                                        KelScoreEvent(time, m_formatType, event, &spanned));
                const std::int32_t type = made->GetType();
                const bool flagged = type == KelScoreEvent::kNote || type == KelScoreEvent::kVelocityNote ||
                                     type == KelScoreEvent::kXvEvent;
                // Both ends of the loop range count as inside. Only notes and XV events are
                // flagged, and none are when the document has no range.
                if (flagged && hasLoop && time >= loopStart && time <= loopEnd) {
                    made->SetSecondFlag(true);
                }
                pending.Add(std::move(made));
            }
            at = data + spanned;
        }
        // Hands over the last run, which is usually shorter than 64.
        pending.Flush();
        if (sums != nullptr) {
            // An iterator set on the last pair alone gives its gate time, so the whole sequence is
            // not walked again.
            const KelMidiSeqIterator lastEvent(last, static_cast<std::int32_t>(end - last), m_formatType);
            sums->lastGate = lastEvent.GetGateTime();
            sums->complete = true;
        }
    } catch (...) {
        // Runs already handed to the track stay linked; only events still pending are freed.
        return -2;
    }
    return 0;
}

// A view into the "Mtsq" chunk, valid until that chunk is replaced or removed. A missing chunk and
// one without a body both give an empty span.
std::span<const std::uint8_t> KelScoreTrack::GetSequenceBody() const
{
    const KelChunkStream* sequence = FindChunk("Mtsq");
    if (sequence == nullptr || sequence->GetBodySize() <= 0) {
        return {};
    }
    return {sequence->GetBody(), static_cast<std::size_t>(sequence->GetBodySize())};
}

// The array type takes a four-letter literal with its terminator, which fits the fixed length of
// 4.
KelChunkStream* KelScoreTrack::FindChunk(const char (&id)[5]) const
{
    return FindChunkInList(id, 4, m_subChunks);
}

// With duplicate ids the first chunk wins. The list keeps ownership of the result, and the size
// test keeps memcmp from reading past a chunk shorter than the id.
KelChunkStream* KelScoreTrack::FindChunkInList(const char* id, int length, const SubChunkList& list)
{
    for (const auto& chunk : list) {
        if (chunk->GetSize() >= length &&
            std::memcmp(chunk->GetData(), id, static_cast<std::size_t>(length)) == 0) {
            return chunk.get();
        }
    }
    return nullptr;
}

// Entries have a 4-byte header whose last two bytes are a big-endian length: 0x00 0x05 makes an
// entry of 9 bytes. The views are appended to what `list` already holds, but a broken entry
// empties the whole list.
bool KelScoreTrack::LoadShortChunks(std::span<const std::uint8_t> bytes,
                                    std::vector<std::span<const std::uint8_t>>& list)
{
    std::size_t position = 0;
    while (position < bytes.size()) {
        if (bytes.size() - position < 4) {
            list.clear();
            return false;
        }
        const std::size_t size = 4 + ((std::size_t{bytes[position + 2]} << 8) | bytes[position + 3]);
        if (size > bytes.size() - position) {
            list.clear();
            return false;
        }
        list.push_back(bytes.subspan(position, size));
        position += size;
    }
    return true;
}

// The encoder uses this record's third word, when there are three, as a lower limit for the end of
// the sequence.
void KelScoreTrack::SetLoopRecord(const KelChunkBuffer& record)
{
    m_loopRecord = record;
}

void KelScoreTrack::InsertItemAtHead(KelScoreEvent* event, bool record)
{
    AddItemHead(event, record);
}

// The event goes behind items of its own time that make no sound, and ahead of the first later
// item. A note or XV event stops the walk whatever its time. With two other events and a note at
// 0, a new event at 0 becomes the third item.
void KelScoreTrack::InsertItemBeforeNotes(KelScoreEvent* event, bool record)
{
    for (ItemPosition position = GetItemHeadPosition(); position != GetItemEndPosition(); ++position) {
        const auto* other = dynamic_cast<const KelScoreEvent*>(*position);
        const std::int32_t type = other != nullptr ? other->GetType() : 0;
        if ((*position)->GetTime() > event->GetTime() || type == KelScoreEvent::kNote ||
            type == KelScoreEvent::kVelocityNote || type == KelScoreEvent::kXvEvent) {
            InsertItemBefore(position, event, record);
            return;
        }
    }
    AddItemTail(event, record);
}

// Asks more than the number: the format must not be 0 and the sequence type must be 0. BuildEvents
// makes no events otherwise.
bool KelScoreTrack::IsTrackNumber5To7() const
{
    const int number = GetTrackNumber();
    return m_formatType != 0 && m_sequenceType == 0 && number >= 5 && number <= 7;
}

// Track 6 and track 7 go with different contents types, each set repeating at steps of 16: 52, 68,
// 84 and 57, 73, 89.
bool KelScoreTrack::CanUseAudioEvents() const
{
    if (m_formatType == 0 || m_sequenceType != 0) {
        return false;
    }
    const std::int32_t type = ContentsType();
    return (GetTrackNumber() == 6 && InContentsTypes(type, {{52, 55}, {68, 71}, {84, 87}})) ||
           (GetTrackNumber() == 7 && (type == 57 || type == 73 || type == 89));
}

bool KelScoreTrack::IsMarkedAudioChannel(int channel) const
{
    const KelDataRoot* root = GetDataRoot();
    if (root == nullptr || root->FindPart(KelRootPartId::AudioWaves) == nullptr) {
        return false;
    }
    const KelAudioWaveTable& table = KelAudioWaveTableOf(*root);
    const auto& channels = table.GetAudioChannels();
    // The channel has to be in the table's list as well as marked.
    return std::find(channels.begin(), channels.end(), channel) != channels.end() &&
           table.IsMarkedChannel(channel);
}

// Narrower than CanUseAudioEvents, as track 7 never qualifies. The wave table is consulted last,
// once the cheaper tests have passed.
bool KelScoreTrack::IsMarkedWaveChannel(int channel) const
{
    const std::int32_t type = ContentsType();
    return m_formatType != 0 && m_sequenceType == 0 && GetTrackNumber() == 6 &&
           InContentsTypes(type, {{52, 55}, {68, 71}, {84, 87}}) && IsMarkedAudioChannel(channel);
}

// Returns true only if the clipboard was emptied. The header flags are not tested, just the count
// at offset 8 and the first type at offset 12; the minimum of 16 bytes covers both reads.
bool KelScoreTrack::ClearClipboardIfScoreEvents()
{
    KelModelClipboard* clipboard = KelCurrentModelRegistry().GetClipboard();
    std::vector<std::uint8_t> data;
    if (clipboard == nullptr || !clipboard->ReadEventData(data) || data.size() < 16) {
        return false;
    }
    // A score-event blob: header flags 0x100 (XV event) or 0x200 (note), a count, and every event is
    // one of types 1, 2 and 16; the first event's type tells it from the graphics events' data.
    const auto le32 = [&data](std::size_t at) {
        return std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8 |
               std::uint32_t{data[at + 2]} << 16 | std::uint32_t{data[at + 3]} << 24;
    };
    const std::uint32_t firstType = le32(12);
    if (le32(8) == 0 || (firstType != 1 && firstType != 2 && firstType != 16)) {
        return false;
    }
    return clipboard->Empty();
}

// Ties the maker to the type code that the constructor gives each score track, so the registry can
// create one from a root alone.
void KelRegisterScoreTrackMaker(KelModelRegistry& registry)
{
    registry.SetTrackMaker(kKelTrackTypeScore, [](KelDataRoot* root) -> std::unique_ptr<KelTrack> {
        return std::make_unique<KelScoreTrack>(root);
    });
}
