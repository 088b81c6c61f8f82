#pragma once
// The record that goes with every change the document announces to its views. One record class carries
// every hint; each of its constructor classes fills only its own fields, and a view reads only the fields
// that belong to the code it receives. The code travels in the record, so a view's update handler needs
// nothing else. Hints live on the sender's stack for the duration of one announcement.

#include <cstdint>

class KelDataObject;
class KelDataRoot;
class KelTrack;
class KelTrackEntry;
class KelTrackItem;

// Hint codes. Before/after pairs send the same code twice unless a pair of codes is named.
constexpr std::uint32_t kKelHintContentsReplaced = 0x10000000; // no record: drop every document pointer
constexpr std::uint32_t kKelHintEventInserted = 0x20000;
constexpr std::uint32_t kKelHintEventRemoved = 0x20001;
constexpr std::uint32_t kKelHintEventChanged = 0x20002;
constexpr std::uint32_t kKelHintEventMoved = 0x20003;
constexpr std::uint32_t kKelHintEventSelection = 0x20004;
constexpr std::uint32_t kKelHintEventShown = 0x20006;
constexpr std::uint32_t kKelHintEntryInserted = 0x30000;
constexpr std::uint32_t kKelHintEntryRemoved = 0x30001; // index before the removal
constexpr std::uint32_t kKelHintEntryChanged = 0x30002;
constexpr std::uint32_t kKelHintEntrySelected = 0x30003;  // after the selection changed
constexpr std::uint32_t kKelHintEntrySelecting = 0x30004; // before the selection changes
constexpr std::uint32_t kKelHintTrackInserted = 0x40000;
constexpr std::uint32_t kKelHintTrackRemoved = 0x40001; // index before the removal
constexpr std::uint32_t kKelHintTrackChanged = 0x40002;
constexpr std::uint32_t kKelHintTrackSelection = 0x40003;
constexpr std::uint32_t kKelHintRefreshAll = 0x50003;
constexpr std::uint32_t kKelHintReplayDone = 0x50005; // just before the refresh that ends Undo and Redo
constexpr std::uint32_t kKelHintQuantizeChanged = 0x60000;
constexpr std::uint32_t kKelHintContentsInfoChanged = 0x60001;
constexpr std::uint32_t kKelHintItemInserted = 0x70000;
constexpr std::uint32_t kKelHintItemRemoved = 0x70001; // index before the removal
constexpr std::uint32_t kKelHintItemChanged = 0x70002;
constexpr std::uint32_t kKelHintItemSelection = 0x70003;

// Which record a hint code carries.
enum class KelHintRecord : std::uint8_t { None, Track, Block, TrackItem, Event, DataRoot, Unknown };
KelHintRecord KelGetHintRecord(std::uint32_t code);

class KelViewHint {
public:
    // A code that travels without a record (kKelHintContentsReplaced).
    explicit KelViewHint(std::uint32_t code);
    virtual ~KelViewHint() = default;

    std::uint32_t GetCode() const { return m_code; }
    KelTrack* GetTrack() const { return m_track; }
    int GetTrackIndex() const { return m_trackIndex; }
    KelTrackEntry* GetEntry() const { return m_entry; }
    int GetEntryIndex() const { return m_entryIndex; }
    KelDataObject* GetEvent() const { return m_event; }
    // The event's value or index for event hints, the item's index for item hints.
    std::int32_t GetValue() const { return m_value; }
    KelDataRoot* GetDataRoot() const { return m_dataRoot; }
    KelTrackItem* GetItem() const { return m_item; }

protected:
    // Throws std::invalid_argument when `code` does not carry `record`: a sender built the wrong hint.
    KelViewHint(std::uint32_t code, KelHintRecord record);

    std::uint32_t m_code;
    KelTrack* m_track = nullptr;
    int m_trackIndex = -1;
    KelTrackEntry* m_entry = nullptr;
    int m_entryIndex = -1;
    KelDataObject* m_event = nullptr;
    std::int32_t m_value = 0;
    KelDataRoot* m_dataRoot = nullptr;
    KelTrackItem* m_item = nullptr;
};

// A track and its index in the data root's track list.
class KelTrackHint : public KelViewHint {
public:
    KelTrackHint(std::uint32_t code, KelTrack* track, int index);
};

// An entry (a block) and its index in its track.
class KelBlockHint : public KelViewHint {
public:
    KelBlockHint(std::uint32_t code, KelTrackEntry* entry, int index);
};

// An item and its index in its track.
class KelTrackItemHint : public KelViewHint {
public:
    KelTrackItemHint(std::uint32_t code, KelTrackItem* item, int index);
};

// An event and a value: its index in its block, or the changed value, as the sender passes it.
class KelEventHint : public KelViewHint {
public:
    KelEventHint(std::uint32_t code, KelDataObject* event, std::int32_t value);
};

class KelDataRootHint : public KelViewHint {
public:
    KelDataRootHint(std::uint32_t code, KelDataRoot* root);
};
