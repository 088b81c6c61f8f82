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
#include <cstring>
#include <initializer_list>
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

namespace kel_tagged_detail {
inline void PutU32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline std::uint32_t GetU32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// An item's header and its value written in place: a document writes millions of them.
template <std::size_t ValueSize> void WriteItem(KelArchive& archive, std::uint32_t id, std::uint32_t value)
{
    std::uint8_t* bytes = archive.Extend(kKelItemHeaderSize + ValueSize);
    PutU32(bytes, id);
    PutU32(bytes + 4, ValueSize);
    for (std::size_t i = 0; i < ValueSize; ++i) {
        bytes[kKelItemHeaderSize + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}
} // namespace kel_tagged_detail

// The writers stay inline: an event is some sixty items.
inline void KelWriteRecordHeader(KelArchive& archive, const char (&tag)[5], std::uint32_t itemCount)
{
    std::uint8_t* bytes = archive.Extend(kKelRecordHeaderSize);
    std::memcpy(bytes, tag, 4);
    kel_tagged_detail::PutU32(bytes + 4, itemCount);
}
inline void KelWriteItemHeader(KelArchive& archive, std::uint32_t id, std::uint32_t size)
{
    std::uint8_t* bytes = archive.Extend(kKelItemHeaderSize);
    kel_tagged_detail::PutU32(bytes, id);
    kel_tagged_detail::PutU32(bytes + 4, size);
}
inline void KelWriteItemU8(KelArchive& archive, std::uint32_t id, std::uint8_t value)
{
    kel_tagged_detail::WriteItem<1>(archive, id, value);
}
inline void KelWriteItemU16(KelArchive& archive, std::uint32_t id, std::uint16_t value)
{
    kel_tagged_detail::WriteItem<2>(archive, id, value);
}
inline void KelWriteItemU32(KelArchive& archive, std::uint32_t id, std::uint32_t value)
{
    kel_tagged_detail::WriteItem<4>(archive, id, value);
}
// A record of four-byte items numbered from 0, in one extension of the archive.
void KelWriteU32Record(KelArchive& archive, const char (&tag)[5],
                       std::initializer_list<std::uint32_t> values);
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
// The same for a caller that has just measured the object.
template <class T> void KelWriteNestedRecord(KelArchive& archive, const T& object, std::uint32_t measured)
{
    const std::size_t start = archive.GetLength();
    object.Write(archive);
    KelCheckNestedSize(archive.GetLength() - start, measured);
}

class KelRecordReader {
public:
    // Checks the tag and reads the item count.
    KelRecordReader(KelArchive& archive, const char (&tag)[5]);

    // Moves to the next item, past whatever the caller left unread of the current one; false when every
    // item has been read.
    bool NextItem()
    {
        if (m_inItem) {
            CheckInsideItem();
            m_archive.Seek(m_itemEnd);
            m_inItem = false;
        }
        if (m_itemsLeft == 0) {
            return false;
        }
        if (m_archive.GetBytesLeft() < kKelItemHeaderSize) {
            KelFailIllegalFormat();
        }
        --m_itemsLeft;
        const std::uint8_t* header = m_archive.Take(kKelItemHeaderSize);
        m_id = kel_tagged_detail::GetU32(header);
        m_size = kel_tagged_detail::GetU32(header + 4);
        if (m_size > m_archive.GetBytesLeft()) {
            KelFailIllegalFormat();
        }
        m_itemEnd = m_archive.GetPosition() + m_size;
        m_inItem = true;
        return true;
    }
    // The item count the record announced.
    std::uint32_t GetItemCount() const { return m_itemCount; }
    std::uint32_t GetId() const { return m_id; }
    std::uint32_t GetSize() const { return m_size; }
    std::size_t GetItemBytesLeft() const
    {
        const std::size_t position = m_archive.GetPosition();
        return m_inItem && position < m_itemEnd ? m_itemEnd - position : 0;
    }
    // Fails unless `count` elements of `elementSize` bytes fit in what is left of the item.
    void RequireCount(std::uint64_t count, std::uint64_t elementSize) const;
    // Fails when a nested reader went past the end of the current item.
    void CheckInsideItem() const
    {
        if (m_inItem && m_archive.GetPosition() > m_itemEnd) {
            KelFailIllegalFormat();
        }
    }

    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::uint32_t ReadU32()
    {
        Require(4);
        return kel_tagged_detail::GetU32(m_archive.Take(4));
    }
    std::vector<std::uint8_t> ReadRest();
    std::string ReadRestAsString();

    KelArchive& GetArchive() { return m_archive; }

private:
    void Require(std::size_t size) const
    {
        CheckInsideItem();
        if (!m_inItem || GetItemBytesLeft() < size) {
            KelFailIllegalFormat();
        }
    }

    KelArchive& m_archive;
    std::uint32_t m_itemCount = 0;
    std::uint32_t m_itemsLeft = 0;
    bool m_inItem = false;
    std::uint32_t m_id = 0;
    std::uint32_t m_size = 0;
    std::size_t m_itemEnd = 0;
};
