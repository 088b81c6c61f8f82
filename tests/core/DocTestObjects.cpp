/*
 * Implements the data classes on which the document-core tests run. A setter takes an access
 * guard, stores a copy of the old state with the data root if a group is open, and only then
 * changes the object. Moves in time also take the object out of its track and insert it again, as
 * the track's lists are sorted. The restoring methods copy saved state back, and the Write and
 * Read pairs match their items by number.
 */
#include "DocTestObjects.h"

#include "core/KelAccessGuard.h"
#include "core/KelArchive.h"
#include "core/KelChangeRecord.h"
#include "core/KelTaggedRecord.h"

#include <iterator>
#include <new>

// Copies the hint's values, since the reference need not outlive the call. The stored pointers are
// not owned and may outlive their objects, so compare them and do not follow them. The probe
// exists only to read the context current while the hint arrives.
void TestDocument::UpdateAllViews(const KelViewHint& hint)
{
    KelOwnerLink probe;
    hints.push_back({hint.GetCode(), hint.GetTrack(), hint.GetTrackIndex(), hint.GetEntry(),
                     hint.GetEntryIndex(), hint.GetItem(), hint.GetValue(), hint.GetDataRoot(),
                     probe.GetCurrentContext()});
}

// Keeps arrival order and duplicates, so a test can compare the whole sequence of hints.
std::vector<std::uint32_t> TestDocument::Codes() const
{
    std::vector<std::uint32_t> codes;
    for (const RecordedHint& hint : hints) {
        codes.push_back(hint.code);
    }
    return codes;
}

bool TestRoot::Write(KelArchive& archive) const
{
    for (const KelTrack* track : GetTracks()) {
        track->Write(archive);
    }
    return true;
}

// Each track's number goes in front of its record, so two tracks with equal content but different
// numbers still give different bytes.
std::vector<std::uint8_t> WriteTracks(const KelDataRoot& root)
{
    KelArchive archive;
    for (const KelTrack* track : root.GetTracks()) {
        archive.WriteU32(static_cast<std::uint32_t>(track->GetTrackNumber()));
        track->Write(archive);
    }
    return archive.GetBytes();
}

// ---- track ----

TestTrack::TestTrack(KelDataRoot* root, std::uint32_t type) : KelTrack(root)
{
    SetTypeCode(type);
}

void TestTrack::SetColorSetting(std::uint32_t color, bool record)
{
    if (record) {
        // Has to precede the assignment, because it is given the old colour.
        RecordColorChange(m_color);
    }
    m_color = color;
    // Sent after the change so that receivers read the new colour. The index is -1 for a track
    // without a root.
    SendHint(
        KelTrackHint(kKelHintTrackChanged, this, GetDataRoot() ? GetDataRoot()->FindTrackIndex(this) : -1));
}

bool TestTrack::Write(KelArchive& archive) const
{
    KelTrack::Write(archive);
    KelWriteRecordHeader(archive, "TTRK", 1);
    KelWriteItemU32(archive, 0, m_color);
    return true;
}

bool TestTrack::Read(KelArchive& archive)
{
    // The base record comes first in the archive, as Write puts it there; the two orders must stay
    // the same.
    KelTrack::Read(archive);
    KelRecordReader reader(archive, "TTRK");
    while (reader.NextItem()) {
        if (reader.GetId() == 0) {
            m_color = reader.ReadU32();
        }
    }
    return true;
}

// Must match what Write produces: the base part, one record header, and one item header with its
// four bytes.
std::uint32_t TestTrack::GetArchiveSize() const
{
    return KelTrack::GetArchiveSize() + kKelRecordHeaderSize + kKelItemHeaderSize + 4;
}

// ---- entry ----

TestEntry::TestEntry(KelDataRoot* root, KelTrack* track, std::uint32_t start, std::uint32_t length,
                     std::uint32_t kind)
    : m_kind(kind), m_start(start), m_length(length), m_track(track), m_root(root)
{
}

void TestEntry::AttachToTrack(KelTrack* track, KelDataRoot* root)
{
    m_track = track;
    m_root = root;
}

// Leaves out the events, so the copy serves attribute and place records. RecordSnapshot uses the
// copy constructor instead, because it needs them.
std::unique_ptr<KelTrackEntry> TestEntry::Clone() const
{
    auto copy = std::make_unique<TestEntry>(*this);
    copy->m_events.clear();
    return copy;
}

void TestEntry::CopyAttributesFrom(const KelTrackEntry& other)
{
    // Throws before any field is touched, so a failed restore leaves the entry as it was. The
    // callback below also still sees the old values.
    if (m_failRestore) {
        throw std::bad_alloc();
    }
    if (m_onRestore) {
        m_onRestore();
    }
    // Unchecked cast: the argument has to be a TestEntry. The root, kind and events of this entry
    // are kept.
    const auto& source = static_cast<const TestEntry&>(other);
    m_start = source.m_start;
    m_length = source.m_length;
    m_track = source.m_track;
    m_name = source.m_name;
    if (m_track && m_root) {
        m_root->UpdateAllViews(KelBlockHint(kKelHintEntryChanged, this, m_track->GetEntryIndex(this)));
        m_root->SetModified();
    }
}

void TestEntry::CopyFrom(const KelTrackEntry& snapshot)
{
    CopyAttributesFrom(snapshot);
    m_events = static_cast<const TestEntry&>(snapshot).m_events;
}

// Returns true only if the root refused the record; having nothing to record and having recorded
// both give false. One copy per group is enough: if events change twice, the first copy holds the
// state from before the group.
bool TestEntry::RecordSnapshot()
{
    if (!m_root || !m_root->IsGroupOpen() || m_root->IsRecorded(kKelChangeEntrySnapshot, this)) {
        return false;
    }
    auto copy = std::make_unique<TestEntry>(*this);
    if (m_root->AddRecord(kKelChangeEntrySnapshot, this, nullptr, m_track, copy.get())) {
        // AddRecord returning true means the root has taken the copy, so the pointer must let go.
        // Otherwise the copy is deleted here.
        copy.release();
        return false;
    }
    return true;
}

// Name and length share one record per group. Setting both stores a single copy, taken before the
// first change and holding both old values.
void TestEntry::RecordAttributes()
{
    if (m_root && m_root->IsGroupOpen() && !m_root->IsRecorded(kKelChangeEntryAttributes, this)) {
        std::unique_ptr<KelTrackEntry> copy = Clone();
        if (m_root->AddRecord(kKelChangeEntryAttributes, this, nullptr, m_track, copy.get())) {
            copy.release();
        }
    }
}

void TestEntry::SetName(const std::string& name)
{
    KelAccessGuard guard(this, m_track);
    RecordAttributes();
    m_name = name;
}

void TestEntry::SetLength(std::uint32_t length)
{
    KelAccessGuard guard(this, m_track);
    RecordAttributes();
    m_length = length;
}

void TestEntry::SetEvents(const std::vector<std::uint32_t>& events)
{
    KelAccessGuard guard(this, m_track);
    // A full snapshot, since the attribute copy carries no events.
    RecordSnapshot();
    m_events = events;
}

void TestEntry::SetStartTime(std::uint32_t start)
{
    KelAccessGuard guard(this, m_track);
    if (m_root && m_track && m_root->IsGroupOpen() && !m_root->IsRecorded(kKelChangeEntryPlace, this)) {
        // The neighbour in front marks the old place, so it must be found before the entry is
        // removed. At the head there is none, and stepping back from there would be invalid.
        auto position = m_track->FindEntry(this);
        KelTrackEntry* previous =
            position == m_track->GetEntryHeadPosition() ? nullptr : *std::prev(position);
        std::unique_ptr<KelTrackEntry> copy = Clone();
        if (m_root->AddRecord(kKelChangeEntryPlace, this, previous, m_track, copy.get())) {
            copy.release();
        }
    }
    // The new start must be set before the sorted insertion, which orders by it. The local pointer
    // keeps the track at hand even if removal changes m_track.
    m_start = start;
    if (m_track) {
        KelTrack* track = m_track;
        track->RemoveEntry(this);
        track->InsertEntrySorted(this, false);
    }
}

bool TestEntry::Write(KelArchive& archive) const
{
    KelWriteRecordHeader(archive, "TBLK", 2);
    KelWriteItemString(archive, 0, m_name);
    // The header states the payload size in advance, so three events need 12. Start, length and
    // kind are not written, and Read leaves them alone.
    KelWriteItemHeader(archive, 1, static_cast<std::uint32_t>(4 * m_events.size()));
    for (std::uint32_t event : m_events) {
        archive.WriteU32(event);
    }
    return true;
}

bool TestEntry::Read(KelArchive& archive)
{
    KelRecordReader reader(archive, "TBLK");
    while (reader.NextItem()) {
        if (reader.GetId() == 0) {
            m_name = reader.ReadRestAsString();
        } else if (reader.GetId() == 1) {
            m_events.clear();
            // Reads whole values only: a 14-byte item gives three events and leaves two bytes
            // unread.
            while (reader.GetItemBytesLeft() >= 4) {
                m_events.push_back(reader.ReadU32());
            }
        }
    }
    return true;
}

std::uint32_t TestEntry::GetArchiveSize() const
{
    return kKelRecordHeaderSize + 2 * kKelItemHeaderSize + static_cast<std::uint32_t>(m_name.size()) +
           4 * static_cast<std::uint32_t>(m_events.size());
}

// ---- item ----

TestItem::TestItem(std::uint32_t time, std::uint32_t value, std::uint32_t classCode)
    : m_time(time), m_value(value), m_class(classCode)
{
}

void TestItem::FillCreationRecord(KelItemCreationRecord& record) const
{
    record = {1, 1, 2, 0, 0};
}

// Sets fields only; the item's class, its track and its position in the list stay as they are.
void TestItem::RestoreFrom(const KelTrackItem& saved)
{
    const auto& source = static_cast<const TestItem&>(saved);
    m_time = source.m_time;
    m_value = source.m_value;
    m_plane = source.m_plane;
}

// Returns false only without a root. True does not mean that a record was made, as no group may be
// open or the item may already be recorded in it.
bool TestItem::RecordBeforeChange()
{
    KelDataRoot* root = Root();
    if (!root) {
        return false;
    }
    if (root->IsGroupOpen() && !root->IsRecorded(kKelChangeItemAttributes, this)) {
        std::unique_ptr<KelTrackItem> copy = Clone();
        if (root->AddRecord(kKelChangeItemAttributes, this, nullptr, m_track, copy.get())) {
            copy.release();
        }
    }
    return true;
}

// Planes 0, 16 and 32 answer to mask bits 0, 1 and 2. Mask 5 sets the flag for planes 0 and 32 and
// clears it for 16; on other planes the flag stays, though the call is still counted.
void TestItem::ApplyPlaneMask(std::uint32_t planeMask)
{
    ++m_planeFilters;
    const int bit = m_plane == 0 ? 0 : m_plane == 16 ? 1 : m_plane == 32 ? 2 : -1;
    if (bit >= 0) {
        SetSecondFlag(((planeMask >> bit) & 1) != 0);
    }
}

void TestItem::SetValue(std::uint32_t value)
{
    KelAccessGuard guard(this, m_track);
    RecordBeforeChange();
    m_value = value;
}

void TestItem::SetTime(std::uint32_t time)
{
    KelAccessGuard guard(this, m_track);
    KelDataRoot* root = Root();
    if (root && root->IsGroupOpen() && !root->IsRecorded(kKelChangeItemPlace, this)) {
        // A root implies a track here, because Root() reaches it through m_track.
        auto position = m_track->FindItem(this);
        KelTrackItem* previous = position == m_track->GetItemHeadPosition() ? nullptr : *std::prev(position);
        std::unique_ptr<KelTrackItem> copy = Clone();
        if (root->AddRecord(kKelChangeItemPlace, this, previous, m_track, copy.get())) {
            copy.release();
        }
    }
    m_time = time;
    if (m_track) {
        KelTrack* track = m_track;
        track->RemoveItemAtPosition(track->FindItem(this));
        track->InsertItemSorted(this, false);
    }
}

// The fixed 32 in GetArchiveSize has to change if an item is added here.
bool TestItem::Write(KelArchive& archive) const
{
    KelWriteRecordHeader(archive, "TITM", 2);
    KelWriteItemU32(archive, 0, m_time);
    KelWriteItemU32(archive, 1, m_value);
    return true;
}

bool TestItem::Read(KelArchive& archive)
{
    KelRecordReader reader(archive, "TITM");
    while (reader.NextItem()) {
        if (reader.GetId() == 0) {
            m_time = reader.ReadU32();
        } else if (reader.GetId() == 1) {
            m_value = reader.ReadU32();
        }
    }
    return true;
}

// ---- makers ----

namespace {

std::unique_ptr<KelTrackEntry> MakeEntry(KelDataRoot* root, KelTrack* track, std::uint32_t start,
                                         std::uint32_t length)
{
    return std::make_unique<TestEntry>(root, track, start, length);
}

// Ignores both arguments: the new item has time and value 0 and no track until it is attached.
std::unique_ptr<KelTrackItem> MakeItem(KelTrack&, std::uint32_t)
{
    return std::make_unique<TestItem>(0, 0);
}

} // namespace

TestMakers::TestMakers()
{
    m_registry->SetGraphicsBlockMaker(&MakeEntry);
    m_registry->SetBackdropColorMaker(&MakeItem);
}
