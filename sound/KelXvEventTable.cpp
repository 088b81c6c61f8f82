/*
 * Keeps scripts in numbered slots and treats the number as part of the content: copying, comparing
 * and the archive all preserve it, gaps included. Each slot owns its entry, which moves in through
 * Add or SetAt and back out through SetAt or RemoveAt, while GetAt only lends a pointer. The
 * channel list is separate state that holds at most one channel and stays out of the archive.
 */
#include "sound/KelXvEventTable.h"

#include "sound/KelRegisteredList.h"
#include "sound/KelXvScriptHost.h"

#include <stdexcept>
#include <string>

namespace {

// Lets SetAt and RemoveAt throw before they touch a slot; GetAt answers null for the same numbers
// instead.
std::size_t CheckedSlot(int slot)
{
    if (slot < 0 || slot >= KelXvEventTable::kSlotCount) {
        throw std::invalid_argument("XV slot " + std::to_string(slot) + " outside the table");
    }
    return static_cast<std::size_t>(slot);
}

} // namespace

KelXvEventTable::KelXvEventTable(const KelXvEventTable& other)
{
    *this = other;
}

KelXvEventTable& KelXvEventTable::operator=(const KelXvEventTable& other)
{
    // Without this test, assigning a table to itself would replace every entry by a copy and leave
    // pointers taken from GetAt dangling.
    if (this != &other) {
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            m_slots[i] = other.m_slots[i] ? std::make_unique<KelXvScript>(*other.m_slots[i]) : nullptr;
        }
        m_channels = other.m_channels;
    }
    return *this;
}

KelXvScript* KelXvEventTable::GetAt(int slot) const
{
    return slot >= 0 && slot < kSlotCount ? m_slots[static_cast<std::size_t>(slot)].get() : nullptr;
}

int KelXvEventTable::GetCount() const
{
    int count = 0;
    for (const auto& slot : m_slots) {
        count += slot ? 1 : 0;
    }
    return count;
}

// Read uses this instead of RemoveAll, so a load keeps the channel and leaves the host's language
// alone.
void KelXvEventTable::DeleteEntries()
{
    for (auto& slot : m_slots) {
        slot.reset();
    }
}

void KelXvEventTable::RemoveAll()
{
    KelCurrentXvScriptHost().SetXvLanguage(-1);
    m_channels.clear();
    DeleteEntries();
}

int KelXvEventTable::Find(const KelXvScript& entry) const
{
    for (int i = 0; i < kSlotCount; ++i) {
        if (const KelXvScript* own = GetAt(i); own && own->IsEqual(entry)) {
            return i;
        }
    }
    return -1;
}

int KelXvEventTable::FindFreeSlot() const
{
    for (int i = 0; i < kSlotCount; ++i) {
        if (!m_slots[static_cast<std::size_t>(i)]) {
            return i;
        }
    }
    return -1;
}

int KelXvEventTable::Add(std::unique_ptr<KelXvScript>& entry)
{
    const int slot = FindFreeSlot();
    // The caller's pointer is moved from only when a slot was found. With slots 0 and 2 filled the
    // entry lands in 1.
    if (slot >= 0) {
        m_slots[static_cast<std::size_t>(slot)] = std::move(entry);
    }
    return slot;
}

std::unique_ptr<KelXvScript> KelXvEventTable::SetAt(int slot, std::unique_ptr<KelXvScript> entry)
{
    // A null entry empties the slot.
    std::swap(m_slots[CheckedSlot(slot)], entry);
    return entry;
}

std::unique_ptr<KelXvScript> KelXvEventTable::RemoveAt(int slot)
{
    // Moving out leaves the slot null, so FindFreeSlot can find it again.
    return std::move(m_slots[CheckedSlot(slot)]);
}

bool KelXvEventTable::SetXvChannel(int channel)
{
    if (channel == -1) {
        m_channels.clear();
        return true;
    }
    if (channel < 0 || channel > 15) {
        return false;
    }
    // Once 3 is assigned, 3 is accepted again but 5 is refused until -1 clears the list.
    if (!m_channels.empty()) {
        return m_channels.front() == channel;
    }
    m_channels.push_back(channel);
    return true;
}

std::uint32_t KelXvEventTable::GetArchiveSize() const
{
    std::uint32_t entries = 0;
    for (const auto& slot : m_slots) {
        if (slot) {
            // The 8 bytes are the slot number and size that Write puts before each entry: entries
            // of 20 and 30 bytes add up to 66.
            entries += slot->GetArchiveSize() + 8;
        }
    }
    return KelRegisteredListSize(entries);
}

bool KelXvEventTable::Write(KelArchive& archive) const
{
    KelWriteRegisteredListHeader(archive, "CXVE", static_cast<std::uint32_t>(GetCount()),
                                 GetArchiveSize() - KelRegisteredListSize(0));
    for (int i = 0; i < kSlotCount; ++i) {
        if (const KelXvScript* entry = GetAt(i)) {
            archive.WriteU32(static_cast<std::uint32_t>(i));
            archive.WriteU32(entry->GetArchiveSize());
            KelWriteNestedRecord(archive, *entry);
        }
    }
    return true;
}

bool KelXvEventTable::Read(KelArchive& archive)
{
    DeleteEntries();
    KelReadRegisteredList(archive, "CXVE", [this, &archive](std::uint32_t slot, std::uint32_t) {
        if (slot >= static_cast<std::uint32_t>(kSlotCount)) {
            KelFailIllegalFormat();
        }
        // The entry is read in full before it enters the table, so a read that throws leaves the
        // slot as it was.
        auto entry = std::make_unique<KelXvScript>();
        entry->Read(archive);
        // A slot read twice: the later entry replaces (and deletes) the earlier one.
        m_slots[slot] = std::move(entry);
    });
    return true;
}

bool KelXvEventTable::operator==(const KelXvEventTable& other) const
{
    for (int i = 0; i < kSlotCount; ++i) {
        const KelXvScript* a = GetAt(i);
        const KelXvScript* b = other.GetAt(i);
        // Equal scripts in different slots make the tables differ, as does a slot filled on one
        // side only.
        if (!!a != !!b || (a && !(*a == *b))) {
            return false;
        }
    }
    return m_channels == other.m_channels;
}
