/*
 * Saves and loads an event's time and value as items 0 and 1 of its record; owner track and
 * category are not written.
 */
#include "sound/KelEventObjectPart.h"

#include "core/KelTaggedRecord.h"

bool KelEventObjectPart::Write(KelArchive& archive) const
{
    KelWriteRecordHeader(archive, "EOT_", 2);
    KelWriteItemU32(archive, 0, m_time);
    KelWriteItemU32(archive, 1, static_cast<std::uint32_t>(m_value));
    return true;
}

bool KelEventObjectPart::Read(KelArchive& archive)
{
    KelRecordReader reader(archive, "EOT_");
    while (reader.NextItem()) {
        if (reader.GetId() == 0) {
            m_time = reader.ReadU32();
        } else if (reader.GetId() == 1) {
            // The value travels as its 32-bit pattern: -1 is stored as 0xFFFFFFFF and comes back
            // as -1.
            m_value = static_cast<std::int32_t>(reader.ReadU32());
        }
    }
    return true;
}
