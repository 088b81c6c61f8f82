/*
 * Holds the single AAC slot and stores it, or passes an unread record through untouched. Write and
 * GetArchiveSize must choose the same branch, the kept bytes when the slot is empty, so that the
 * size fits what is written. Filling the slot, clearing it or reading a list drops the kept bytes
 * first.
 */
#include "sound/KelAacDataList.h"

#include "sound/KelRegisteredList.h"

std::unique_ptr<KelAacData> KelAacDataList::SetAt(int index, std::unique_ptr<KelAacData> data)
{
    if (index != 0) {
        return nullptr;
    }
    m_unread.clear();
    std::swap(m_slot, data);
    return data;
}

void KelAacDataList::RemoveAll()
{
    m_slot.reset();
    m_unread.clear();
}

void KelAacDataList::Reset()
{
    m_timebase = kDefaultTimebase;
    RemoveAll();
}

std::uint32_t KelAacDataList::GetArchiveSize() const
{
    if (!m_slot && !m_unread.empty()) {
        return static_cast<std::uint32_t>(m_unread.size());
    }
    // The extra 8 bytes are the slot number and the entry size, two 32-bit values.
    return KelRegisteredListSize(m_slot ? m_slot->GetArchiveSize() + 8 : 0);
}

bool KelAacDataList::Write(KelArchive& archive) const
{
    if (!m_slot && !m_unread.empty()) {
        archive.Write(m_unread.data(), m_unread.size());
        return true;
    }
    KelWriteRegisteredListHeader(archive, "CAAC", static_cast<std::uint32_t>(GetCount()),
                                 m_slot ? m_slot->GetArchiveSize() + 8 : 0);
    if (m_slot) {
        archive.WriteU32(0);
        archive.WriteU32(m_slot->GetArchiveSize());
        KelWriteNestedRecord(archive, *m_slot);
    }
    return true;
}

bool KelAacDataList::Read(KelArchive& archive)
{
    RemoveAll();
    KelReadRegisteredList(archive, "CAAC", [this, &archive](std::uint32_t slot, std::uint32_t) {
        auto data = std::make_unique<KelAacData>();
        data->Read(archive);
        // Entries for other slots are read too, then dropped.
        if (slot == 0) {
            m_slot = std::move(data);
        }
    });
    return true;
}
