#pragma once
// The archive form of every data class: a four-character tag, an item count, then the items, each an
// id, a size and that many bytes. Readers take items by id in any order and skip ids they do not know by
// their size, so a record may grow new items without breaking older readers. A derived class writes its
// base's record first and its own after it.
//
// Every size and count is checked against the bytes left: a record that lies about them ends the load
// with KelLoadError 25010 (information icon), like a wrong tag.

#include "core/KelArchive.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr std::uint32_t kKelRecordHeaderSize = 8; // tag and item count
constexpr std::uint32_t kKelItemHeaderSize = 8;   // id and size

// Ends the load with 25010 "Illegal file format" (information icon).
[[noreturn]] void KelFailIllegalFormat();
// Ends the load with 25015, a file version this program cannot read (error icon).
[[noreturn]] void KelFailUnreadableVersion();
// Notes 25010 in the archive's load report for a part the reader leaves out and reads on after.
void KelReportIllegalFormat(KelArchive& archive);

void KelWriteRecordHeader(KelArchive& archive, const char (&tag)[5], std::uint32_t itemCount);
void KelWriteItemHeader(KelArchive& archive, std::uint32_t id, std::uint32_t size);
void KelWriteItemU8(KelArchive& archive, std::uint32_t id, std::uint8_t value);
void KelWriteItemU16(KelArchive& archive, std::uint32_t id, std::uint16_t value);
void KelWriteItemU32(KelArchive& archive, std::uint32_t id, std::uint32_t value);
void KelWriteItemBytes(KelArchive& archive, std::uint32_t id, std::span<const std::uint8_t> bytes);
void KelWriteItemString(KelArchive& archive, std::uint32_t id, const std::string& text);

void KelCheckNestedSize(std::size_t written, std::uint32_t announced);

// The length of the record of that tag at the start of `bytes` (header and items), or 0 when the tag
// differs or an item runs past the end.
std::size_t KelMeasureRecord(std::span<const std::uint8_t> bytes, const char (&tag)[5]);

// Writes a nested object's record and checks that it produced the size it announced, since the item
// around it was sized beforehand; a mismatch is a fault of that class (std::logic_error).
template <class T> void KelWriteNestedRecord(KelArchive& archive, const T& object)
{
    const std::size_t start = archive.GetLength();
    object.Write(archive);
    KelCheckNestedSize(archive.GetLength() - start, object.GetArchiveSize());
}

class KelRecordReader {
public:
    // Checks the tag and reads the item count.
    KelRecordReader(KelArchive& archive, const char (&tag)[5]);

    // Moves to the next item, past whatever the caller left unread of the current one; false when every
    // item has been read.
    bool NextItem();
    // The item count the record announced.
    std::uint32_t GetItemCount() const { return m_itemCount; }
    std::uint32_t GetId() const { return m_id; }
    std::uint32_t GetSize() const { return m_size; }
    std::size_t GetItemBytesLeft() const;
    // Fails unless `count` elements of `elementSize` bytes fit in what is left of the item.
    void RequireCount(std::uint64_t count, std::uint64_t elementSize) const;
    // Fails when a nested reader went past the end of the current item.
    void CheckInsideItem() const;

    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::uint32_t ReadU32();
    std::vector<std::uint8_t> ReadRest();
    std::string ReadRestAsString();

    KelArchive& GetArchive() { return m_archive; }

private:
    void Require(std::size_t size) const;

    KelArchive& m_archive;
    std::uint32_t m_itemCount = 0;
    std::uint32_t m_itemsLeft = 0;
    bool m_inItem = false;
    std::uint32_t m_id = 0;
    std::uint32_t m_size = 0;
    std::size_t m_itemEnd = 0;
};
