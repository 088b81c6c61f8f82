// The score track's events encoded back into its "Mtsq" body, and the start delay that moves them.
#include "sound/score/KelScoreTrack.h"

#include "core/KelAccessGuard.h"
#include "core/KelChunkStream.h"
#include "core/KelDataRoot.h"
#include "core/accessor/KelDataAccessor.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelEventBytes.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <span>
#include <stdexcept>

namespace {

// The "Mtsq" chunk written in place through a cursor. Room is asked for before each event, so the walk
// does no bounds check per byte; every event's bytes up to 16 are copied as one block of 16, which the
// slack behind the end takes. The chunk is cut to what was written at the end.
class SequenceWriter {
public:
    static constexpr std::size_t kSlack = KelEventBytes::kInlineSize;
    // A delay mark (four groups and FF 00) and an event's delta.
    static constexpr std::size_t kMarksRoom = 10;

    explicit SequenceWriter(std::size_t expected)
    {
        Grow(KelChunkStream::kHeaderSize + expected + kMarksRoom + kSlack);
    }

    std::size_t GetSize() const { return static_cast<std::size_t>(m_at - m_chunk.GetData()); }

    // The chunk as written, header and size word filled in.
    KelChunkStream Take()
    {
        m_chunk.Resize(static_cast<int>(GetSize()));
        std::memcpy(m_chunk.GetData(), "Mtsq", 4);
        m_chunk.UpdateSize();
        return std::move(m_chunk);
    }

    // Room for the marks and `count` bytes more.
    void Reserve(std::size_t count)
    {
        if (static_cast<std::size_t>(m_end - m_at) < count + kMarksRoom + kSlack) {
            Grow(std::max(2 * static_cast<std::size_t>(m_end - m_chunk.GetData()),
                          GetSize() + count + kMarksRoom + kSlack));
        }
    }

    // Four 7-bit groups at the most; a negative difference is refused like a number too large.
    bool PutDelta(std::int64_t value)
    {
        if (value >= 0 && value < 0x80) {
            *m_at++ = static_cast<std::uint8_t>(value);
            return true;
        }
        if (value < 0 || value > 0x0FFFFFFF) {
            return false;
        }
        const auto v = static_cast<std::uint32_t>(value);
        const int groups = v < (1u << 14) ? 2 : v < (1u << 21) ? 3 : 4;
        for (int shift = 7 * (groups - 1); shift > 0; shift -= 7) {
            *m_at++ = static_cast<std::uint8_t>(((v >> shift) & 0x7F) | 0x80);
        }
        *m_at++ = static_cast<std::uint8_t>(v & 0x7F);
        return true;
    }

    void Put(std::initializer_list<std::uint8_t> bytes)
    {
        for (std::uint8_t b : bytes) {
            *m_at++ = b;
        }
    }

    void PutBytes(const KelScoreEvent& event)
    {
        const std::span<const std::uint8_t> bytes = event.GetBytes();
        if (bytes.size() <= kSlack) {
            // Bytes this short lie in the event's inline array, so all of it can be read.
            std::memcpy(m_at, bytes.data(), kSlack);
        } else {
            std::memcpy(m_at, bytes.data(), bytes.size());
        }
        m_at += bytes.size();
    }

private:
    void Grow(std::size_t capacity)
    {
        if (capacity > INT_MAX) {
            throw kKelByteBufferNoMemory;
        }
        const std::size_t used = m_at != nullptr ? GetSize() : KelChunkStream::kHeaderSize;
        m_chunk.Resize(static_cast<int>(capacity));
        m_at = m_chunk.GetData() + used;
        m_end = m_chunk.GetData() + capacity;
    }

    KelChunkStream m_chunk;
    std::uint8_t* m_at = nullptr;
    std::uint8_t* m_end = nullptr;
};

// A 32-bit time divided by the time base with a multiply: for every 32-bit n, n / d is the high half of
// n times ceil(2^64 / d). The hardware divide waits some 25 cycles, on a walk of 100,000 times.
class TickDivider {
public:
    explicit TickDivider(std::uint32_t d) : m_one(d == 1), m_factor(UINT64_MAX / d + 1) {}

    std::uint32_t Divide(std::uint32_t n) const
    {
        if (m_one) {
            return n;
        }
        return static_cast<std::uint32_t>((static_cast<unsigned __int128>(m_factor) * n) >> 64);
    }

private:
    bool m_one;
    std::uint64_t m_factor;
};

bool IsNoteOrXv(std::int32_t type)
{
    return type == KelScoreEvent::kNote || type == KelScoreEvent::kVelocityNote ||
           type == KelScoreEvent::kXvEvent;
}

// -97 dB is the floor.
std::int32_t ScaledVolume(std::int32_t value, std::int32_t gain)
{
    if (value <= 0) {
        return 0;
    }
    const double db = 40.0 * std::log10(value / 127.0) + gain;
    if (db <= -97.0) {
        return 0;
    }
    return static_cast<std::int32_t>(127.0 * std::pow(10.0, db * 0.025) + 0.5);
}

// Whether the stream-PCM part holds wave data: an inner sub-chunk whose id begins "Mwa".
bool HoldsWaveData(const KelChunkStream* part)
{
    if (part == nullptr || part->GetBodySize() <= 0) {
        return false;
    }
    const std::uint8_t* body = part->GetBody();
    const auto size = static_cast<std::size_t>(part->GetBodySize());
    for (std::size_t at = 0; at + 8 <= size;) {
        if (std::memcmp(body + at, "Mwa", 3) == 0) {
            return true;
        }
        const std::size_t length = (std::size_t{body[at + 4]} << 24) | (std::size_t{body[at + 5]} << 16) |
                                   (std::size_t{body[at + 6]} << 8) | body[at + 7];
        if (length > size - at - 8) {
            break;
        }
        at += 8 + length;
    }
    return false;
}

} // namespace

bool KelScoreTrack::EncodeSequence(std::uint32_t minimumEnd)
{
    if (m_formatType == 0) {
        return true;
    }
    // An unknown time base never divides.
    if (m_sequenceType != 0 || m_durationTimeBase <= 0) {
        return false;
    }
    const auto d = static_cast<std::uint32_t>(m_durationTimeBase);
    KelDataRoot* root = GetDataRoot();
    const KelXvEventTable* xvTable =
        root != nullptr && root->FindPart(KelRootPartId::XvEvents) ? &KelXvEventTableOf(*root) : nullptr;
    const KelAudioWaveTable* waveTable =
        root != nullptr && root->FindPart(KelRootPartId::AudioWaves) ? &KelAudioWaveTableOf(*root) : nullptr;
    const bool waveLengths = HoldsWaveData(FindChunk("Mtsp"));
    const bool preset = root != nullptr && KelDataAccessor(*root).HasScoreSetupValue1Or2();

    // The sequence the events came from is about the size of the one they make.
    SequenceWriter out(GetSequenceBody().size());
    std::int64_t position = 0;
    // The latest end in ms; the division into ticks comes once, after the walk (it keeps the order).
    std::uint64_t latestEndMs = 0;
    const TickDivider ticks(d);
    bool pending = m_startDelay != 0;
    const bool scalesVolume = m_formatType == 1 || m_formatType == 2;
    const ItemList& items = GetItems();
    // The walk waits on memory, not work: the lines of an event some places ahead are fetched while this
    // one is written.
    constexpr int kPrefetchDistance = 8;
    auto ahead = items.begin();
    for (int i = 0; i < kPrefetchDistance && ahead != items.end(); ++i) {
        ++ahead;
    }
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (ahead != items.end()) {
            __builtin_prefetch(*ahead);
            __builtin_prefetch(reinterpret_cast<const char*>(*ahead) + 64);
            ++ahead;
        }
        const KelScoreEvent* event = KelAsScoreEvent(*it);
        if (event == nullptr) {
            continue;
        }
        const std::uint32_t t = event->GetTime();
        const std::int32_t type = event->GetType();
        out.Reserve(static_cast<std::size_t>(event->GetByteCount()));
        if (pending && (t > 0 || IsNoteOrXv(type))) {
            const std::int64_t delayTicks = static_cast<std::uint32_t>(m_startDelay) / d;
            if (!out.PutDelta(delayTicks - position)) {
                return false;
            }
            out.Put({0xFF, 0x00});
            position = delayTicks;
            pending = false;
        }
        std::uint64_t length = std::uint64_t{event->GetValue()} * d;
        if (type == KelScoreEvent::kXvEvent) {
            const int index = event->GetXvIndex();
            if (index < 0 || index >= KelXvEventTable::kSlotCount) {
                throw std::invalid_argument("XV index outside the table");
            }
            const KelXvScript* script = xvTable != nullptr ? xvTable->GetAt(index) : nullptr;
            if (script != nullptr) {
                const std::int32_t playTime = script->CountPlayTime();
                if (playTime <= 0) {
                    continue;
                }
                length = static_cast<std::uint64_t>(playTime);
            } else {
                length = 0;
            }
        } else if (waveLengths && (type == KelScoreEvent::kNote || type == KelScoreEvent::kVelocityNote) &&
                   event->GetWaveIndex() != -1) {
            const int index = event->GetWaveIndex();
            if (index >= KelAudioWaveTable::kSlotCount) {
                throw std::invalid_argument("wave index outside the table");
            }
            if (const KelAudioWave* wave = waveTable != nullptr ? waveTable->GetAt(index) : nullptr) {
                length = wave->GetLengthMs();
            }
        }
        latestEndMs = std::max<std::uint64_t>(latestEndMs, t + length);
        const std::int64_t tick = ticks.Divide(t);
        if (!out.PutDelta(tick - position)) {
            return false;
        }
        if (scalesVolume && type == KelScoreEvent::kExclusive && event->IsVolumeExclusive()) {
            KelScoreEvent scaled(m_formatType, KelScoreEvent::kExclusive);
            scaled.SetVolumeExclusiveValue(ScaledVolume(event->GetVolumeExclusiveValue(), m_peakGain),
                                           preset);
            out.PutBytes(scaled);
        } else {
            out.PutBytes(*event);
        }
        position = tick;
    }
    std::uint64_t end = latestEndMs / d;
    KelChunkBuffer loop = m_loopRecord;
    if (loop.HasThreeWords()) {
        end = std::max<std::uint64_t>({end, loop.GetThirdWord(), minimumEnd});
    }
    out.Reserve(0);
    if (end > 0x0FFFFFFF || !out.PutDelta(static_cast<std::int64_t>(end) - position)) {
        return false;
    }
    out.Put({0xFF, 0x2F, 0x00});

    if (KelChunkStream* sequence = FindChunk("Mtsq")) {
        *sequence = out.Take();
    }
    return true;
}

bool KelScoreTrack::Encode()
{
    return m_formatType >= 1 && m_formatType <= 3 && EncodeSequence(0);
}

bool KelScoreTrack::SetStartDelay(std::int32_t delay)
{
    if (m_formatType < 1 || m_formatType > 3 || m_durationTimeBase <= 0) {
        return false;
    }
    if (delay == m_startDelay) {
        return true;
    }
    const std::int64_t shift = std::int64_t{delay} - m_startDelay;
    // The events move after the new delay is in place, which MoveTo keeps them at or after.
    m_startDelay = delay;
    for (KelTrackItem* item : GetItems()) {
        auto* event = dynamic_cast<KelScoreEvent*>(item);
        if (event == nullptr || (event->GetTime() == 0 && !IsNoteOrXv(event->GetType()))) {
            continue;
        }
        KelAccessGuard guard(event, this);
        const std::int64_t moved = std::max<std::int64_t>(std::int64_t{event->GetTime()} + shift, 0);
        event->MoveTo(static_cast<std::uint32_t>(std::min<std::int64_t>(moved, UINT32_MAX)), true);
    }
    SortItemsByTime();
    EncodeSequence(0);
    return true;
}

void KelScoreTrack::SortItemsByTime()
{
    std::vector<KelTrackItem*> order(GetItems().begin(), GetItems().end());
    std::stable_sort(order.begin(), order.end(), [](const KelTrackItem* a, const KelTrackItem* b) {
        return a->GetTime() < b->GetTime();
    });
    SetItemOrder(order);
}
