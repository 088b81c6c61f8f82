/*
 * Holds the timing, selection and shown flag of one event and passes changes on to its block and
 * the views. For an event in a block, the setters stop early on an unchanged value and otherwise
 * announce before and after the change. A new display time is either set in place or goes through
 * MoveInParent, which gives the event its new place in the block's sorted list. Write and Read
 * carry the type code, display time and lifetime as tagged items of one record.
 */
#include "graphics/KelEvent.h"

#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelTaggedRecord.h"
#include "core/KelViewHint.h"
#include "graphics/KelBlock.h"

namespace {
constexpr std::uint32_t kItemTypeCode = 0;
constexpr std::uint32_t kItemDisplayTime = 1;
constexpr std::uint32_t kItemLifetime = 2;
constexpr std::uint32_t kRecordSize = 44;
} // namespace

KelEvent::KelEvent(KelDataRoot* root, KelBlock* /*parent*/) : m_dataRoot(root) {}

// The parent is not in the initializer list, so the copy starts with the null default until a
// block takes it in.
KelEvent::KelEvent(const KelEvent& other)
    : KelDataObject(other), m_typeCode(other.m_typeCode), m_displayTime(other.m_displayTime),
      m_lifetime(other.m_lifetime), m_dataRoot(other.m_dataRoot)
{
}

void KelEvent::Announce(std::uint32_t code)
{
    if (m_parent && m_dataRoot && m_dataRoot->IsAnnouncing()) {
        m_dataRoot->UpdateAllViews(KelEventHint(code, this, m_parent->IndexOfEvent(this)));
    }
}

void KelEvent::MarkModified() const
{
    if (m_dataRoot) {
        m_dataRoot->SetModified();
    }
}

std::uint64_t KelEvent::GetAbsoluteTime() const
{
    // The start time is widened to 64 bits before the addition, so the sum cannot wrap.
    return (m_parent ? std::uint64_t{m_parent->GetStartTime()} : 0) + m_displayTime;
}

bool KelEvent::SetSelected(bool selected)
{
    if (selected == IsSelected()) {
        return selected;
    }
    // This announcement goes out while the old state still stands, the second one after the
    // change. Each has its own guard scope, which ends before the base setter runs.
    if (m_parent) {
        KelAccessGuard guard(m_parent, this);
        Announce(kKelHintEventSelection);
    }
    const bool old = KelDataObject::SetSelected(selected);
    if (m_parent) {
        KelAccessGuard guard(m_parent, this);
        Announce(kKelHintEventSelection);
    }
    MarkModified();
    return old;
}

bool KelEvent::SetSecondFlag(bool shown)
{
    if (shown == GetSecondFlag()) {
        return shown;
    }
    if (m_parent) {
        KelAccessGuard guard(m_parent, this);
        Announce(kKelHintEventShown);
    }
    const bool old = KelDataObject::SetSecondFlag(shown);
    if (m_parent) {
        KelAccessGuard guard(m_parent, this);
        Announce(kKelHintEventShown);
    }
    MarkModified();
    return old;
}

bool KelEvent::Write(KelArchive& archive) const
{
    KelWriteRecordHeader(archive, "EVNT", 3);
    KelWriteItemU32(archive, kItemTypeCode, m_typeCode);
    KelWriteItemU32(archive, kItemDisplayTime, m_displayTime);
    KelWriteItemU32(archive, kItemLifetime, m_lifetime);
    return true;
}

bool KelEvent::Read(KelArchive& archive)
{
    KelRecordReader reader(archive, "EVNT");
    // Items are matched by id, not by position. An unknown id is passed over, and an item that is
    // absent leaves its member unchanged.
    while (reader.NextItem()) {
        switch (reader.GetId()) {
        case kItemTypeCode:
            m_typeCode = reader.ReadU32();
            break;
        case kItemDisplayTime:
            m_displayTime = reader.ReadU32();
            break;
        case kItemLifetime:
            m_lifetime = reader.ReadU32();
            break;
        default:
            break;
        }
    }
    return true;
}

std::uint32_t KelEvent::GetArchiveSize() const
{
    return kRecordSize;
}

bool KelEvent::ReadCsvLine(const std::vector<std::string>& /*fields*/, KelBlock* /*block*/)
{
    return true;
}

void KelEvent::GetCsvLine(std::string& out, int /*blockNumber*/, int /*eventNumber*/) const
{
    out.clear();
}

bool KelEvent::RecordBeforeChange()
{
    if (m_parent) {
        KelAccessGuard guard(m_parent, this, kKelContextEventEdit);
        m_parent->RecordSnapshot();
    }
    return true;
}

bool KelEvent::Edit(KelWindowRef /*parent*/, KelBlock* /*block*/, int /*firstPage*/)
{
    return true;
}

void KelEvent::SetDisplayTime(std::uint32_t time, bool keepOrder, const KelBlock* reference)
{
    if (time == m_displayTime) {
        return;
    }
    const KelBlock* baseBlock = reference ? reference : m_parent;
    const std::uint64_t base = baseBlock ? baseBlock->GetStartTime() : 0;
    // The base is 64 bits wide, so the sum cannot wrap before the test. With base 2,000,000, time
    // 95,000 and lifetime 3,000 the end is 2,098,000, past 2,097,151, and the time stays as it
    // was.
    if (base + time + m_lifetime > kKelLatestEventEnd) {
        return;
    }
    // This path takes no snapshot. A caller that shifts a whole block, such as
    // KelEventAccessor::MoveBlockStartTo, records one first.
    if (keepOrder || !m_parent) {
        Announce(kKelHintEventChanged);
        m_displayTime = time;
        if (m_parent) {
            m_parent->UpdateLength(m_displayTime + m_lifetime);
            Announce(kKelHintEventMoved);
        }
        return;
    }
    MoveInParent(time);
}

// Needs a parent; SetDisplayTime calls it only when there is one.
void KelEvent::MoveInParent(std::uint32_t time)
{
    KelBlock& block = *m_parent;
    KelAccessGuard guard(&block, this);
    Announce(kKelHintEventChanged);
    RecordBeforeChange();

    // Index, position, time and length are taken before the list changes: the index, time and
    // length serve the rollback, the position the later removal.
    const int oldIndex = block.IndexOfEvent(this);
    const KelBlock::EventPosition oldPosition = block.FindEvent(this);
    const std::uint32_t oldTime = m_displayTime;
    const std::uint32_t oldLength = block.GetLength();
    KelBlock::EventPosition before = block.GetHeadPosition();
    // Stops at the first later event, so equal times keep their order and this event goes last
    // among them. With events at 0, 100 and 200, a time of 100 lands before 200.
    while (before != block.GetEndPosition() && (*before)->GetDisplayTime() <= time) {
        ++before;
    }
    try {
        if (before == block.GetEndPosition()) {
            block.AddEventTail(this, false);
        } else {
            block.InsertEventBefore(before, this, false);
        }
        m_displayTime = time;
        // The event is in the list twice until here, so the old entry is removed by its saved
        // position and not by a search for the event.
        block.RemoveEventAt(oldPosition);
        block.UpdateLength(m_displayTime + m_lifetime);
        Announce(kKelHintEventMoved);
        MarkModified();
    } catch (...) {
        // The time goes back first, so that the event has its old time again when the block
        // restores its place and length.
        m_displayTime = oldTime;
        block.RollBackEventPlace(this, oldIndex, oldLength);
        throw;
    }
}

std::uint32_t KelEvent::SetLifetime(std::uint32_t lifetime)
{
    if (lifetime == m_lifetime) {
        return lifetime;
    }
    // The snapshot must come before the assignment, or Undo would bring back the new lifetime.
    RecordBeforeChange();
    const std::uint32_t old = m_lifetime;
    if (m_parent) {
        KelAccessGuard guard(m_parent, this);
        Announce(kKelHintEventChanged);
        m_lifetime = lifetime;
        m_parent->UpdateLength(m_displayTime + m_lifetime);
        Announce(kKelHintEventChanged);
    } else {
        m_lifetime = lifetime;
    }
    MarkModified();
    return old;
}
