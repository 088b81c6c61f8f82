/*
 * Keeps a list of owned event pointers in step with a start time, a length, a track and a data
 * root. The public insertions end in LinkEvent and the public deletions in RemoveEventAt; both
 * work out the length again before the views hear of the event. Undoable changes clone the block
 * while it still holds its old values and offer the clone to the data root, which owns it only
 * when it accepts. The latest event end is cached in m_eventsEnd, so code that alters an event
 * must go through UpdateLength or NotifyEventChanged for the length to follow.
 */
#include "graphics/KelBlock.h"

#include "core/KelAccessGuard.h"
#include "core/KelChangeRecord.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "core/KelViewHint.h"
#include "graphics/KelEventFactory.h"
#include "graphics/KelGraphicsEventBase.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {
constexpr int kTimeEditMinimumPos = 12;
constexpr int kTimeEditMargin = 24;
} // namespace

KelBlock::KelBlock(KelDataRoot* root, KelTrack* track, std::uint32_t startTime, std::uint32_t length)
    : m_track(track), m_startTime(startTime), m_length(length), m_dataRoot(root)
{
}

// The event pointers must not be copied along, since both destructors would then delete the same
// events; RecordSnapshot fills its clone with copies instead.
KelBlock::KelBlock(const KelBlock& other)
    : KelTrackEntry(other), KelEditorHook(other), m_name(other.m_name), m_typeCode(other.m_typeCode),
      m_track(other.m_track), m_startTime(other.m_startTime), m_length(other.m_length),
      m_dataRoot(other.m_dataRoot)
{
}

KelBlock::~KelBlock()
{
    // The window goes first, while the events still exist. The frame object itself is not deleted
    // here, as the block only points at it.
    if (m_editorFrame && m_editorFrame->HasWindow()) {
        m_editorFrame->DestroyWindow();
    }
    for (KelEvent* event : m_events) {
        delete event;
    }
}

void KelBlock::AttachToTrack(KelTrack* track, KelDataRoot* root)
{
    m_track = track;
    // A null root keeps the one the block has, whereas a null track does clear m_track.
    if (root) {
        m_dataRoot = root;
    }
}

int KelBlock::GetIndexInTrack() const
{
    return m_track ? m_track->GetEntryIndex(this) : -1;
}

void KelBlock::SendBlockHint(std::uint32_t code)
{
    if (m_dataRoot && m_dataRoot->IsAnnouncing()) {
        m_dataRoot->UpdateAllViews(KelBlockHint(code, this, GetIndexInTrack()));
    }
}

void KelBlock::MarkModified() const
{
    if (m_dataRoot) {
        m_dataRoot->SetModified();
    }
}

bool KelBlock::SetSelected(bool selected)
{
    if (selected == IsSelected()) {
        return selected;
    }
    // One hint goes out on each side of the change, so the views are told once with the old state
    // and once with the new. An unchanged state returned earlier and sends neither.
    SendBlockHint(kKelHintEntrySelecting);
    const bool old = KelTrackEntry::SetSelected(selected);
    SendBlockHint(kKelHintEntrySelected);
    MarkModified();
    return old;
}

std::int32_t KelBlock::AddBusy()
{
    // The count goes to whichever track m_track names at the time, so the same track must still be
    // set when the matching ReleaseBusy runs.
    if (m_track) {
        m_track->AddBusy();
    }
    return KelTrackEntry::AddBusy();
}

std::int32_t KelBlock::ReleaseBusy()
{
    if (m_track) {
        m_track->ReleaseBusy();
    }
    return KelTrackEntry::ReleaseBusy();
}

// ---- the event list ----

KelEvent* KelBlock::GetEventAtPosition(EventPosition position) const
{
    return position == m_events.end() ? nullptr : *position;
}

KelEvent* KelBlock::GetEventAt(int index) const
{
    // The range is checked first because std::next does no check of its own. The list is walked
    // from its head, so the cost grows with the index.
    if (index < 0 || index >= GetEventCount()) {
        return nullptr;
    }
    return *std::next(m_events.begin(), index);
}

KelBlock::EventPosition KelBlock::GetTailPosition()
{
    return m_events.empty() ? m_events.end() : std::prev(m_events.end());
}

KelEvent* KelBlock::GetNextEvent(EventPosition& position)
{
    if (position == m_events.end()) {
        return nullptr;
    }
    KelEvent* event = *position;
    ++position;
    return event;
}

KelEvent* KelBlock::GetPrevEvent(EventPosition& position)
{
    if (position == m_events.end()) {
        return nullptr;
    }
    KelEvent* event = *position;
    // Stepping back from the first element is not defined for a list, so the end position marks
    // that the walk is over and the next call returns null.
    position = position == m_events.begin() ? m_events.end() : std::prev(position);
    return event;
}

// Compares identity, not content. An event that is not in the list gives the end position, which
// the insertions turn into an exception, RemoveEvent into null and DeleteEvent into false.
KelBlock::EventPosition KelBlock::FindEvent(const KelDataObject* event)
{
    return std::find_if(m_events.begin(), m_events.end(),
                        [event](const KelEvent* e) { return static_cast<const KelDataObject*>(e) == event; });
}

KelBlock::EventPosition KelBlock::FindEventIndex(int index)
{
    if (index < 0 || index >= GetEventCount()) {
        return m_events.end();
    }
    return std::next(m_events.begin(), index);
}

int KelBlock::IndexOfEvent(const KelDataObject* event) const
{
    int index = 0;
    for (const KelEvent* e : m_events) {
        if (static_cast<const KelDataObject*>(e) == event) {
            return index;
        }
        ++index;
    }
    return -1;
}

int KelBlock::IndexOfPosition(EventPosition position) const
{
    int index = 0;
    for (auto it = m_events.begin(); it != m_events.end(); ++it, ++index) {
        if (it == position) {
            return index;
        }
    }
    return -1;
}

std::unique_ptr<KelEvent> KelBlock::CreateEvent(std::uint32_t typeCode)
{
    KelEventMaker maker = KelFindEventMaker(typeCode, KelRegistryOf(m_dataRoot));
    if (!maker) {
        throw KelUserException();
    }
    try {
        return maker(m_dataRoot, this);
    } catch (const std::bad_alloc&) {
        // Only a failed allocation becomes null; other exceptions from the maker go on to the
        // caller.
        return nullptr;
    }
}

// ---- insertion, removal, deletion ----

KelBlock::EventPosition KelBlock::LinkEvent(EventPosition before, KelEvent* event, bool snapshot)
{
    const int index = before == m_events.end() ? GetEventCount() : IndexOfPosition(before);
    return LinkEvent(before, index, event, snapshot);
}

// The index does not steer the insertion, it only travels to the hint, so it has to agree with
// `before`. Callers that know it pass it in and save the walk the other overload makes.
KelBlock::EventPosition KelBlock::LinkEvent(EventPosition before, int index, KelEvent* event, bool snapshot)
{
    if (!event) {
        throw KelUserException();
    }
    // Taken before the insertion, so that the copy shows the block without the new event.
    if (snapshot) {
        RecordSnapshot();
    }
    const std::uint32_t oldLength = m_length;
    const std::optional<std::uint32_t> oldEventsEnd = m_eventsEnd;
    EventPosition position = m_events.insert(before, event);
    try {
        event->SetParent(this);
        // An unset end stays unset, because GetEventsEnd will then walk the whole list, this event
        // included.
        if (m_eventsEnd) {
            m_eventsEnd = std::max(*m_eventsEnd, event->GetEnd());
        }
        AnnounceEvent(kKelHintEventInserted, event, index);
    } catch (...) {
        // The caller keeps the event it could not hand over.
        m_events.erase(position);
        m_length = oldLength;
        m_eventsEnd = oldEventsEnd;
        throw;
    }
    return position;
}

KelBlock::EventPosition KelBlock::AddEventHead(KelEvent* event, bool snapshot)
{
    return LinkEvent(m_events.begin(), 0, event, snapshot);
}

KelBlock::EventPosition KelBlock::AddEventTail(KelEvent* event, bool snapshot)
{
    return LinkEvent(m_events.end(), GetEventCount(), event, snapshot);
}

// Equal times go behind the events already there. With events at 0, 1000, 1000 and 2000, a new one
// at 1000 passes the first three and is linked at index 3. The result is sorted only if the list
// was sorted before.
KelBlock::EventPosition KelBlock::InsertEventSorted(KelEvent* event, bool snapshot, bool /*trackNotice*/)
{
    if (!event) {
        throw KelUserException();
    }
    // Files store the events in time order: the end is checked first, so a load appends without a walk.
    const std::uint32_t time = event->GetDisplayTime();
    if (m_events.empty() || m_events.back()->GetDisplayTime() <= time) {
        return LinkEvent(m_events.end(), GetEventCount(), event, snapshot);
    }
    int index = 0;
    EventPosition before = m_events.begin();
    // Needs no test for the end: the last event is known to be later than `time`, so the loop
    // stops there at the latest.
    while ((*before)->GetDisplayTime() <= time) {
        ++before;
        ++index;
    }
    return LinkEvent(before, index, event, snapshot);
}

// The place is the caller's choice and display times are not compared, so keeping the order is up
// to the caller. The variants by event and by index search first and arrive here with the end
// position when nothing was found.
KelBlock::EventPosition KelBlock::InsertEventAfter(EventPosition position, KelEvent* event, bool snapshot)
{
    if (position == m_events.end()) {
        throw KelUserException();
    }
    return LinkEvent(std::next(position), event, snapshot);
}

KelBlock::EventPosition KelBlock::InsertEventAfterEvent(const KelDataObject* previous, KelEvent* event,
                                                         bool snapshot)
{
    return InsertEventAfter(FindEvent(previous), event, snapshot);
}

KelBlock::EventPosition KelBlock::InsertEventAfterIndex(int index, KelEvent* event, bool snapshot)
{
    return InsertEventAfter(FindEventIndex(index), event, snapshot);
}

KelBlock::EventPosition KelBlock::InsertEventBefore(EventPosition position, KelEvent* event, bool snapshot)
{
    if (position == m_events.end()) {
        throw KelUserException();
    }
    return LinkEvent(position, event, snapshot);
}

KelBlock::EventPosition KelBlock::InsertEventBeforeEvent(const KelDataObject* next, KelEvent* event,
                                                          bool snapshot)
{
    return InsertEventBefore(FindEvent(next), event, snapshot);
}

KelBlock::EventPosition KelBlock::InsertEventBeforeIndex(int index, KelEvent* event, bool snapshot)
{
    return InsertEventBefore(FindEventIndex(index), event, snapshot);
}

KelEvent* KelBlock::RemoveEventAt(EventPosition position)
{
    if (position == m_events.end() || !*position) {
        return nullptr;
    }
    KelEvent* event = *position;
    KelAccessGuard guard(event, this);
    // Has to be found before the erase, since the hint reports the place the event had and the
    // catch block puts it back there.
    const int index = IndexOfPosition(position);
    const std::uint32_t oldLength = m_length;
    m_events.erase(position);
    m_eventsEnd.reset();
    try {
        // The block shrinks to its remaining events. If those end at 2000 and 4500 and the one at
        // 4500 goes, the length becomes 3000, the minimum.
        UpdateLength(kKelMinimumBlockLength);
        if (m_dataRoot) {
            m_dataRoot->UpdateAllViews(KelEventHint(kKelHintEventRemoved, event, index));
        }
        MarkModified();
    } catch (...) {
        // The event stays the block's when the caller cannot take it.
        m_events.insert(std::next(m_events.begin(), index), event);
        m_length = oldLength;
        throw;
    }
    return event;
}

KelEvent* KelBlock::RemoveEvent(KelEvent* event)
{
    return event ? RemoveEventAt(FindEvent(event)) : nullptr;
}

KelEvent* KelBlock::RemoveEventAtIndex(int index)
{
    return RemoveEventAt(FindEventIndex(index));
}

bool KelBlock::DeleteEventAt(EventPosition position, bool snapshot)
{
    if (position == m_events.end() || !*position) {
        return false;
    }
    KelEvent* event = *position;
    // Checked before the snapshot, so a refused deletion leaves no undo record behind.
    if (event->GetBusyCount() != 0) {
        return false;
    }
    if (snapshot) {
        // A refused snapshot holds no copy of the event either, so it is destroyed all the same.
        RecordSnapshot();
    }
    KelAccessGuard guard(event, this);
    event->SetSelected(false);
    RemoveEventAt(FindEvent(event));
    // The guard was set up on the event, so it is ended before the event is destroyed.
    guard.Restore();
    delete event;
    return true;
}

bool KelBlock::DeleteEvent(KelEvent* event, bool snapshot)
{
    return event && DeleteEventAt(FindEvent(event), snapshot);
}

bool KelBlock::DeleteEventAtIndex(int index, bool snapshot)
{
    return index >= 0 && DeleteEventAt(FindEventIndex(index), snapshot);
}

// Takes no snapshot and does not look at busy counts, unlike DeleteEventAt. Each removal updates
// the length and sends its own hint.
void KelBlock::DeleteAllEvents()
{
    while (!m_events.empty()) {
        KelEvent* event = RemoveEventAt(m_events.begin());
        delete event;
    }
}

// The pointer is released only after push_back has succeeded; if that throws, the unique_ptr still
// destroys the event. The length can only grow here, and no hint or modified mark is sent.
void KelBlock::AppendQuietly(std::unique_ptr<KelEvent> event)
{
    m_events.push_back(event.get());
    KelEvent* linked = event.release();
    linked->SetParent(this);
    m_length = std::max(m_length, linked->GetEnd());
    if (m_eventsEnd) {
        m_eventsEnd = std::max(*m_eventsEnd, linked->GetEnd());
    }
}

// The removal takes out every occurrence of the pointer, so the event stands once afterwards
// whether it was listed twice, once or not at all. The index is clamped against the count without
// the event: with three others left, an index of 9 becomes 3, the tail.
void KelBlock::RollBackEventPlace(KelEvent* event, int index, std::uint32_t length)
{
    m_events.remove(event);
    m_eventsEnd.reset();
    index = std::clamp(index, 0, GetEventCount());
    m_events.insert(std::next(m_events.begin(), index), event);
    event->SetParent(this);
    m_length = length;
}

// ---- length ----

std::uint32_t KelBlock::GetEventsEnd()
{
    if (!m_eventsEnd) {
        std::uint32_t end = 0;
        for (const KelEvent* event : m_events) {
            end = std::max(end, event->GetEnd());
        }
        m_eventsEnd = end;
    }
    return *m_eventsEnd;
}

void KelBlock::UpdateLength(std::uint32_t minimum)
{
    // Called after an event changed, which may have moved its end either way.
    m_eventsEnd.reset();
    ApplyLength(minimum);
}

// The present length is not among the values compared, so this can shorten the block as well as
// extend it. A length of 10000 with events ending by 4500 and a minimum of 0 becomes 4500.
void KelBlock::ApplyLength(std::uint32_t minimum)
{
    // The events are consulted also without a data root, so that the length always covers them.
    const std::uint32_t length = std::max({kKelMinimumBlockLength, minimum, GetEventsEnd()});
    if (!m_dataRoot) {
        m_length = length;
        return;
    }
    KelAccessGuard guard(m_track, this);
    // Sent while the block still has its old length; the second hint follows with the new one.
    SendBlockHint(kKelHintEntryChanged);
    m_length = length;
    SendBlockHint(kKelHintEntryChanged);
    MarkModified();
}

void KelBlock::NotifyEventChanged(std::uint32_t code, KelEvent* event)
{
    // The changed event may have been the one that ended last, so the cached end can no longer be
    // used.
    m_eventsEnd.reset();
    AnnounceEvent(code, event, -1);
}

void KelBlock::AnnounceEvent(std::uint32_t code, KelEvent* event, int index)
{
    KelAccessGuard guard(event, this);
    // The length comes first, so views that react to the event hint find a block that already
    // covers the event.
    ApplyLength(event->GetEnd());
    if (m_dataRoot && m_dataRoot->IsAnnouncing()) {
        m_dataRoot->UpdateAllViews(KelEventHint(code, event, index >= 0 ? index : IndexOfEvent(event)));
    }
    MarkModified();
}

// ---- snapshot and attributes ----

bool KelBlock::RecordSnapshot()
{
    // Without an open group there is no step to attach the copy to, and within a step the first
    // snapshot already holds the state to return to.
    if (!m_dataRoot || !m_dataRoot->IsGroupOpen() || m_dataRoot->IsRecorded(kKelChangeEntrySnapshot, this)) {
        return false;
    }
    std::unique_ptr<KelTrackEntry> copy;
    {
        KelAccessGuard guard(this, this, kKelContextEventEdit);
        copy = Clone();
        // The cast is unchecked and relies on Clone returning a KelBlock. The clone needs its
        // events added one by one, in list order.
        auto* snapshot = static_cast<KelBlock*>(copy.get());
        for (KelEvent* event : m_events) {
            KelAccessGuard eventGuard(event, this);
            // Control and audio events answer no clone; their snapshot copy keeps them for Undo.
            snapshot->AppendQuietly(event->CloneForSnapshot());
        }
    }
    // On acceptance the history owns the copy, so the unique_ptr lets go of it. Otherwise the copy
    // is destroyed on return.
    if (m_dataRoot->AddRecord(kKelChangeEntrySnapshot, this, nullptr, m_track, copy.get())) {
        copy.release();
        return false;
    }
    return true;
}

// Leaves `copy` empty in each case: handed over if the record was accepted, destroyed if not. An
// empty copy, as when no group is open, records nothing.
void KelBlock::RecordAttributes(std::uint32_t code, std::unique_ptr<KelTrackEntry>& copy)
{
    if (copy && m_dataRoot && m_dataRoot->AddRecord(code, this, nullptr, m_track, copy.get())) {
        copy.release();
    }
    copy.reset();
}

void KelBlock::SetLifetime(std::uint32_t length)
{
    if (length == m_length) {
        return;
    }
    KelAccessGuard guard(m_track, this);
    SendBlockHint(kKelHintEntryChanged);
    std::unique_ptr<KelTrackEntry> copy;
    if (m_dataRoot && m_dataRoot->IsGroupOpen() && !m_dataRoot->IsRecorded(kKelChangeEntryAttributes, this)) {
        // Cloned before m_length is written, since the record must hold the old length.
        copy = Clone();
    }
    m_length = length;
    RecordAttributes(kKelChangeEntryAttributes, copy);
    SendBlockHint(kKelHintEntryChanged);
    MarkModified();
}

void KelBlock::SetName(const std::string& name)
{
    KelAccessGuard guard(m_track, this);
    std::unique_ptr<KelTrackEntry> copy;
    if (m_dataRoot && m_dataRoot->IsGroupOpen() && !m_dataRoot->IsRecorded(kKelChangeEntryAttributes, this)) {
        copy = Clone();
    }
    m_name = name;
    RecordAttributes(kKelChangeEntryAttributes, copy);
    SendBlockHint(kKelHintEntryChanged);
    MarkModified();
}

// Leaves the type code, the data root, the events and the editor as they are, and sends no hints.
void KelBlock::CopyAttributeValues(const KelBlock& other)
{
    m_startTime = other.m_startTime;
    m_length = other.m_length;
    m_track = other.m_track;
    m_name = other.m_name;
}

void KelBlock::SetStartTime(std::uint32_t time, bool noNotify)
{
    if (time == m_startTime) {
        return;
    }
    // A block its track does not list has no place to change, so storing the time is enough. No
    // record is made and no hint sent on this path.
    if (noNotify || !m_track || !m_track->HasEntry(this)) {
        m_startTime = time;
        return;
    }
    MoveInTrack(time);
}

// Links the block at its new place before unlinking the old one, so for a while the track lists it
// twice. With starts 0, 5000 and 9000, moving the first to 6000 links it before 9000 and then
// drops the old head, giving 5000, 6000, 9000. That is why the old entry is removed by position
// and not by looking up the block.
void KelBlock::MoveInTrack(std::uint32_t time)
{
    KelTrack& track = *m_track;
    KelAccessGuard guard(&track, this);
    SendBlockHint(kKelHintEntryChanged);
    std::unique_ptr<KelTrackEntry> copy;
    if (m_dataRoot && m_dataRoot->IsGroupOpen() && !m_dataRoot->IsRecorded(kKelChangeEntryPlace, this)) {
        copy = Clone();
    }
    const KelTrack::EntryPosition oldPosition = track.FindEntry(this);
    // The neighbour is noted while the old place still exists; null means the block was first.
    // Both the undo record and the recovery below use it.
    KelTrackEntry* previous = oldPosition == track.GetEntryHeadPosition() ? nullptr : *std::prev(oldPosition);
    const std::uint32_t oldTime = m_startTime;

    KelTrack::EntryPosition before = track.GetEntryHeadPosition();
    while (before != track.GetEntryEndPosition() && (*before)->GetStartTime() <= time) {
        ++before;
    }
    bool removing = false;
    try {
        if (before == track.GetEntryEndPosition()) {
            track.AddEntryTail(this, false);
        } else {
            track.InsertEntryBefore(before, this, false);
        }
        m_startTime = time;
        if (copy && m_dataRoot->AddRecord(kKelChangeEntryPlace, this, previous, &track, copy.get())) {
            copy.release();
        }
        // Tells the catch block that the removal had begun, so that a single remaining node may be
        // the new one.
        removing = true;
        track.RemoveEntryAtPosition(oldPosition);
    } catch (...) {
        m_startTime = oldTime;
        // What the track lists now decides the repair, since the exception may have come before or
        // after either of the two links changed.
        std::vector<KelTrack::EntryPosition> nodes;
        for (auto it = track.GetEntryHeadPosition(); it != track.GetEntryEndPosition(); ++it) {
            if (*it == this) {
                nodes.push_back(it);
            }
        }
        if (nodes.size() > 1) {
            // Linked twice: the old node is still there, the new one goes.
            for (KelTrack::EntryPosition node : nodes) {
                if (node != oldPosition) {
                    track.RemoveEntryAtPosition(node);
                }
            }
        } else if (removing && nodes.size() == 1) {
            // Only the new node is left: the block goes back behind the block it followed.
            track.RemoveEntryAtPosition(nodes.front());
            if (previous) {
                track.InsertEntryAfterEntry(previous, this, false);
            } else {
                track.AddEntryHead(this, false);
            }
        }
        throw;
    }
    SendBlockHint(kKelHintEntryChanged);
    MarkModified();
}

// ---- editor ----

void KelBlock::SetEditor(KelBlockEditorFrame* frame, KelDocumentHost* document)
{
    m_editorFrame = frame;
    m_editorDocument = document;
}

int KelBlock::ForgetEditor()
{
    SetEditor(nullptr, nullptr);
    return 0;
}

void KelBlock::CloseEditor()
{
    if (GetBusyCount() == 0 && m_editorFrame && m_editorFrame->HasWindow()) {
        // The members are cleared before the window is destroyed, so anything that asks the block
        // meanwhile finds no editor; the local pointer keeps the frame reachable.
        KelBlockEditorFrame* frame = m_editorFrame;
        SetEditor(nullptr, nullptr);
        frame->DestroyWindow();
    }
}

// Events that are not graphics events are skipped. With none to count the result is 12 + 24 = 36;
// with the highest position at 50 it is 74.
int KelBlock::GetTimeEditHeight() const
{
    int highest = kTimeEditMinimumPos;
    for (const KelEvent* event : m_events) {
        if (const auto* graphics = dynamic_cast<const KelGraphicsEventBase*>(event)) {
            highest = std::max(highest, static_cast<int>(graphics->GetTimeEditPos()));
        }
    }
    return highest + kTimeEditMargin;
}
