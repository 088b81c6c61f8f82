/*
 * Implements an entry of a track's item list that carries a time, a value and a category. While a
 * change group is open, SetValue and moves within the list first hand the data root a copy of the
 * old state, one per entry and kind of change, then alter the entry and tell the views. MoveTo
 * either sets the time alone or relinks the entry through MoveInTrack, which repairs the list if a
 * step throws. Write and Read store just the time and the value.
 */
#include "graphics/KelEventObject.h"

#include "core/KelAccessGuard.h"
#include "core/KelChangeRecord.h"
#include "core/KelDataRoot.h"
#include "core/KelTaggedRecord.h"
#include "core/KelViewHint.h"
#include "graphics/KelGraphicsTrackParams.h"

#include <iterator>
#include <vector>

namespace {
// Write and Read must agree on these ids, since Read finds its fields by them.
constexpr std::uint32_t kItemTime = 0;
constexpr std::uint32_t kItemValue = 1;
constexpr std::uint32_t kRecordSize = 32;
} // namespace

KelEventObject::KelEventObject(std::uint32_t category) : m_category(category) {}

// The copy points at the same track but is not linked into its list, so a track pointer alone does
// not prove membership.
KelEventObject::KelEventObject(const KelEventObject& other)
    : KelTrackItem(other), m_time(other.m_time), m_value(other.m_value), m_category(other.m_category),
      m_track(other.m_track)
{
}

// Answers the old state; with nothing to change that equals the argument, and neither views nor
// the modified mark are touched.
bool KelEventObject::SetSelected(bool selected)
{
    if (selected == IsSelected()) {
        return selected;
    }
    KelDataRoot* root = GetDataRoot();
    if (!root) {
        return KelTrackItem::SetSelected(selected);
    }
    const int index = GetIndexInTrack();
    // Sent before and after the change, so views can look at the entry in both states.
    root->UpdateAllViews(KelTrackItemHint(kKelHintItemSelection, this, index));
    const bool old = KelTrackItem::SetSelected(selected);
    root->UpdateAllViews(KelTrackItemHint(kKelHintItemSelection, this, index));
    root->SetModified();
    return old;
}

void KelEventObject::FillCreationRecord(KelItemCreationRecord& record) const
{
    const KelFlagWords words = GetFlagWords();
    record = {words[0], words[1], words[2], 0, 0};
}

void KelEventObject::RestoreFrom(const KelTrackItem& saved)
{
    if (const auto* other = dynamic_cast<const KelEventObject*>(&saved)) {
        CopyFrom(*other);
    }
}

// Must run before any field changes, or the copy would hold the new state. False means only that
// there is no track; a change that was not recorded still answers true.
bool KelEventObject::RecordBeforeChange()
{
    KelDataRoot* root = GetDataRoot();
    if (!m_track) {
        return false;
    }
    if (root && root->IsGroupOpen() && !root->IsRecorded(kKelChangeItemAttributes, this)) {
        std::unique_ptr<KelTrackItem> copy = Clone();
        // The record takes the copy over only when AddRecord succeeds; otherwise the unique_ptr
        // deletes it.
        if (copy && root->AddRecord(kKelChangeItemAttributes, this, nullptr, m_track, copy.get())) {
            copy.release();
        }
    }
    return true;
}

bool KelEventObject::Edit(KelWindowRef /*parent*/, KelTrack* /*track*/, int /*firstPage*/)
{
    return true;
}

// Takes over the four fields of this class and nothing of the base, so the selection is not
// carried across.
void KelEventObject::CopyFrom(const KelEventObject& other)
{
    KelAccessGuard guard(this, &other);
    m_time = other.m_time;
    m_value = other.m_value;
    m_track = other.m_track;
    m_category = other.m_category;
    if (KelDataRoot* root = GetDataRoot()) {
        root->SetModified();
        // A copy made for undo names the track but is not in its list: the views hear nothing of it.
        if (const int index = GetIndexInTrack(); index >= 0) {
            root->UpdateAllViews(KelTrackItemHint(kKelHintItemChanged, this, index));
        }
    }
}

void KelEventObject::SetValue(std::uint32_t value)
{
    RecordBeforeChange();
    m_value = value;
    NotifyChanged();
}

void KelEventObject::NotifyChanged()
{
    if (KelDataRoot* root = GetDataRoot()) {
        root->UpdateAllViews(KelTrackItemHint(kKelHintItemChanged, this, GetIndexInTrack()));
        root->SetModified();
    }
}

std::uint32_t KelEventObject::GetTrackStartDelay() const
{
    if (m_category == kKelItemCategoryGraphics) {
        if (const KelGraphicsTrackParams* params = KelFindGraphicsTrackParams(m_track)) {
            const std::int32_t delay = params->GetStartDelay();
            // A negative delay counts as none; the cast alone would turn it into a huge unsigned
            // time.
            return delay > 0 ? static_cast<std::uint32_t>(delay) : 0;
        }
    }
    return 0;
}

// Times before the track's start delay are raised to it: with a delay of 100, a time of 40 becomes
// 100. Without a track, or with noReorder, only the field changes: nothing is recorded, no view is
// told, and keeping the list in time order is up to the caller.
void KelEventObject::MoveTo(std::uint32_t time, bool noReorder)
{
    const std::uint32_t delay = GetTrackStartDelay();
    if (time < delay) {
        time = delay;
    }
    if (!m_track || noReorder) {
        m_time = time;
        return;
    }
    MoveInTrack(time);
}

// Links the entry at its new place before unlinking the old node, so a failed insertion leaves it
// in the list. For a moment it is linked twice.
void KelEventObject::MoveInTrack(std::uint32_t time)
{
    KelTrack& track = *m_track;
    KelDataRoot* root = track.GetDataRoot();
    KelAccessGuard guard(this, &track);
    NotifyChanged();
    std::unique_ptr<KelTrackItem> copy;
    if (root && root->IsGroupOpen() && !root->IsRecorded(kKelChangeItemPlace, this)) {
        // Cloned before the time changes, so the record holds the old time.
        copy = Clone();
    }
    const std::uint32_t oldTime = m_time;
    KelTrack::ItemPosition oldPosition = track.FindItem(this);
    // Null stands for the head of the list; both the record and the recovery below use it as the
    // old place.
    KelTrackItem* previous =
        oldPosition == track.GetItemHeadPosition() || oldPosition == track.GetItemEndPosition()
            ? nullptr
            : *std::prev(oldPosition);

    KelTrack::ItemPosition before = track.GetItemHeadPosition();
    // Using <= puts the entry behind others of equal time: among times 0, 10, 20 and 30, moving 10
    // to 20 links it just before 30.
    while (before != track.GetItemEndPosition() && (*before)->GetTime() <= time) {
        ++before;
    }
    bool removing = false;
    try {
        if (before == track.GetItemEndPosition()) {
            track.AddItemTail(this, false);
        } else {
            track.InsertItemBefore(before, this, false);
        }
        m_time = time;
        if (copy && root->AddRecord(kKelChangeItemPlace, this, previous, &track, copy.get())) {
            copy.release();
        }
        // Set before the removal, so the handler can tell a lone new node from a lone old one left
        // by a failed insertion.
        removing = true;
        track.RemoveItemAtPosition(oldPosition);
    } catch (...) {
        m_time = oldTime;
        // Counting the nodes shows how far the move got. One node without removing set is the
        // untouched old one and needs no repair.
        std::vector<KelTrack::ItemPosition> nodes;
        for (auto it = track.GetItemHeadPosition(); it != track.GetItemEndPosition(); ++it) {
            if (*it == this) {
                nodes.push_back(it);
            }
        }
        if (nodes.size() > 1) {
            // Linked twice: the old node is still there, the new one goes.
            for (KelTrack::ItemPosition node : nodes) {
                if (node != oldPosition) {
                    track.RemoveItemAtPosition(node);
                }
            }
        } else if (removing && nodes.size() == 1) {
            // Only the new node is left: the entry goes back behind the entry it followed.
            track.RemoveItemAtPosition(nodes.front());
            if (previous) {
                track.InsertItemAfterItem(previous, this, false);
            } else {
                track.AddItemHead(this, false);
            }
        }
        throw;
    }
    if (root) {
        root->UpdateAllViews(KelTrackItemHint(kKelHintItemChanged, this, GetIndexInTrack()));
        root->SetModified();
    }
}

// Category and track are not stored, so a reader must construct the entry with the right category
// first.
bool KelEventObject::Write(KelArchive& archive) const
{
    KelWriteRecordHeader(archive, "EOT_", 2);
    KelWriteItemU32(archive, kItemTime, m_time);
    KelWriteItemU32(archive, kItemValue, m_value);
    return true;
}

bool KelEventObject::Read(KelArchive& archive)
{
    KelRecordReader reader(archive, "EOT_");
    // Fields are matched by id, so their order is free. A missing one keeps its present value and
    // an unknown id is ignored.
    while (reader.NextItem()) {
        switch (reader.GetId()) {
        case kItemTime:
            m_time = reader.ReadU32();
            break;
        case kItemValue:
            m_value = reader.ReadU32();
            break;
        default:
            break;
        }
    }
    return true;
}

std::uint32_t KelEventObject::GetArchiveSize() const
{
    // A fixed figure, not computed from the fields, so it has to be revisited when Write gains an
    // item.
    return kRecordSize;
}
