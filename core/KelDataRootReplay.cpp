// Undo and Redo: the replay of one change group. Each replayed record records its inverse into the
// open group of the other stack, so Undo fills the redo stack and Redo the undo stack.

#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "core/KelViewHint.h"
#include "resources/strings/KelMessages.h"

#include <iterator>
#include <new>

namespace {

constexpr std::uint32_t kMsgMemoryInsufficient = 25028;

// Ends the inverse group however the replay ends.
class GroupCloser {
public:
    // Build it only after BeginGroup has succeeded, because the destructor ends the group in any
    // case, also while an exception passes through.
    explicit GroupCloser(KelEditHistory& history) : m_history(history) {}
    ~GroupCloser() { m_history.EndGroup(); }
    GroupCloser(const GroupCloser&) = delete;
    GroupCloser& operator=(const GroupCloser&) = delete;

private:
    KelEditHistory& m_history;
};

bool IsGraphicsBlock(const KelTrackEntry& entry)
{
    return entry.GetKindCode() == kKelGraphicsBlockKind;
}

bool IsGraphicsItem(const KelTrackItem& item)
{
    return (item.GetClassCode() & kKelGraphicsItemClassBit) != 0;
}

// Puts an entry back where it stood: after `previous` while that is still in the track, sorted when it
// is gone, at the head when it stood first.
void PlaceEntry(KelTrack& track, const KelDataObject* previous, KelTrackEntry* entry, bool record)
{
    if (!previous) {
        track.AddEntryHead(entry, record);
    } else if (track.HasEntry(previous)) {
        track.InsertEntryAfterEntry(previous, entry, record);
    } else {
        track.InsertEntrySorted(entry, record);
    }
}

// Follows the same three rules as PlaceEntry. With `record` set the track records the insertion as
// the inverse step.
void PlaceItem(KelTrack& track, const KelDataObject* previous, KelTrackItem* item, bool record)
{
    if (!previous) {
        track.AddItemHead(item, record);
    } else if (track.HasItem(previous)) {
        track.InsertItemAfterItem(previous, item, record);
    } else {
        track.InsertItemSorted(item, record);
    }
}

} // namespace

void KelDataRoot::Undo()
{
    // The inverse group must be open before the first record is replayed, since the replay records
    // into it.
    if (!BeginGroup(kKelRedoStack)) {
        throw std::bad_alloc();
    }
    GroupCloser closer(*this);
    // Suppose a group inserted track A at the head and then B after it. Undo removes B, then A,
    // and so records their removals in that order. Redo starts from the newest record and brings
    // back A first, so B finds its predecessor again.
    ReplayGroup(kKelUndoStack);
}

void KelDataRoot::Redo()
{
    if (!BeginGroup(kKelUndoStack)) {
        throw std::bad_alloc();
    }
    GroupCloser closer(*this);
    ReplayGroup(kKelRedoStack);
    // One Redo replays the newest undone step; the older undone steps no longer apply.
    Clear(kKelRedoStack);
}

bool KelDataRoot::ReplayGroup(int stack)
{
    KelChangeGroup* group = GetNewestGroup(stack);
    // An empty stack counts as success; the views are not told anything.
    if (!group) {
        return true;
    }
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    bool failed = false;
    try {
        while (!group->empty()) {
            // A group is replayed from its newest record to its oldest, because each record
            // describes a change to the state its predecessors left. The record is popped only
            // after its replay returned, so one that throws is kept.
            ReplayRecord(*group->back());
            group->pop_back();
        }
    } catch (const std::exception&) {
        // The failed record and those older than it stay in the group, their saved objects with them.
        failed = true;
    }
    if (!failed) {
        RemoveNewestGroup(stack);
    }
    // UpdateAllViews checks the document too; this test also spares the change of context when
    // there is nobody to tell.
    if (m_document) {
        if (!failed) {
            // Sent in the context the caller set, whereas the full refresh below runs with
            // kKelContextNone.
            UpdateAllViews(KelDataRootHint(kKelHintReplayDone, this));
        }
        // Also after a failure, so that no view keeps showing a half-replayed state.
        const std::uint32_t oldContext = SetCurrentContext(kKelContextNone);
        UpdateAllViews(KelDataRootHint(kKelHintRefreshAll, this));
        SetCurrentContext(oldContext);
    }
    // The message waits for the user, and the load monitor's worker must not be kept waiting for
    // the lock that long.
    lock.unlock();
    if (failed) {
        KelMessageBoxId(kMsgMemoryInsufficient, KelMsgIcon::Error);
    }
    return !failed;
}

void KelDataRoot::RemoveOrphans(KelTrackEntry& entry)
{
    if (IsGraphicsBlock(entry)) {
        entry.RemoveOrphanedObjectEvents();
    }
}

// Applies the opposite of one recorded change and has the inverse recorded. The record's object is
// the live one in the document; its saved object is a copy, or the removed object itself. Records
// that lack what they need, and codes not listed, do nothing and are then popped like the others.
void KelDataRoot::ReplayRecord(KelChangeRecord& record)
{
    KelTrack* container = record.GetContainer();
    switch (record.GetCode()) {
    case kKelChangeTrackInserted: {
        KelTrack* track = static_cast<KelTrack*>(record.GetObject());
        KelAccessGuard guard(track, this);
        // Removing with a record makes a kKelChangeTrackRemoved record, which is what brings the
        // track back on the way forward.
        RemoveTrack(track, true);
        break;
    }
    case kKelChangeEntryInserted: {
        KelAccessGuard guard(record.GetObject(), this);
        if (container) {
            container->DeleteEntryByPointer(static_cast<KelTrackEntry*>(record.GetObject()), true);
        }
        break;
    }
    case kKelChangeItemInserted: {
        KelAccessGuard guard(record.GetObject(), this);
        if (container) {
            container->RemoveItem(static_cast<KelTrackItem*>(record.GetObject()), true);
        }
        break;
    }
    case kKelChangeTrackRemoved:
        ReplayTrackRemoved(record);
        break;
    case kKelChangeEntryRemoved:
        ReplayEntryRemoved(record);
        break;
    case kKelChangeItemRemoved:
        ReplayItemRemoved(record);
        break;
    case kKelChangeEntryAttributes:
    case kKelChangeEntrySnapshot:
        ReplayEntryRestore(record);
        break;
    case kKelChangeItemAttributes: {
        auto* item = static_cast<KelTrackItem*>(record.GetObject());
        auto* saved = static_cast<KelTrackItem*>(record.GetSaved());
        if (!item || !saved) {
            break;
        }
        KelAccessGuard guard(item, this);
        // Must come before RestoreFrom, while the item still has the values that the inverse has
        // to bring back.
        item->RecordBeforeChange();
        item->RestoreFrom(*saved);
        break;
    }
    case kKelChangeEntryPlace:
        ReplayEntryPlace(record);
        break;
    case kKelChangeItemPlace:
        ReplayItemPlace(record);
        break;
    case kKelChangeTrackColor:
        // The colour setting is replayed for graphics tracks only; the class bits of the type code
        // decide.
        if (container && (container->GetTypeCode() & kKelTrackTypeUnknown) == kKelTrackTypeGraphics) {
            KelAccessGuard guard(container, this);
            container->SetColorSetting(record.GetValue(), true);
        }
        break;
    default:
        break;
    }
}

void KelDataRoot::ReplayEntryRestore(KelChangeRecord& record)
{
    auto* entry = static_cast<KelTrackEntry*>(record.GetObject());
    auto* saved = static_cast<KelTrackEntry*>(record.GetSaved());
    if (!entry || !saved) {
        return;
    }
    KelAccessGuard guard(entry, this);
    // Either way the inverse is a snapshot of the whole entry.
    entry->RecordSnapshot();
    // A snapshot brings back the whole entry, an attribute record only its attributes.
    if (record.GetCode() == kKelChangeEntrySnapshot) {
        entry->CopyFrom(*saved);
    } else {
        entry->CopyAttributesFrom(*saved);
    }
    entry->SetSelected(false);
    // Comes last, because it has to look at the restored contents and not at those just replaced.
    RemoveOrphans(*entry);
}

void KelDataRoot::ReplayTrackRemoved(KelChangeRecord& record)
{
    auto* track = static_cast<KelTrack*>(record.GetSaved());
    if (!track) {
        return;
    }
    KelAccessGuard guard(track, this);
    const std::uint32_t type = track->GetTypeCode();
    // Stays -1 while this replay holds no number, so that the error path does not release one that
    // belongs to another track.
    int claimed = -1;
    if (type == kKelTrackTypeScore || type == kKelTrackTypeAudio || type == kKelTrackTypeGraphics) {
        // The removal gave the number up, so it has to be claimed again. If a score track had
        // number 3 and a new one took 3 since, this gives -1 and the track moves to the first free
        // number.
        claimed = ClaimTrackNumber(type, track->GetTrackNumber());
        if (claimed < 0) {
            // Its number was taken meanwhile: the first free one, or its old one when none is free.
            claimed = AllocateTrackNumber(type);
            if (claimed >= 0) {
                track->SetTrackNumber(claimed);
            }
        }
    } else if (type == kKelTrackTypeMaster || type == kKelTrackTypeAac) {
        claimed = AllocateTrackNumber(type);
        if (claimed >= 0) {
            track->SetTrackNumber(claimed);
        }
    }
    try {
        // Null means that the track stood first. A predecessor that is no longer in the list sends
        // the track to the end.
        const KelDataObject* previous = record.GetPrevious();
        if (!previous) {
            AddTrackHead(track, true);
        } else if (TrackPosition position = FindTrack(previous); position != m_tracks.end()) {
            InsertTrackAfterPosition(position, track, true);
        } else {
            AddTrackTail(track, true);
        }
    } catch (...) {
        if (claimed >= 0) {
            // InsertTrackAt has taken the track out of the list again and the record still owns
            // it; with the number released as well, the failed step leaves nothing claimed.
            ReleaseTrackNumber(type, claimed);
        }
        throw;
    }
    // Only now does the list own the track. Released earlier, it would be lost if the insertion
    // threw; not released, the record would free a track in the list.
    record.ReleaseSaved();
}

void KelDataRoot::ReplayEntryRemoved(KelChangeRecord& record)
{
    auto* entry = static_cast<KelTrackEntry*>(record.GetSaved());
    KelTrack* track = record.GetContainer();
    if (!entry || !track) {
        return;
    }
    KelAccessGuard guard(track, this);
    PlaceEntry(*track, record.GetPrevious(), entry, true);
    // As with tracks, ownership moves only after the entry is in place, so a throwing insertion
    // leaves it with the record.
    record.ReleaseSaved();
    RemoveOrphans(*entry);
}

void KelDataRoot::ReplayItemRemoved(KelChangeRecord& record)
{
    auto* item = static_cast<KelTrackItem*>(record.GetSaved());
    KelTrack* track = record.GetContainer();
    if (!item || !track) {
        return;
    }
    KelAccessGuard guard(track, this);
    if (IsGraphicsItem(*item)) {
        // The plane mask may have changed while the record held the item, so the current one is
        // applied before the item returns to the track.
        item->ApplyPlaneMask(m_planeMask);
    }
    PlaceItem(*track, record.GetPrevious(), item, true);
    record.ReleaseSaved();
}

// Moves an entry back to its former place. With A, B, C in the list and a record saying that C
// stood after A, the list becomes A, C, B, C and, once the old node goes, A, C, B. The inverse
// record then says that C stood after B.
void KelDataRoot::ReplayEntryPlace(KelChangeRecord& record)
{
    auto* entry = static_cast<KelTrackEntry*>(record.GetObject());
    auto* saved = static_cast<KelTrackEntry*>(record.GetSaved());
    KelTrack* track = record.GetContainer();
    if (!entry || !saved || !track) {
        return;
    }
    KelTrack::EntryPosition oldPosition = track->FindEntry(entry);
    if (oldPosition == track->GetEntryEndPosition()) {
        return;
    }
    std::unique_ptr<KelTrackEntry> copy;
    // The copy is taken before anything changes and becomes the inverse's saved object. An entry
    // whose place is already recorded needs no second record.
    if (!IsRecorded(kKelChangeEntryPlace, entry)) {
        copy = entry->Clone();
    }
    // Read before the insertion, which may put the entry's new node directly in front of the old
    // one. Null stands for the head, as PlaceEntry expects.
    KelTrackEntry* notedPrevious =
        oldPosition == track->GetEntryHeadPosition() ? nullptr : *std::prev(oldPosition);
    KelAccessGuard guard(track, this);
    // The entry stands twice in the list until its old node goes.
    PlaceEntry(*track, record.GetPrevious(), entry, false);
    entry->CopyAttributesFrom(*saved);
    entry->SetSelected(false);
    // Removes by position because the entry now has two nodes, and a search by pointer could find
    // the new one. The entry itself is still needed below.
    track->RemoveEntryAtPosition(oldPosition);
    RemoveOrphans(*entry);
    if (copy && AddRecord(kKelChangeEntryPlace, entry, notedPrevious, track, copy.get())) {
        // The history owns the copy only when AddRecord took it; otherwise the unique_ptr frees
        // it.
        copy.release();
    }
}

// The counterpart of ReplayEntryPlace for items, with the same order: copy, note the predecessor,
// insert, restore, drop the old node, record. Graphics items also take the current plane mask
// before they are placed.
void KelDataRoot::ReplayItemPlace(KelChangeRecord& record)
{
    auto* item = static_cast<KelTrackItem*>(record.GetObject());
    auto* saved = static_cast<KelTrackItem*>(record.GetSaved());
    KelTrack* track = record.GetContainer();
    if (!item || !saved || !track) {
        return;
    }
    KelTrack::ItemPosition oldPosition = track->FindItem(item);
    if (oldPosition == track->GetItemEndPosition()) {
        return;
    }
    std::unique_ptr<KelTrackItem> copy;
    if (!IsRecorded(kKelChangeItemPlace, item)) {
        copy = item->Clone();
    }
    // Has to be read before PlaceItem, for the same reason as with entries.
    KelTrackItem* notedPrevious =
        oldPosition == track->GetItemHeadPosition() ? nullptr : *std::prev(oldPosition);
    KelAccessGuard guard(track, this);
    if (IsGraphicsItem(*item)) {
        item->ApplyPlaneMask(m_planeMask);
    }
    PlaceItem(*track, record.GetPrevious(), item, false);
    item->RestoreFrom(*saved);
    item->SetSelected(false);
    track->RemoveItemAtPosition(oldPosition);
    if (copy && AddRecord(kKelChangeItemPlace, item, notedPrevious, track, copy.get())) {
        copy.release();
    }
}
