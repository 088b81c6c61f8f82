/*
 * Keeps a track's entries and items in two lists that own their objects, and saves and loads them
 * as a "TRCK" record. The various insertions end in InsertEntryAt or InsertItemAt, which link the
 * object, attach it, record the change on request, and then tell the views and set the modified
 * mark; AppendItemsInOrder has a shorter path for a run of items. An object belongs to the track
 * once its insertion returns. On deletion it passes to the change history if that takes the
 * record, and is destroyed otherwise. The data root may be null, in which case there are no hints,
 * marks or history.
 */
#include "core/KelTrack.h"

#include "core/KelAccessGuard.h"
#include "core/KelChangeRecord.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/KelTaggedRecord.h"
#include "core/KelViewHint.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// Item ids of the "TRCK" record.
constexpr std::uint32_t kItemTypeCode = 0;
constexpr std::uint32_t kItemChunkId = 1;
constexpr std::uint32_t kItemTrackNumber = 2;
constexpr std::uint32_t kItemEntries = 3;
constexpr std::uint32_t kItemItems = 4;
constexpr std::uint32_t kItemProgramMade = 5;

// Write puts out 4 + 4 + 2 + 4 + 4 + 4 = 22 bytes of values for empty lists; the other 56 are the
// headers of the record and its six items. These sizes must change together with Write,
// ReadEntries and ReadItems.
constexpr std::uint32_t kTrackRecordSize = 78; // the record of a track with empty lists
constexpr std::uint32_t kEntryPrefixSize = 12; // kind, start time, length
constexpr std::uint32_t kItemPrefixSize = 20;  // the creation record

// Compares addresses only and never looks into `object`, so a pointer that is not in the list is a
// valid question and gives end(). The elements are converted to the base class first, because
// callers may hold only a KelDataObject pointer.
template <class List, class T> typename List::iterator FindIn(List& list, const T* object)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (static_cast<const KelDataObject*>(*it) == object) {
            return it;
        }
    }
    return list.end();
}

// Walks the list and gives -1 when the object is not there. A null object would match a null
// element, which is why HasEntry and HasItem rule out null beforehand.
template <class List> int IndexIn(const List& list, const KelDataObject* object)
{
    int index = 0;
    for (const auto* element : list) {
        if (static_cast<const KelDataObject*>(element) == object) {
            return index;
        }
        ++index;
    }
    return -1;
}

// The index a new element takes when it is linked in front of `before`.
template <class List> int PlaceIndex(const List& list, typename List::const_iterator before)
{
    if (before == list.end()) {
        return static_cast<int>(list.size());
    }
    return static_cast<int>(std::distance(list.begin(), before));
}

// Where a new element of the time goes: before the first one that is later, so equal times keep their
// insertion order. Files store their lists in time order, so the end is checked first and a load
// appends without a walk; the index comes with the place.
template <class List, class TimeOf>
std::pair<typename List::iterator, int> SortedPlace(List& list, std::uint32_t time, TimeOf timeOf)
{
    // The empty test has to come first, since back() needs an element. With times 0, 10, 10, 20, a
    // new 20 is placed at the end at once, while a new 10 goes in front of the 20 with index 3.
    if (list.empty() || timeOf(list.back()) <= time) {
        return {list.end(), static_cast<int>(list.size())};
    }
    int index = 0;
    auto before = list.begin();
    // No test for the end is needed: the check above has shown that the last element is later than
    // `time`, so the walk stops there at the latest.
    while (timeOf(*before) <= time) {
        ++before;
        ++index;
    }
    return {before, index};
}

// Any index outside the list, the size itself included, becomes end(). The callers read end() as
// "no such element": insertions next to it throw, deletions return false and removals return null.
template <class List> typename List::iterator PositionOf(List& list, int index)
{
    if (index < 0 || index >= static_cast<int>(list.size())) {
        return list.end();
    }
    return std::next(list.begin(), index);
}

} // namespace

KelTrack::KelTrack(KelDataRoot* root) : m_dataRoot(root) {}

// The copy takes the track's own values and the data root but starts with empty lists. Copying the
// pointers would give two tracks the same objects, and each destructor would delete them.
KelTrack::KelTrack(const KelTrack& other)
    : KelDataObject(other), m_chunkId(other.m_chunkId), m_trackNumber(other.m_trackNumber),
      m_typeCode(other.m_typeCode), m_dataRoot(other.m_dataRoot), m_programMade(other.m_programMade)
{
}

KelTrack::~KelTrack()
{
    for (KelTrackEntry* entry : m_entries) {
        delete entry;
    }
    // The items of a long list were made long before and are no longer in the cache: those some places
    // ahead are fetched while one is deleted, instead of each waiting for its lines; and each node goes
    // with its item, while its line is at hand, not in a second walk of the list.
    constexpr int kAhead = 8;
    // `ahead` runs eight places in front of the item being deleted. In a list of ten, the items at
    // 8 and 9 are fetched while 0 and 1 are deleted; a list of eight or fewer fetches nothing.
    // Removing the front node leaves the iterator valid, because it never points at that node.
    auto ahead = m_items.begin();
    for (int i = 0; i < kAhead && ahead != m_items.end(); ++i) {
        ++ahead;
    }
    while (!m_items.empty()) {
        if (ahead != m_items.end()) {
            __builtin_prefetch(*ahead);
            __builtin_prefetch(reinterpret_cast<const char*>(*ahead) + 64);
            ++ahead;
        }
        KelTrackItem* item = m_items.front();
        m_items.pop_front();
        delete item;
    }
}

void KelTrack::SendHint(const KelViewHint& hint) const
{
    if (m_dataRoot) {
        m_dataRoot->UpdateAllViews(hint);
    }
}

void KelTrack::MarkModified() const
{
    if (m_dataRoot) {
        m_dataRoot->SetModified();
    }
}

// Returns the previous state, which equals `selected` when nothing changes; no hint goes out then.
// Otherwise the same hint is sent before and after the change, so the views are called once in the
// old state and once in the new one. The index is -1 without a data root.
bool KelTrack::SetSelected(bool selected)
{
    if (selected == IsSelected()) {
        return selected;
    }
    const int index = m_dataRoot ? m_dataRoot->FindTrackIndex(this) : -1;
    SendHint(KelTrackHint(kKelHintTrackSelection, this, index));
    bool old = KelDataObject::SetSelected(selected);
    SendHint(KelTrackHint(kKelHintTrackSelection, this, index));
    return old;
}

// True means that the history took the record and with it the object, so a deleting caller must
// not destroy it. False, also given without a data root, leaves the object with the caller.
bool KelTrack::RecordChange(std::uint32_t code, KelDataObject* object, KelDataObject* previous,
                            KelTrack* container, KelDataObject* saved)
{
    return m_dataRoot && m_dataRoot->AddRecord(code, object, previous, container, saved);
}

bool KelTrack::RecordColorChange(std::uint32_t previousColor)
{
    return m_dataRoot && m_dataRoot->AddColorRecord(previousColor, this);
}

// ---- entries ----

KelTrackEntry* KelTrack::GetEntryAt(int index) const
{
    if (index < 0 || index >= GetEntryCount()) {
        return nullptr;
    }
    return *std::next(m_entries.begin(), index);
}

KelTrackEntry* KelTrack::GetEntryAtPosition(EntryPosition position) const
{
    return position == m_entries.end() ? nullptr : *position;
}

KelTrack::EntryPosition KelTrack::GetEntryPosition(int index)
{
    return PositionOf(m_entries, index);
}

KelTrack::EntryPosition KelTrack::FindEntry(const KelDataObject* entry)
{
    return FindIn(m_entries, entry);
}

bool KelTrack::HasEntry(const KelDataObject* entry) const
{
    return entry && IndexIn(m_entries, entry) >= 0;
}

int KelTrack::GetEntryIndex(const KelDataObject* entry) const
{
    return IndexIn(m_entries, entry);
}

// Score and audio kinds give null, as does a graphics block when no maker is registered; any other
// kind throws. ReadEntries turns both outcomes into the same unreadable-version failure.
std::unique_ptr<KelTrackEntry> KelTrack::CreateEntry(std::uint32_t kind, std::uint32_t startTime,
                                                     std::uint32_t length)
{
    switch (kind) {
    case kKelTrackTypeScore:
    case kKelTrackTypeAudio:
        return nullptr;
    case kKelGraphicsBlockKind:
        if (KelEntryMaker maker = KelRegistryOf(m_dataRoot).GetGraphicsBlockMaker()) {
            return maker(m_dataRoot, this, startTime, length);
        }
        return nullptr;
    default:
        throw KelUserException();
    }
}

// The first three values of the record choose the maker. A record starting 1, 1, 2 asks for the
// backdrop colour and one starting 4, 2 for a score event, whose third value is handed on to the
// maker. Other combinations, such as 1, 1, 3, and a maker that is not registered give null.
std::unique_ptr<KelTrackItem> KelTrack::CreateItem(const KelItemCreationRecord& record)
{
    if (record[0] == 1 && record[1] == 1 && record[2] == 2) {
        if (KelItemMaker maker = KelRegistryOf(m_dataRoot).GetBackdropColorMaker()) {
            return maker(*this, record[2]);
        }
    } else if (record[0] == 4 && record[1] == 2) {
        if (KelItemMaker maker = KelRegistryOf(m_dataRoot).GetScoreEventMaker()) {
            return maker(*this, record[2]);
        }
    }
    return nullptr;
}

void KelTrack::InsertEntryAt(EntryPosition before, KelTrackEntry* entry, bool record)
{
    InsertEntryAt(before, PlaceIndex(m_entries, before), entry, record);
}

// `index` must be the place of `before` counted ahead of the insertion, as that is the place the
// new entry takes. With three entries and `before` at the end it is 3.
void KelTrack::InsertEntryAt(EntryPosition before, int index, KelTrackEntry* entry, bool record)
{
    KelAccessGuard guard(entry, this);
    EntryPosition position = m_entries.insert(before, entry);
    // If attaching or recording throws, the node is taken out again and the entry still belongs to
    // the caller. The result of RecordChange does not matter here, since the entry stays in the
    // list either way.
    try {
        entry->AttachToTrack(this, m_dataRoot);
        if (record) {
            RecordChange(kKelChangeEntryInserted, entry, nullptr, this, entry);
        }
    } catch (...) {
        m_entries.erase(position);
        throw;
    }
    // Sent only now, when the entry is linked and attached, so that a view asking the track finds
    // it at `index`.
    SendHint(KelBlockHint(kKelHintEntryInserted, entry, index));
    MarkModified();
}

namespace {
// A track accepts only entries whose kind equals its own type code; ReadEntries demands the same
// of a file. The public insertions call this before they change anything, so a refused entry
// leaves the track as it was.
void RequireEntry(const KelTrackEntry* entry, std::uint32_t typeCode)
{
    if (!entry || entry->GetKindCode() != typeCode) {
        throw KelUserException();
    }
}
} // namespace

void KelTrack::AddEntryHead(KelTrackEntry* entry, bool record)
{
    RequireEntry(entry, GetTypeCode());
    InsertEntryAt(m_entries.begin(), entry, record);
}

void KelTrack::AddEntryTail(KelTrackEntry* entry, bool record)
{
    RequireEntry(entry, GetTypeCode());
    InsertEntryAt(m_entries.end(), entry, record);
}

void KelTrack::InsertEntrySorted(KelTrackEntry* entry, bool record)
{
    RequireEntry(entry, GetTypeCode());
    const auto [before, index] = SortedPlace(m_entries, entry->GetStartTime(),
                                             [](const KelTrackEntry* e) { return e->GetStartTime(); });
    InsertEntryAt(before, index, entry, record);
}

// The end position is refused because there is no entry to follow and std::next must not step past
// the end. FindEntry and GetEntryPosition give that position for a missing neighbour, so the two
// forms below throw as well. Start times are not compared here: the caller keeps the time order
// that InsertEntrySorted builds on.
void KelTrack::InsertEntryAfter(EntryPosition position, KelTrackEntry* entry, bool record)
{
    RequireEntry(entry, GetTypeCode());
    if (position == m_entries.end()) {
        throw KelUserException();
    }
    InsertEntryAt(std::next(position), entry, record);
}

void KelTrack::InsertEntryAfterEntry(const KelDataObject* previous, KelTrackEntry* entry, bool record)
{
    InsertEntryAfter(FindEntry(previous), entry, record);
}

void KelTrack::InsertEntryAfterIndex(int index, KelTrackEntry* entry, bool record)
{
    InsertEntryAfter(GetEntryPosition(index), entry, record);
}

// Inserting in front of end() would be an append, but here that position means a missing neighbour
// and throws. AddEntryTail is the way to append.
void KelTrack::InsertEntryBefore(EntryPosition position, KelTrackEntry* entry, bool record)
{
    RequireEntry(entry, GetTypeCode());
    if (position == m_entries.end()) {
        throw KelUserException();
    }
    InsertEntryAt(position, entry, record);
}

void KelTrack::InsertEntryBeforeEntry(const KelDataObject* next, KelTrackEntry* entry, bool record)
{
    InsertEntryBefore(FindEntry(next), entry, record);
}

void KelTrack::InsertEntryBeforeIndex(int index, KelTrackEntry* entry, bool record)
{
    InsertEntryBefore(GetEntryPosition(index), entry, record);
}

// Returns false without any change for a missing or busy entry. `previous` and the change record
// must be taken while the entry is still linked, since erasing it makes `position` invalid. The
// editor is closed and the selection cleared before the entry leaves the list.
bool KelTrack::DeleteEntryAtPosition(EntryPosition position, bool record)
{
    if (position == m_entries.end()) {
        return false;
    }
    KelTrackEntry* entry = *position;
    if (!entry || entry->GetBusyCount() > 0) {
        return false;
    }
    KelTrackEntry* previous = position == m_entries.begin() ? nullptr : *std::prev(position);
    KelAccessGuard guard(entry, this);
    const bool kept = record && RecordChange(kKelChangeEntryRemoved, entry, previous, this, entry);
    entry->CloseEditor();
    entry->SetSelected(false);
    RemoveEntryAtPosition(position);
    // An entry the history has kept must live on so that its record stays usable. Otherwise nobody
    // owns it any more and it is destroyed, after the guard has let go of it.
    if (!kept) {
        guard.Restore();
        delete entry;
    }
    return true;
}

bool KelTrack::DeleteEntryByPointer(KelTrackEntry* entry, bool record)
{
    return entry && DeleteEntryAtPosition(FindEntry(entry), record);
}

bool KelTrack::DeleteEntryAt(int index, bool record)
{
    return DeleteEntryAtPosition(GetEntryPosition(index), record);
}

// Hands the entry over to the caller, who must delete it or insert it elsewhere; nothing is
// recorded. The index is counted before the erase, and the hint follows it, so it names the place
// the entry had.
KelTrackEntry* KelTrack::RemoveEntryAtPosition(EntryPosition position)
{
    if (position == m_entries.end() || !*position) {
        return nullptr;
    }
    KelTrackEntry* entry = *position;
    KelAccessGuard guard(entry, this);
    const int index = static_cast<int>(std::distance(m_entries.begin(), position));
    m_entries.erase(position);
    SendHint(KelBlockHint(kKelHintEntryRemoved, entry, index));
    MarkModified();
    return entry;
}

KelTrackEntry* KelTrack::RemoveEntry(KelTrackEntry* entry)
{
    return entry ? RemoveEntryAtPosition(FindEntry(entry)) : nullptr;
}

KelTrackEntry* KelTrack::RemoveEntryAt(int index)
{
    return RemoveEntryAtPosition(GetEntryPosition(index));
}

void KelTrack::CloseEntryEditors()
{
    for (KelTrackEntry* entry : m_entries) {
        entry->CloseEditor();
    }
}

// ---- items ----

KelTrackItem* KelTrack::GetItemAt(int index) const
{
    if (index < 0 || index >= GetItemCount()) {
        return nullptr;
    }
    return *std::next(m_items.begin(), index);
}

KelTrackItem* KelTrack::GetItemAtPosition(ItemPosition position) const
{
    return position == m_items.end() ? nullptr : *position;
}

KelTrack::ItemPosition KelTrack::FindItem(const KelDataObject* item)
{
    return FindIn(m_items, item);
}

bool KelTrack::HasItem(const KelDataObject* item) const
{
    return item && IndexIn(m_items, item) >= 0;
}

int KelTrack::GetItemIndex(const KelDataObject* item) const
{
    return IndexIn(m_items, item);
}

void KelTrack::InsertItemAt(ItemPosition before, KelTrackItem* item, bool record)
{
    InsertItemAt(before, PlaceIndex(m_items, before), item, record);
}

// Works as the insertion of an entry does, with the same way back on an exception: the item is
// unlinked and remains the caller's.
void KelTrack::InsertItemAt(ItemPosition before, int index, KelTrackItem* item, bool record)
{
    KelAccessGuard guard(item, this);
    ItemPosition position = m_items.insert(before, item);
    try {
        item->AttachToTrack(this);
        if (record) {
            RecordChange(kKelChangeItemInserted, item, nullptr, this, item);
        }
    } catch (...) {
        m_items.erase(position);
        throw;
    }
    // Without a data root there are no views to tell; the hint is not even made (a load of a long
    // score inserts every event here).
    if (m_dataRoot) {
        SendHint(KelTrackItemHint(kKelHintItemInserted, item, index));
        MarkModified();
    }
}

namespace {
void RequireItem(const KelTrackItem* item)
{
    if (!item) {
        throw KelUserException();
    }
}
} // namespace

void KelTrack::AddItemHead(KelTrackItem* item, bool record)
{
    RequireItem(item);
    InsertItemAt(m_items.begin(), item, record);
}

void KelTrack::AddItemTail(KelTrackItem* item, bool record)
{
    RequireItem(item);
    InsertItemAt(m_items.end(), item, record);
}

void KelTrack::InsertItemSorted(KelTrackItem* item, bool record)
{
    RequireItem(item);
    const auto [before, index] =
        SortedPlace(m_items, item->GetTime(), [](const KelTrackItem* i) { return i->GetTime(); });
    InsertItemAt(before, index, item, record);
}

// Gives the same order as inserting the items one by one by time, without recording them. If it
// throws, for example on a null item, those already added stay in the track and the caller still
// owns the rest.
void KelTrack::AppendItemsInOrder(std::span<KelTrackItem* const> items)
{
    if (m_dataRoot && m_dataRoot->IsAnnouncing()) {
        for (KelTrackItem* item : items) {
            InsertItemSorted(item, false);
        }
        return;
    }
    // Nobody can look while the items arrive (no root, or its hints are held): what InsertItemAt does,
    // less the guard that only a hint or the history could see, and one modified mark for the run.
    // An earlier item takes the sorted insertion, so the last time stays.
    std::uint32_t last = m_items.empty() ? 0 : m_items.back()->GetTime();
    bool appended = false;
    try {
        for (KelTrackItem* item : items) {
            RequireItem(item);
            const std::uint32_t time = item->GetTime();
            // For times 5, 7, 6, 8 in an empty track, 5 and 7 are appended, 6 is put in front of 7
            // while `last` stays 7, and 8 is appended again. An equal time is appended, which
            // matches the rule of SortedPlace.
            if (!m_items.empty() && time < last) {
                InsertItemSorted(item, false); // marks on its own
                continue;
            }
            m_items.push_back(item);
            try {
                item->AttachToTrack(this);
            } catch (...) {
                m_items.pop_back();
                throw;
            }
            appended = true;
            last = time;
        }
    } catch (...) {
        // The items appended before the failure remain in the track, so the document has changed
        // and must be marked before the exception goes on.
        if (appended) {
            MarkModified();
        }
        throw;
    }
    if (appended) {
        MarkModified();
    }
}

void KelTrack::InsertItemAfter(ItemPosition position, KelTrackItem* item, bool record)
{
    RequireItem(item);
    if (position == m_items.end()) {
        throw KelUserException();
    }
    InsertItemAt(std::next(position), item, record);
}

void KelTrack::InsertItemAfterItem(const KelDataObject* previous, KelTrackItem* item, bool record)
{
    InsertItemAfter(FindItem(previous), item, record);
}

void KelTrack::InsertItemBefore(ItemPosition position, KelTrackItem* item, bool record)
{
    RequireItem(item);
    if (position == m_items.end()) {
        throw KelUserException();
    }
    InsertItemAt(position, item, record);
}

// Despite its name this also destroys the item, unless the history keeps it; RemoveItemAtPosition
// is the form that returns it. A null, busy or foreign item gives false and changes nothing.
bool KelTrack::RemoveItem(KelTrackItem* item, bool record)
{
    if (!item || item->GetBusyCount() > 0) {
        return false;
    }
    ItemPosition position = FindItem(item);
    if (position == m_items.end()) {
        return false;
    }
    KelTrackItem* previous = position == m_items.begin() ? nullptr : *std::prev(position);
    KelAccessGuard guard(item, this);
    const bool kept = record && RecordChange(kKelChangeItemRemoved, item, previous, this, item);
    const int index = static_cast<int>(std::distance(m_items.begin(), position));
    m_items.erase(position);
    SendHint(KelTrackItemHint(kKelHintItemRemoved, item, index));
    MarkModified();
    // This comes last because the hint above still carries the item's pointer.
    if (!kept) {
        guard.Restore();
        delete item;
    }
    return true;
}

KelTrackItem* KelTrack::RemoveItemAtPosition(ItemPosition position)
{
    if (position == m_items.end() || !*position) {
        return nullptr;
    }
    KelTrackItem* item = *position;
    KelAccessGuard guard(item, this);
    const int index = static_cast<int>(std::distance(m_items.begin(), position));
    m_items.erase(position);
    SendHint(KelTrackItemHint(kKelHintItemRemoved, item, index));
    MarkModified();
    return item;
}

// Sends no hints, records nothing, sets no modified mark and does not ask for busy counts, so a
// caller that needs any of these has to see to it. Each pointer leaves the list before its item is
// deleted, so the list never holds a deleted item.
void KelTrack::DeleteAllItems()
{
    while (!m_items.empty()) {
        KelTrackItem* item = m_items.front();
        m_items.pop_front();
        delete item;
    }
}

// ---- the "TRCK" record ----

std::uint32_t KelTrack::GetArchiveSize() const
{
    // Must come to exactly the bytes Write produces. A track with one entry whose own record takes
    // 100 bytes and no items gives 78 + 12 + 100 = 190.
    std::uint32_t size = kTrackRecordSize;
    for (const KelTrackEntry* entry : m_entries) {
        size += entry->GetArchiveSize() + kEntryPrefixSize;
    }
    for (const KelTrackItem* item : m_items) {
        size += item->GetArchiveSize() + kItemPrefixSize;
    }
    return size;
}

bool KelTrack::Write(KelArchive& archive) const
{
    // The 6 is the number of items written below and has to change with them. The type code goes
    // first because Read compares the kind of each entry with it.
    KelWriteRecordHeader(archive, "TRCK", 6);
    KelWriteItemU32(archive, kItemTypeCode, GetTypeCode());
    KelWriteItemU32(archive, kItemChunkId, GetChunkId());
    KelWriteItemU16(archive, kItemTrackNumber, static_cast<std::uint16_t>(GetTrackNumber()));

    // An entry is measured once: a block's size walks all its events.
    std::vector<std::uint32_t> entrySizes;
    entrySizes.reserve(m_entries.size());
    // The 4 is the entry count. The size is needed in the item header, ahead of the entries
    // themselves, so it is added up first: records of 100 and 50 bytes give 4 + 112 + 62 = 178.
    std::uint32_t entriesSize = 4;
    for (const KelTrackEntry* entry : m_entries) {
        entrySizes.push_back(entry->GetArchiveSize());
        entriesSize += kEntryPrefixSize + entrySizes.back();
    }
    KelWriteItemHeader(archive, kItemEntries, entriesSize);
    archive.WriteU32(static_cast<std::uint32_t>(m_entries.size()));
    std::size_t index = 0;
    for (const KelTrackEntry* entry : m_entries) {
        archive.WriteU32(entry->GetKindCode());
        archive.WriteU32(entry->GetStartTime());
        archive.WriteU32(entry->GetLength());
        KelWriteNestedRecord(archive, *entry, entrySizes[index++]);
    }

    std::uint32_t itemsSize = 4;
    for (const KelTrackItem* item : m_items) {
        itemsSize += kItemPrefixSize + item->GetArchiveSize();
    }
    KelWriteItemHeader(archive, kItemItems, itemsSize);
    archive.WriteU32(static_cast<std::uint32_t>(m_items.size()));
    for (const KelTrackItem* item : m_items) {
        // Starts zeroed, so a value that the item does not fill in is written as 0.
        KelItemCreationRecord creation{};
        item->FillCreationRecord(creation);
        for (std::uint32_t value : creation) {
            archive.WriteU32(value);
        }
        KelWriteNestedRecord(archive, *item);
    }

    KelWriteItemU32(archive, kItemProgramMade, m_programMade ? 1 : 0);
    return true;
}

// Items are taken in the order the file has them; an unknown id is ignored, and an item that is
// absent leaves its member as it was.
bool KelTrack::Read(KelArchive& archive)
{
    KelRecordReader reader(archive, "TRCK");
    while (reader.NextItem()) {
        switch (reader.GetId()) {
        case kItemTypeCode: {
            const std::uint32_t code = reader.ReadU32();
            // The track list made the track by its code (one made without a code takes any): only an
            // unknown track's code may vary, within its class. Another code saves what no load takes
            // back: a graphics track's blocks carry its code, and an AAC code is not saved as a track.
            const std::uint32_t trackClass = GetTypeCode() & kKelTrackTypeUnknown;
            // A different code passes in two cases: the track's own code has none of the class
            // bits, or it has all of them and so does the code read. A track of any other class
            // accepts only its own code.
            if (code != GetTypeCode() && trackClass != 0 &&
                (trackClass != kKelTrackTypeUnknown ||
                 (code & kKelTrackTypeUnknown) != kKelTrackTypeUnknown)) {
                KelFailIllegalFormat();
            }
            SetTypeCode(code);
            break;
        }
        case kItemChunkId:
            m_chunkId = reader.ReadU32();
            break;
        case kItemTrackNumber:
            SetTrackNumber(reader.ReadU16());
            break;
        case kItemEntries:
            ReadEntries(reader);
            break;
        case kItemItems:
            ReadItems(reader);
            break;
        case kItemProgramMade:
            m_programMade = reader.ReadU32() != 0;
            break;
        default:
            break;
        }
    }
    return true;
}

void KelTrack::ReadEntries(KelRecordReader& reader)
{
    // Holds the hints back for the whole loop, since each insertion below would otherwise call the
    // views on a half-loaded track.
    KelViewHintHold hold(m_dataRoot);
    const std::uint32_t count = reader.ReadU32();
    // Each entry takes at least its prefix and the header of its record. Checking the count
    // against that keeps a damaged count from starting a long loop.
    reader.RequireCount(count, kEntryPrefixSize + kKelRecordHeaderSize);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t kind = reader.ReadU32();
        const std::uint32_t startTime = reader.ReadU32();
        const std::uint32_t length = reader.ReadU32();
        // As CreateEntry makes no score or audio entries, tracks of those types load only with an
        // empty entry list.
        if (kind != GetTypeCode()) {
            KelFailIllegalFormat();
        }
        std::unique_ptr<KelTrackEntry> entry;
        try {
            entry = CreateEntry(kind, startTime, length);
        } catch (const KelUserException&) {
            // An entry kind this program cannot make: the file is of another version.
        }
        if (!entry) {
            KelFailUnreadableVersion();
        }
        {
            KelAccessGuard guard(entry.get(), this);
            entry->Read(reader.GetArchive());
        }
        reader.CheckInsideItem();
        // The entry is read and checked before it is linked, so the track never shows a partly
        // read one. The unique_ptr gives it up only after the insertion: if linking it throws,
        // InsertEntryAt has taken it out again and the unique_ptr deletes it.
        InsertEntrySorted(entry.get(), true);
        entry.release();
    }
}

void KelTrack::ReadItems(KelRecordReader& reader)
{
    // Files of the first two versions stored items this program cannot read.
    if (m_dataRoot && (m_dataRoot->GetFileVersion() == 1 || m_dataRoot->GetFileVersion() == 2)) {
        KelFailUnreadableVersion();
    }
    KelViewHintHold hold(m_dataRoot);
    const std::uint32_t count = reader.ReadU32();
    reader.RequireCount(count, kItemPrefixSize + kKelRecordHeaderSize);
    for (std::uint32_t i = 0; i < count; ++i) {
        KelItemCreationRecord creation{};
        for (std::uint32_t& value : creation) {
            value = reader.ReadU32();
        }
        std::unique_ptr<KelTrackItem> item = CreateItem(creation);
        // Null stands for an item no maker could be found for. It fails the load, because skipping
        // the item would lose it at the next save.
        if (!item) {
            KelFailUnreadableVersion();
        }
        {
            KelAccessGuard guard(item.get(), this);
            item->Read(reader.GetArchive());
        }
        reader.CheckInsideItem();
        // Sorted by time whatever the order in the file; items of equal time keep the file's
        // order. Ownership passes as in ReadEntries, with the release after the insertion.
        InsertItemSorted(item.get(), true);
        item.release();
    }
}

// Accepts only a rearrangement of the track's own items and otherwise returns false with the list
// untouched. Times are not compared, and neither hint nor modified mark is given.
bool KelTrack::SetItemOrder(const std::vector<KelTrackItem*>& order)
{
    if (order.size() != m_items.size()) {
        return false;
    }
    // Sorted copies of both pointer lists are compared, which also catches repeats: for a track
    // holding a and b, the order a, a has the right size but is refused.
    std::vector<KelTrackItem*> mine(m_items.begin(), m_items.end());
    std::vector<KelTrackItem*> theirs = order;
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    if (mine != theirs) {
        return false;
    }
    // Only pointers move, so no item is created, attached or deleted. Positions taken before this
    // call must not be used afterwards.
    m_items.assign(order.begin(), order.end());
    return true;
}
