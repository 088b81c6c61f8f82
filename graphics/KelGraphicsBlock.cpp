/*
 * Keeps a graphics block consistent with its track and document while its events, start time and
 * attributes change. The event insertions and removals run the base operation and then adjust the
 * parameter-use counts held by the track's parameters, so each event put in or taken out should
 * pass through these overrides. Start times are raised to the track's start delay, both on
 * construction and in the setter. Copying replaces attributes first and events second, with the
 * new events going in through the counting insertions. Write and Read add the block's own record
 * after the base block's data.
 */
#include "graphics/KelGraphicsBlock.h"

#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelTaggedRecord.h"
#include "core/KelTimebase.h"
#include "core/KelTrack.h"
#include "core/KelViewHint.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelEventAccessor.h"
#include "graphics/KelGraphicsEditSink.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelGraphicsTrackParams.h"

#include <cstdio>

namespace {

constexpr std::uint32_t kItemColor = 0;
constexpr std::uint32_t kItemReserved = 1;
constexpr std::uint32_t kItemArea = 2;
// Must match what Write emits after the base data: 24 bytes of values (4 + 4 + 16) and 32 for the
// record header and three item headers. Adding an item there means raising this too.
constexpr std::uint32_t kRecordSize = 56;
// Files keep the per-block colour for older readers; the colour now lives in backdrop colour entries.
constexpr KelColorRef kStoredColor = 0xFFFFFF;

// A missing parameter set and a zero or negative delay all give 0. The sign test comes before the
// cast because -1 would otherwise turn into 4294967295 and push blocks to the far end of the time
// range.
std::uint32_t StartDelayOf(const KelTrack* track)
{
    const KelGraphicsTrackParams* params = KelFindGraphicsTrackParams(track);
    return params && params->GetStartDelay() > 0 ? static_cast<std::uint32_t>(params->GetStartDelay()) : 0;
}

} // namespace

KelGraphicsBlock::KelGraphicsBlock(KelDataRoot* root, KelTrack* track, std::uint32_t startTime,
                                   std::uint32_t length)
    : KelBlock(root, track, startTime, length)
{
    SetTypeCode(kKelGraphicsBlockKind);
    // The base constructor has already stored the start as given, so it is corrected here: start 0
    // on a track with delay 500 becomes 500. No notification is sent while the block is still
    // being built.
    if (track && startTime < StartDelayOf(track)) {
        KelBlock::SetStartTime(StartDelayOf(track), true);
    }
    InitialiseFromDocument();
}

void KelGraphicsBlock::InitialiseFromDocument()
{
    KelDataRoot* root = GetDataRoot();
    // Without a root the area keeps its default of 96 by 104.
    if (!root) {
        StoreName("Block");
        return;
    }
    // The document's origin designation as its graphics track holds it; without one, none.
    KelRectSubObject designation;
    if (const auto* track =
            dynamic_cast<const KelGraphicsTrack*>(root->FindTrackOfType(kKelTrackTypeGraphics))) {
        designation = track->GetOriginDesignation();
    }
    const KelRect origin = designation.GetRect();
    // Only the size of the origin rectangle is used; its position is dropped, so a rectangle from
    // (10, 20) to (110, 70) gives (0, 0, 100, 50).
    m_area = {0, 0, origin.Width(), origin.Height()};
    // Large enough for any 32-bit number: 5 letters, up to 11 characters and the terminator make
    // 17.
    char name[24];
    std::snprintf(name, sizeof name, "Block%d", static_cast<int>(root->NextBlockNumber()));
    StoreName(name);
}

std::unique_ptr<KelTrackEntry> KelGraphicsBlock::Clone() const
{
    return std::make_unique<KelGraphicsBlock>(*this);
}

void KelGraphicsBlock::CopyAttributesFrom(const KelTrackEntry& other)
{
    const auto* block = dynamic_cast<const KelBlock*>(&other);
    // An entry that is not a block is ignored, leaving this one unchanged.
    if (!block) {
        return;
    }
    KelAccessGuard guard(this, block);
    CopyAttributeValues(*block);
    MarkModified();
    // A block outside a track still takes the attributes and is marked modified, but sends no
    // hint.
    if (GetTrack()) {
        SendBlockHint(kKelHintEntryChanged);
    }
}

void KelGraphicsBlock::CopyFrom(const KelTrackEntry& snapshot)
{
    const auto* block = dynamic_cast<const KelBlock*>(&snapshot);
    if (!block) {
        return;
    }
    CopyAttributesFrom(*block);
    DeleteAllEvents();
    for (const KelEvent* event : block->GetEvents()) {
        // The copy stays owned here until the block has taken it; releasing it only after the
        // insertion means that an exception thrown on the way does not leak it.
        std::unique_ptr<KelEvent> copy = event->CloneForSnapshot();
        if (!copy) {
            throw std::bad_alloc();
        }
        AddEventTail(copy.get(), false);
        copy.release();
    }
    // Removing the old events shortened the block; the snapshot's length comes back with it.
    UpdateLength(block->GetLength());
}

void KelGraphicsBlock::AssignFrom(const KelGraphicsBlock& other)
{
    {
        // The inner scope ends the guard before the events are replaced; it covers the attribute
        // copy alone.
        KelAccessGuard guard(this, &other);
        CopyAttributeValues(other);
    }
    // Runs from the last event to the first, so that a deletion does not shift the indexes still
    // to be visited.
    for (int index = GetEventCount() - 1; index >= 0; --index) {
        DeleteEventAtIndex(index, false);
    }
    // Without a data root all 32 planes count as editable.
    const std::uint32_t planeMask = GetDataRoot() ? GetDataRoot()->GetPlaneMask() : 0xFFFFFFFFu;
    for (const KelEvent* event : other.GetEvents()) {
        std::unique_ptr<KelEvent> copy = event->Clone();
        // An event that yields no copy is left out here, whereas CopyFrom throws.
        if (!copy) {
            continue;
        }
        // The flag is set before the insertion, so the event enters the block in its final state.
        KelEventAccessor(*copy).ApplyEditablePlanes(planeMask);
        InsertEventSorted(copy.get(), false, true);
        copy.release();
    }
    MarkModified();
    SendBlockHint(kKelHintEntryChanged);
}

bool KelGraphicsBlock::OpenEditor(KelDocumentHost* document)
{
    // A busy block refuses to open an editor, and AttachEditor likewise ignores a frame offered
    // while the count is not zero.
    if (GetBusyCount() != 0) {
        return false;
    }
    KelGraphicsEditSink* sink = KelGetGraphicsEditSink();
    return sink && sink->OpenBlockEditor(*this, document);
}

void KelGraphicsBlock::AttachEditor(KelBlockEditorFrame* frame, KelDocumentHost* document)
{
    if (GetBusyCount() != 0) {
        return;
    }
    SetEditor(frame, document);
}

// ---- parameter uses ----

void KelGraphicsBlock::CountUse(const KelEvent* event, bool add)
{
    KelGraphicsTrackParams* params = KelFindGraphicsTrackParams(GetTrack());
    const KelDisplayObject* object = event->AsDisplayObject();
    if (!params || !object || (event->GetTypeCode() & kKelEventClassMask) != kKelEventClassGraphics) {
        return;
    }
    if (add) {
        params->AddParameterUse(object->GetParameter());
    } else {
        params->ReleaseParameterUse(object->GetParameter());
    }
}

// Pairs with ReleaseParameterUses: a second call without a release in between would count every
// event twice.
void KelGraphicsBlock::AddParameterUses()
{
    for (const KelEvent* event : GetEvents()) {
        CountUse(event, true);
    }
}

void KelGraphicsBlock::ReleaseParameterUses()
{
    for (const KelEvent* event : GetEvents()) {
        CountUse(event, false);
    }
}

KelBlock::EventPosition KelGraphicsBlock::AddEventHead(KelEvent* event, bool snapshot)
{
    // The base inserts first, here and in the other insertions, so a use is not counted if the
    // base throws.
    const EventPosition position = KelBlock::AddEventHead(event, snapshot);
    CountUse(event, true);
    return position;
}

KelBlock::EventPosition KelGraphicsBlock::AddEventTail(KelEvent* event, bool snapshot)
{
    const EventPosition position = KelBlock::AddEventTail(event, snapshot);
    CountUse(event, true);
    return position;
}

KelBlock::EventPosition KelGraphicsBlock::InsertEventSorted(KelEvent* event, bool snapshot, bool countUse)
{
    const EventPosition position = KelBlock::InsertEventSorted(event, snapshot, true);
    // A caller passing false must account for the use itself, because RemoveEventAt releases one
    // regardless.
    if (countUse) {
        CountUse(event, true);
    }
    return position;
}

KelBlock::EventPosition KelGraphicsBlock::InsertEventAfter(EventPosition position, KelEvent* event,
                                                           bool snapshot)
{
    const EventPosition inserted = KelBlock::InsertEventAfter(position, event, snapshot);
    CountUse(event, true);
    return inserted;
}

KelBlock::EventPosition KelGraphicsBlock::InsertEventBefore(EventPosition position, KelEvent* event,
                                                            bool snapshot)
{
    const EventPosition inserted = KelBlock::InsertEventBefore(position, event, snapshot);
    CountUse(event, true);
    return inserted;
}

KelEvent* KelGraphicsBlock::RemoveEventAt(EventPosition position)
{
    KelEvent* event = KelBlock::RemoveEventAt(position);
    // The removed event is handed back alive, so its parameter can still be read; null means
    // nothing was removed and nothing is released.
    if (event) {
        CountUse(event, false);
    }
    return event;
}

// ---- time and area ----

void KelGraphicsBlock::SetStartTime(std::uint32_t time, bool noNotify)
{
    KelBlock::SetStartTime(std::max(time, StartDelayOf(GetTrack())), noNotify);
}

void KelGraphicsBlock::SnapStartToTimebase()
{
    const KelTrack* track = GetTrack();
    const int ms = track ? TimebaseCodeToMs(track->GetTimebase()) : 1;
    // A timebase that gives zero or less falls back to 1, which avoids a division by zero.
    const std::uint32_t unit = ms > 0 ? static_cast<std::uint32_t>(ms) : 1;
    // With 50 ms per tick, 1234 / 50 is 24 and the start becomes 1200. The setter then applies the
    // start delay, so a delay of 1210 would win and leave the start off the tick grid.
    SetStartTime(GetStartTime() / unit * unit, true);
}

void KelGraphicsBlock::ResetArea(const KelDisplayRect& geometry)
{
    // The frame is called while the old area is still in place.
    if (KelBlockEditorFrame* frame = GetEditorFrame()) {
        frame->NotifyAreaReset();
    }
    const KelRect rect = geometry.GetRect();
    m_area = {0, 0, rect.Width(), rect.Height()};
}

// ---- record ----

std::uint32_t KelGraphicsBlock::GetArchiveSize() const
{
    return KelBlock::GetArchiveSize() + kRecordSize;
}

bool KelGraphicsBlock::Write(KelArchive& archive) const
{
    KelBlock::Write(archive);
    KelWriteRecordHeader(archive, "GBLK", 3);
    // The fixed colour is written, not m_color, so a colour read from a file is not carried into
    // the next save.
    KelWriteItemU32(archive, kItemColor, kStoredColor);
    KelWriteItemU32(archive, kItemReserved, m_reserved);
    // Four 32-bit values make the 16 bytes announced; their order must stay the one Read uses.
    KelWriteItemHeader(archive, kItemArea, 16);
    archive.WriteI32(m_area.left);
    archive.WriteI32(m_area.top);
    archive.WriteI32(m_area.width);
    archive.WriteI32(m_area.height);
    return true;
}

bool KelGraphicsBlock::Read(KelArchive& archive)
{
    KelBlock::Read(archive);
    KelRecordReader reader(archive, "GBLK");
    // Items are recognised by id, not by position, and one that is absent leaves its field as it
    // was.
    while (reader.NextItem()) {
        switch (reader.GetId()) {
        case kItemColor:
            m_color = KelColor(reader.ReadU32());
            break;
        case kItemReserved:
            m_reserved = reader.ReadU32();
            break;
        case kItemArea:
            reader.RequireCount(4, 4);
            // The cast restores the sign: 0xFFFFFFFF reads back as -1.
            m_area.left = static_cast<std::int32_t>(reader.ReadU32());
            m_area.top = static_cast<std::int32_t>(reader.ReadU32());
            m_area.width = static_cast<std::int32_t>(reader.ReadU32());
            m_area.height = static_cast<std::int32_t>(reader.ReadU32());
            break;
        default:
            break;
        }
    }
    return true;
}
