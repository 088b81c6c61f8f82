#pragma once
// One event of a score track: the bytes of a sequence event with its time in ms, its gate value (gate
// ticks for notes), its type and the format type of its track. Stored as "EOT_", "SEOT" and "SMOE".
//
// Types by status (n the channel nibble; in format type 3 the top bit selects channels 16-31):
// 1 note (8n; 0n), 2 note with velocity (9n; 1n), 4 control change (Bn; 3n), 8 program change (Cn; 4n),
// 16 XV event (Dn; 5n), 32 pitch bend (En; 6n), 64 exclusive (F0-FE to F7), 128 FF 00, 256 FF 2F 00,
// 512 three-byte message An, 2048 three-byte message 2n (format type 3). Anything else is type 0.

#include "sound/KelSequenceEventObject.h"

#include <cstddef>
#include <typeinfo>

class KelMidiSeqIterator;
class KelModelRegistry;

class KelScoreEvent final : public KelSequenceEventObject {
public:
    static constexpr std::uint32_t kCategory = 4;
    enum Type : std::int32_t {
        kNone = 0,
        kNote = 1,
        kVelocityNote = 2,
        kControlChange = 4,
        kProgramChange = 8,
        kXvEvent = 16,
        kPitchBend = 32,
        kExclusive = 64,
        kNoOperation = 128,
        kEndOfSequence = 256,
        kThreeByte = 512,
        kWideThreeByte = 2048,
    };

    KelScoreEvent(std::int32_t formatType, std::int32_t type);
    // The event at the iterator's position.
    KelScoreEvent(std::uint32_t time, const KelMidiSeqIterator& it);
    // The same from the bytes behind the event's duration, up to the end of the sequence data. With
    // `spanned`, also how many of those bytes the event spans in the sequence: the iterator's step behind
    // the duration (FF and an unknown second byte span the FF), for a walk that reads each event once.
    KelScoreEvent(std::uint32_t time, std::int32_t formatType, std::span<const std::uint8_t> event,
                  std::size_t* spanned = nullptr);
    KelScoreEvent(const KelScoreEvent& other) = default;

    // Storage for the events of a sequence read whole: they lie together in blocks (a few allocations
    // for thousands of events instead of one each), and a block is freed with the last of its events,
    // whoever deletes it; the large ones go back to KelSpareBlocks for the next load. Events made with
    // plain `new` are freed alone as before.
    class Batch {
    public:
        struct Block; // defined where the events are stored

        Batch() = default;
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ~Batch();
        // Room for one event; throws std::bad_alloc.
        void* Allocate();

    private:
        Block* m_block = nullptr;
        std::size_t m_used = 0;
        std::size_t m_capacity = 0;
    };
    static void* operator new(std::size_t size);
    // `new (batch) KelScoreEvent(...)`.
    static void* operator new(std::size_t size, Batch& batch);
    static void operator delete(void* pointer);
    static void operator delete(void* pointer, Batch& batch);

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;
    // Null when memory runs out.
    std::unique_ptr<KelTrackItem> Clone() const override;
    // Takes type, format type, wave flag and reserved value of another score event, then what the
    // sequence event takes.
    void CopyFrom(const KelEventObject& other) override;
    // Category 4, group 2, the type as kind.
    KelFlagWords GetFlagWords() const override;

    std::int32_t GetType() const { return m_type; }
    std::int32_t GetFormatType() const { return m_formatType; }
    std::int32_t GetReserved() const { return m_reserved; }
    // -1: the note takes its audio item's length at the next rebuild.
    void SetReserved(std::int32_t value) { m_reserved = value; }

    // Each answers -1 for an event of another type or too few bytes.
    std::int32_t GetChannel() const;
    std::int32_t GetNoteNumber() const;
    std::int32_t GetWaveIndex() const;
    std::int32_t GetVelocity() const;
    std::int32_t GetControlNumber() const;
    std::int32_t GetControlValue() const;
    std::int32_t GetProgram() const;
    std::int32_t GetXvIndex() const;
    bool IsWaveNote() const { return m_waveFlag; }
    void SetWaveNote(bool flag);

    // Exclusive forms: the volume exclusive F0 07 43 79 x 7F y v F7 and the stream exclusive
    // F0 09 43 79 k 7F 0B c p q F7.
    bool IsVolumeExclusive() const;
    std::int32_t GetVolumeExclusiveValue() const;
    bool SetVolumeExclusiveValue(std::int32_t value, bool preset);
    bool IsStreamExclusive() const;
    bool SetExclusiveParams(std::int32_t channel, std::uint8_t p, std::uint8_t q, std::int32_t kind);
    bool GetExclusiveParams(std::int32_t& channel, std::int32_t& p, std::int32_t& q) const;

    // Builders; each empties the bytes first.
    void SetControlChange(std::int32_t formatType, std::int32_t channel, std::int32_t control,
                          std::int32_t value);
    void SetProgramChange(std::int32_t formatType, std::int32_t channel, std::int32_t program);
    bool SetXvEvent(std::uint32_t time, std::int32_t value, std::int32_t channel, std::int32_t xvIndex,
                    bool reposition);
    bool SetAudioNote(std::uint32_t time, std::int32_t lengthMs, std::int32_t channel, std::int32_t waveIndex,
                      std::int32_t gateTimeBaseMs, std::int32_t velocity, bool reposition);
    // With the gate time base of the owning track.
    bool SetAudioNoteLength(std::int32_t lengthMs);

    // Audio items 0-12 are notes 0-12, items 13-31 notes 92-110.
    static std::int32_t WaveIndexToNote(std::int32_t index) { return index <= 12 ? index : index + 79; }

protected:
    // The start delay of the score track that holds the event, 0 without one.
    std::uint32_t GetTrackStartDelay() const override;

private:
    bool IsWide() const { return m_formatType == 3; }
    // Records the old state for undo before a builder empties the bytes, and moves the event.
    void MoveForBuilder(std::uint32_t time, bool reposition);
    // Only while the event is made, before it has a track; answers the bytes spanned.
    std::size_t ReadEvent(std::span<const std::uint8_t> event);

    // The flag first: it takes the byte the sequence event's bytes leave free, and the event stays
    // 80 bytes.
    bool m_waveFlag = false;
    std::int32_t m_type;
    std::int32_t m_formatType;
    std::int32_t m_reserved = -1;
};

// The item as a score event, or null: what a dynamic_cast gives (nothing derives from the class), at the
// cost of one comparison on the walks of a long score.
inline KelScoreEvent* KelAsScoreEvent(KelTrackItem* item)
{
    return item != nullptr && typeid(*item) == typeid(KelScoreEvent) ? static_cast<KelScoreEvent*>(item)
                                                                     : nullptr;
}
inline const KelScoreEvent* KelAsScoreEvent(const KelTrackItem* item)
{
    return KelAsScoreEvent(const_cast<KelTrackItem*>(item));
}

// Registers the maker the tracks use to create score events from their records.
void KelRegisterScoreEventMaker(KelModelRegistry& registry);
