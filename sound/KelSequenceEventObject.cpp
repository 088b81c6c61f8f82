#include "sound/KelSequenceEventObject.h"

#include "core/KelTaggedRecord.h"

KelSequenceEventObject::KelSequenceEventObject(const KelSequenceEventObject& other)
    : KelEventObjectPart(other), m_group(other.m_group)
{
    SetBytes(other.GetBytes());
}

void KelSequenceEventObject::CopySequencePart(const KelSequenceEventObject& other)
{
    SetTime(other.GetTime());
    SetValue(other.GetValue());
    m_group = other.m_group;
    SetBytes(other.GetBytes());
}

std::span<const std::uint8_t> KelSequenceEventObject::GetBytes() const
{
    return {m_bytes.GetData(), static_cast<std::size_t>(m_bytes.GetSize())};
}

int KelSequenceEventObject::ByteAt(int index) const
{
    return index >= 0 && index < m_bytes.GetSize() ? m_bytes.GetData()[index] : -1;
}

void KelSequenceEventObject::SetBytes(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty()) {
        m_bytes.Clear();
        return;
    }
    m_bytes.Assign(bytes.data(), static_cast<int>(bytes.size()));
}

std::uint32_t KelSequenceEventObject::GetArchiveSize() const
{
    return KelEventObjectPart::GetArchiveSize() + 32 + static_cast<std::uint32_t>(m_bytes.GetSize());
}

bool KelSequenceEventObject::Write(KelArchive& archive) const
{
    KelEventObjectPart::Write(archive);
    KelWriteRecordHeader(archive, "SEOT", 2);
    KelWriteItemU32(archive, 0, m_group);
    KelWriteItemHeader(archive, 1, 4 + static_cast<std::uint32_t>(m_bytes.GetSize()));
    archive.WriteU32(static_cast<std::uint32_t>(m_bytes.GetSize()));
    if (m_bytes.GetSize() > 0) {
        archive.Write(m_bytes.GetData(), static_cast<std::size_t>(m_bytes.GetSize()));
    }
    return true;
}

bool KelSequenceEventObject::Read(KelArchive& archive)
{
    KelEventObjectPart::Read(archive);
    KelRecordReader reader(archive, "SEOT");
    while (reader.NextItem()) {
        if (reader.GetId() == 0) {
            m_group = reader.ReadU32();
        } else if (reader.GetId() == 1) {
            const std::uint32_t count = reader.ReadU32();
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
