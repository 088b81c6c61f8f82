#pragma once
// The base of every track: a type code, a chunk id, a track number, an ordered list of entries (the
// graphics track's blocks) and an ordered list of items (backdrop colours, score events). Every change
// of the lists is announced with a view hint and, with the record flag, recorded for undo. The track
// owns its entries and items; an operation that takes one in takes ownership when it returns normally,
// and gives it back when it throws.
//
// Positions are list iterators; the end position stands for "no position".

#include "core/KelDataObject.h"
#include "core/KelNodePool.h"
#include "core/KelTrackEntry.h"
#include "core/KelTrackItem.h"

#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <vector>

class KelChartDc;
class KelChartViewport;
class KelDataRoot;
class KelRecordReader;
class KelViewHint;

constexpr std::uint32_t kKelTrackTypeScore = 0x10000;
constexpr std::uint32_t kKelTrackTypeAudio = 0x20000;
constexpr std::uint32_t kKelTrackTypeGraphics = 0x40000;
constexpr std::uint32_t kKelTrackTypeMaster = 0x80000;
constexpr std::uint32_t kKelTrackTypeAac = 0x100000;
constexpr std::uint32_t kKelTrackTypeUnknown = 0xFFFF0000; // any code with these high bits

constexpr std::uint32_t kKelChunkIdBaseTrack = 0x40404000;
constexpr std::uint32_t kKelChunkIdScore = 0x4D545200;    // "MTR" and 0
constexpr std::uint32_t kKelChunkIdAudio = 0x41545200;    // "ATR" and 0
constexpr std::uint32_t kKelChunkIdGraphics = 0x47545200; // "GTR" and 0
constexpr std::uint32_t kKelChunkIdMaster = 0x4D535452;   // "MSTR"

class KelTrack : public KelDataObject {
public:
    using EntryList = std::list<KelTrackEntry*>;
    using EntryPosition = EntryList::iterator;
    // Its nodes come from the track's own pool.
    using ItemList = std::list<KelTrackItem*, KelPoolAllocator<KelTrackItem*>>;
    using ItemPosition = ItemList::iterator;

    explicit KelTrack(KelDataRoot* root);
    // Codes, number, data root and the program-made flag; the lists start empty.
    KelTrack(const KelTrack& other);
    ~KelTrack() override;

    // Announces a change of the flag before and after it.
    bool SetSelected(bool selected) override;

    // The "TRCK" record.
    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;

    virtual std::unique_ptr<KelTrack> Clone() const = 0;
    virtual void CopyCodes(const KelTrack& other) = 0;
    virtual std::uint32_t GetTypeCode() const { return m_typeCode; }
    virtual void SetTypeCode(std::uint32_t code) { m_typeCode = code; }
    virtual std::uint32_t GetChunkId() const { return m_chunkId; }
    virtual int GetTrackNumber() const { return m_trackNumber; }
    virtual void SetTrackNumber(int number) { m_trackNumber = static_cast<std::uint16_t>(number); }
    // The track's own information operation (the graphics track's shows its dialog).
    virtual void ShowInformation() = 0;
    // The time-base code of the track's header record; -1 for a track that has none.
    virtual int GetTimebase() const { return -1; }
    // The graphics track's colour setting; the undo replay gives the previous colour back through it.
    virtual void SetColorSetting(std::uint32_t /*color*/, bool /*record*/) {}
    // The AAC track takes the values of the document's AAC data through it.
    virtual void OnDataChanged() {}
    // Gives the track's parameter sets the document font anew; only the graphics track has any.
    virtual void RebindFonts() {}
    // Whether the document may keep a time mark at the position; the graphics track refuses one before its
    // start delay.
    virtual bool AcceptsTimeMark(std::uint32_t /*position*/) const { return true; }
    // The track chart asks any track for its rows; a track without rows draws nothing and stands one
    // row high. The chart tracks answer with their rows.
    virtual void DrawRows(KelChartDc& /*dc*/, const KelChartViewport* /*view*/, int /*unused*/,
                          int /*yOffset*/)
    {
    }
    virtual int GetRowsHeight() const { return 24; }
    virtual void SetRowsTimeMode(int /*mode*/) {}
    virtual void SetRowsOption(int /*value*/) {}

    KelDataRoot* GetDataRoot() const { return m_dataRoot; }
    void SetDataRoot(KelDataRoot* root) { m_dataRoot = root; }
    void SetProgramMade() { m_programMade = true; }
    bool IsProgramMade() const { return m_programMade; }

    // Entries.
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    const EntryList& GetEntries() const { return m_entries; }
    KelTrackEntry* GetEntryAt(int index) const;
    KelTrackEntry* GetEntryAtPosition(EntryPosition position) const;
    EntryPosition GetEntryHeadPosition() { return m_entries.begin(); }
    EntryPosition GetEntryEndPosition() { return m_entries.end(); }
    EntryPosition GetEntryPosition(int index);
    EntryPosition FindEntry(const KelDataObject* entry);
    bool HasEntry(const KelDataObject* entry) const;
    int GetEntryIndex(const KelDataObject* entry) const;

    // Null for the score and audio kinds, a graphics block for its kind (through its registered
    // maker); any other kind throws KelUserException. The entry is not inserted.
    virtual std::unique_ptr<KelTrackEntry> CreateEntry(std::uint32_t kind, std::uint32_t startTime,
                                                       std::uint32_t length);
    // A backdrop colour for {1, 1, 2}, a score event for {4, 2, value}, else null.
    virtual std::unique_ptr<KelTrackItem> CreateItem(const KelItemCreationRecord& record);

    // The entry operations are virtual: the graphics track keeps its parameter-use counts by them.
    // Insertions throw KelUserException for a null entry or anchor or an entry of another kind.
    virtual void AddEntryHead(KelTrackEntry* entry, bool record);
    virtual void AddEntryTail(KelTrackEntry* entry, bool record);
    // Before the first entry that starts later; equal start times keep their insertion order.
    virtual void InsertEntrySorted(KelTrackEntry* entry, bool record);
    virtual void InsertEntryAfter(EntryPosition position, KelTrackEntry* entry, bool record);
    virtual void InsertEntryAfterEntry(const KelDataObject* previous, KelTrackEntry* entry, bool record);
    virtual void InsertEntryAfterIndex(int index, KelTrackEntry* entry, bool record);
    virtual void InsertEntryBefore(EntryPosition position, KelTrackEntry* entry, bool record);
    virtual void InsertEntryBeforeEntry(const KelDataObject* next, KelTrackEntry* entry, bool record);
    virtual void InsertEntryBeforeIndex(int index, KelTrackEntry* entry, bool record);

    // Deletion closes the entry's editor and deselects it; with the record taken the history keeps
    // the entry, otherwise it is freed. False for no entry or a busy one.
    virtual bool DeleteEntryAtPosition(EntryPosition position, bool record);
    virtual bool DeleteEntryByPointer(KelTrackEntry* entry, bool record);
    virtual bool DeleteEntryAt(int index, bool record);
    // Removal hands the entry to the caller; null when there is none.
    virtual KelTrackEntry* RemoveEntryAtPosition(EntryPosition position);
    virtual KelTrackEntry* RemoveEntry(KelTrackEntry* entry);
    virtual KelTrackEntry* RemoveEntryAt(int index);

    // Items.
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const ItemList& GetItems() const { return m_items; }
    KelTrackItem* GetFirstItem() const { return m_items.empty() ? nullptr : m_items.front(); }
    KelTrackItem* GetItemAt(int index) const;
    KelTrackItem* GetItemAtPosition(ItemPosition position) const;
    ItemPosition GetItemHeadPosition() { return m_items.begin(); }
    ItemPosition GetItemEndPosition() { return m_items.end(); }
    ItemPosition FindItem(const KelDataObject* item);
    bool HasItem(const KelDataObject* item) const;
    int GetItemIndex(const KelDataObject* item) const;

    void AddItemHead(KelTrackItem* item, bool record);
    void AddItemTail(KelTrackItem* item, bool record);
    // Before the first item with a later time; equal times keep their insertion order.
    void InsertItemSorted(KelTrackItem* item, bool record);
    // InsertItemSorted(item, false) of each item of a run in turn, for a fill in time order (a load of a
    // sequence read whole): the same list, indices and owner links. While nobody can see the items
    // arrive (no data root, or its hints held, as while a record reads itself) an item not earlier than
    // the last is linked at the end and attached, and the document is marked modified once for the run;
    // otherwise each takes InsertItemSorted with its hint. When it throws, the items from the one it
    // failed on are still the caller's (the item count tells how many were taken).
    void AppendItemsInOrder(std::span<KelTrackItem* const> items);
    void InsertItemAfter(ItemPosition position, KelTrackItem* item, bool record);
    void InsertItemAfterItem(const KelDataObject* previous, KelTrackItem* item, bool record);
    void InsertItemBefore(ItemPosition position, KelTrackItem* item, bool record);
    // With the record taken the history keeps the item, otherwise it is freed. False for no item, an
    // item not in this track or a busy one.
    bool RemoveItem(KelTrackItem* item, bool record);
    KelTrackItem* RemoveItemAtPosition(ItemPosition position);
    void DeleteAllItems();

    void CloseEntryEditors();
    // Run when the data root removes the track from its document: closes the entries' editors; the
    // graphics track first keeps its track information for the next new track.
    virtual void RefreshEntries() { CloseEntryEditors(); }
    // A change record in the data root's history; false without a data root or an open step.
    bool RecordChange(std::uint32_t code, KelDataObject* object, KelDataObject* previous, KelTrack* container,
                      KelDataObject* saved);
    // The colour setting's previous value, for its setter.
    bool RecordColorChange(std::uint32_t previousColor);

protected:
    void SetChunkIdValue(std::uint32_t chunkId) { m_chunkId = chunkId; }
    // The same items in another order (a sort of the track's own); nothing else is told or recorded.
    // False, with the order unchanged, when the list does not hold exactly the track's items.
    bool SetItemOrder(const std::vector<KelTrackItem*>& order);
    void SendHint(const KelViewHint& hint) const;
    void MarkModified() const;

private:
    void InsertEntryAt(EntryPosition before, KelTrackEntry* entry, bool record);
    // `index` is the place of `before`, which the new entry takes.
    void InsertEntryAt(EntryPosition before, int index, KelTrackEntry* entry, bool record);
    void InsertItemAt(ItemPosition before, KelTrackItem* item, bool record);
    void InsertItemAt(ItemPosition before, int index, KelTrackItem* item, bool record);
    void ReadEntries(KelRecordReader& reader);
    void ReadItems(KelRecordReader& reader);

    std::uint32_t m_chunkId = kKelChunkIdBaseTrack;
    std::uint16_t m_trackNumber = 0;
    std::uint32_t m_typeCode = 0;
    KelDataRoot* m_dataRoot;
    EntryList m_entries;
    // The size of a node of a list of pointers (two links and the pointer).
    KelNodePool m_itemNodes{3 * sizeof(void*)};
    ItemList m_items{ItemList::allocator_type(&m_itemNodes)};
    bool m_programMade = false;
};
