/*
 * Shared reading and writing of lists whose entries carry a slot index and a size, and of names
 * stored as a length and bytes. The caller writes the entries after the header, and reads each
 * entry's content in its callback.
 */
#include "sound/KelRegisteredList.h"

void KelWriteRegisteredListHeader(KelArchive& archive, const char (&tag)[5], std::uint32_t entryCount,
                                  std::uint32_t entryBytes)
{
    KelWriteRecordHeader(archive, tag, 1);
    // The item holds the 4-byte count and the entries, so entryBytes must include each entry's own
    // slot and size fields.
    KelWriteItemHeader(archive, 0, 4 + entryBytes);
    archive.WriteU32(entryCount);
}

void KelReadRegisteredList(KelArchive& archive, const char (&tag)[5],
                           const std::function<void(std::uint32_t slot, std::uint32_t size)>& readEntry)
{
    KelRecordReader reader(archive, tag);
    while (reader.NextItem()) {
        if (reader.GetId() != 0) {
            continue;
        }
        const std::uint32_t count = reader.ReadU32();
        // Slot index and size at least, per entry.
        reader.RequireCount(count, 8);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t slot = reader.ReadU32();
            const std::uint32_t size = reader.ReadU32();
            // The callback must consume the entry's content, as the next slot is read from
            // wherever it stops.
            readEntry(slot, size);
            reader.CheckInsideItem();
        }
    }
}

std::string KelReadRecordName(KelRecordReader& reader)
{
    const std::uint32_t length = reader.ReadU32();
    reader.RequireCount(length, 1);
    const std::vector<std::uint8_t> name = reader.GetArchive().ReadBytes(length);
    return std::string(name.begin(), name.end());
}

void KelWriteRecordName(KelArchive& archive, std::uint32_t id, const std::string& name)
{
    // Example: a name of 3 characters makes an item of 7 bytes, with no closing zero.
    KelWriteItemHeader(archive, id, static_cast<std::uint32_t>(name.size() + 4));
    archive.WriteU32(static_cast<std::uint32_t>(name.size()));
    archive.Write(name.data(), name.size());
}
