#include "sound/KelXvEventTable.h"

#include "sound/KelRegisteredList.h"

KelXvEventTable::KelXvEventTable(const KelXvEventTable& other)
{
    *this = other;
}

KelXvEventTable& KelXvEventTable::operator=(const KelXvEventTable& other)
{
    if (this != &other) {
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            m_slots[i] = other.m_slots[i] ? std::make_unique<KelXvScriptRecord>(*other.m_slots[i]) : nullptr;
        }
        m_channels = other.m_channels;
    }
    return *this;
}

const KelXvScriptRecord* KelXvEventTable::GetAt(int slot) const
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

void KelXvEventTable::RemoveAll()
{
    m_channels.clear();
    for (auto& slot : m_slots) {
        slot.reset();
    }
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
            entries += static_cast<std::uint32_t>(slot->bytes.size()) + 8;
        }
    }
    return KelRegisteredListSize(entries);
}

bool KelXvEventTable::Write(KelArchive& archive) const
{
    KelWriteRegisteredListHeader(archive, "CXVE", static_cast<std::uint32_t>(GetCount()),
                                 GetArchiveSize() - KelRegisteredListSize(0));
    for (int i = 0; i < kSlotCount; ++i) {
        if (const KelXvScriptRecord* entry = GetAt(i)) {
            archive.WriteU32(static_cast<std::uint32_t>(i));
            archive.WriteU32(static_cast<std::uint32_t>(entry->bytes.size()));
            archive.Write(entry->bytes.data(), entry->bytes.size());
        }
    }
    return true;
}

bool KelXvEventTable::Read(KelArchive& archive)
{
    for (auto& slot : m_slots) {
        slot.reset();
    }
    KelReadRegisteredList(archive, "CXVE", [this, &archive](std::uint32_t slot, std::uint32_t size) {
        if (slot >= static_cast<std::uint32_t>(kSlotCount) || size > archive.GetBytesLeft()) {
            KelFailIllegalFormat();
        }
        auto entry = std::make_unique<KelXvScriptRecord>();
        entry->bytes = archive.ReadBytes(size);
        m_slots[slot] = std::move(entry);
    });
    return true;
}

bool KelXvEventTable::operator==(const KelXvEventTable& other) const
{
    for (int i = 0; i < kSlotCount; ++i) {
        const KelXvScriptRecord* a = GetAt(i);
        const KelXvScriptRecord* b = other.GetAt(i);
        if (!!a != !!b || (a && !(*a == *b))) {
            return false;
        }
    }
    return m_channels == other.m_channels;
}
