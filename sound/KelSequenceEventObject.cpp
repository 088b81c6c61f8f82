/*
 * Copies, stores and reloads an event's raw bytes and group word on top of what the event object
 * base does. Write and Read both run the base first, so the two must keep the same order, and
 * GetArchiveSize has to grow with whatever Write puts out.
 */
#include "sound/KelSequenceEventObject.h"

#include "core/KelAccessGuard.h"
#include "core/KelTaggedRecord.h"

KelSequenceEventObject::KelSequenceEventObject(const KelSequenceEventObject& other)
    : KelEventObject(other), m_group(other.m_group), m_bytes(other.m_bytes)
{
}

void KelSequenceEventObject::CopyFrom(const KelEventObject& other)
{
    if (const auto* event = dynamic_cast<const KelSequenceEventObject*>(&other)) {
        KelAccessGuard guard(this, &other);
        // The bytes go first: when their allocation throws, the group word is still the old one.
        SetBytes(event->GetBytes());
        m_group = event->m_group;
    }
    // Last: the base tells the views, which then see the whole copy.
    KelEventObject::CopyFrom(other);
}

int KelSequenceEventObject::ByteAt(int index) const
{
    // A byte comes back as 0 to 255, so -1 cannot be mistaken for data; a negative index gives it
    // too.
    return index >= 0 && index < m_bytes.Size() ? m_bytes.Data()[index] : -1;
}

void KelSequenceEventObject::SetBytes(std::span<const std::uint8_t> bytes)
{
    m_bytes.Assign(bytes);
}

std::uint32_t KelSequenceEventObject::GetArchiveSize() const
{
    // The 32 stands for all of the record but the event's bytes: three bytes add 35.
    return KelEventObject::GetArchiveSize() + 32 + static_cast<std::uint32_t>(m_bytes.Size());
}

bool KelSequenceEventObject::Write(KelArchive& archive) const
{
    KelEventObject::Write(archive);
    KelWriteRecordHeader(archive, "SEOT", 2);
    KelWriteItemU32(archive, 0, m_group);
    KelWriteItemHeader(archive, 1, 4 + static_cast<std::uint32_t>(m_bytes.Size()));
    archive.WriteU32(static_cast<std::uint32_t>(m_bytes.Size()));
    if (m_bytes.Size() > 0) {
        archive.Write(m_bytes.Data(), static_cast<std::size_t>(m_bytes.Size()));
    }
    return true;
}

bool KelSequenceEventObject::Read(KelArchive& archive)
{
    KelEventObject::Read(archive);
    KelRecordReader reader(archive, "SEOT");
    while (reader.NextItem()) {
        if (reader.GetId() == 0) {
            m_group = reader.ReadU32();
        } else if (reader.GetId() == 1) {
            const std::uint32_t count = reader.ReadU32();
            // Checked before the count from the archive sizes the vector.
            reader.RequireCount(count, 1);
            std::vector<std::uint8_t> bytes(count);
            if (count > 0) {
                reader.GetArchive().Read(bytes.data(), count);
            }
            SetBytes(bytes);
        }
    }
    return true;
}
