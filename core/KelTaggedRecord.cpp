/*
 * Writes and reads tagged records of sized items, numbers low byte first, and turns malformed
 * input into load errors. The reader's constructor takes the record header, NextItem then steps
 * from item to item, and the read methods take values from inside the current item, so NextItem
 * must come before them. KelMeasureRecord walks the same layout over plain bytes and answers 0
 * instead of throwing.
 */
#include "core/KelTaggedRecord.h"

#include <algorithm>
#include <stdexcept>

namespace {
constexpr std::uint32_t kMsgIllegalFormat = 25010;
constexpr std::uint32_t kMsgUnreadableVersion = 25015;

using kel_tagged_detail::PutU32;
} // namespace

void KelFailIllegalFormat()
{
    throw KelLoadError(kMsgIllegalFormat, KelMsgIcon::Information);
}

void KelFailUnreadableVersion()
{
    throw KelLoadError(kMsgUnreadableVersion, KelMsgIcon::Error);
}

void KelReportIllegalFormat(KelArchive& archive)
{
    archive.GetLoadReport().Add(kMsgIllegalFormat, KelMsgIcon::Information);
}

void KelWriteU32Record(KelArchive& archive, const char (&tag)[5], std::initializer_list<std::uint32_t> values)
{
    const auto count = static_cast<std::uint32_t>(values.size());
    // Each item takes 12 bytes, so three values need 8 + 3 * 12 = 44. The size must match exactly
    // what the loop below fills.
    std::uint8_t* bytes =
        archive.Extend(kKelRecordHeaderSize + (kKelItemHeaderSize + 4) * std::size_t{count});
    std::memcpy(bytes, tag, 4);
    PutU32(bytes + 4, count);
    bytes += kKelRecordHeaderSize;
    std::uint32_t id = 0;
    for (std::uint32_t value : values) {
        PutU32(bytes, id++);
        PutU32(bytes + 4, 4);
        PutU32(bytes + 8, value);
        bytes += kKelItemHeaderSize + 4;
    }
}

void KelWriteItemBytes(KelArchive& archive, std::uint32_t id, std::span<const std::uint8_t> bytes)
{
    KelWriteItemHeader(archive, id, static_cast<std::uint32_t>(bytes.size()));
    if (!bytes.empty()) {
        archive.Write(bytes.data(), bytes.size());
    }
}

void KelWriteItemString(KelArchive& archive, std::uint32_t id, const std::string& text)
{
    KelWriteItemBytes(
        archive, id,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void KelCheckNestedSize(std::size_t written, std::uint32_t announced)
{
    if (written != announced) {
        throw std::logic_error("a record wrote " + std::to_string(written) + " bytes but announced " +
                               std::to_string(announced));
    }
}

std::size_t KelMeasureRecord(std::span<const std::uint8_t> bytes, const char (&tag)[5])
{
    const auto u32At = [&bytes](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    };
    if (bytes.size() < kKelRecordHeaderSize || !std::equal(tag, tag + 4, bytes.begin())) {
        return 0;
    }
    const std::uint32_t count = u32At(4);
    std::size_t at = kKelRecordHeaderSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The offset never passes the end of the bytes, so this subtraction cannot wrap around.
        if (bytes.size() - at < kKelItemHeaderSize) {
            return 0;
        }
        const std::uint32_t size = u32At(at + 4);
        at += kKelItemHeaderSize;
        if (bytes.size() - at < size) {
            return 0;
        }
        at += size;
    }
    return at;
}

KelRecordReader::KelRecordReader(KelArchive& archive, const char (&tag)[5]) : m_archive(archive)
{
    // The length is tested first, so the tag is only read when a whole header is there.
    if (m_archive.GetBytesLeft() < kKelRecordHeaderSize || !m_archive.ReadTagIs(tag)) {
        KelFailIllegalFormat();
    }
    m_itemsLeft = m_archive.ReadU32();
    m_itemCount = m_itemsLeft;
    // Every item needs at least its 8-byte header, so a count of 10 with 79 bytes left fails
    // before any item is read. The product is taken in 64 bits because it can exceed 32.
    if (static_cast<std::uint64_t>(m_itemsLeft) * kKelItemHeaderSize > m_archive.GetBytesLeft()) {
        KelFailIllegalFormat();
    }
}

void KelRecordReader::RequireCount(std::uint64_t count, std::uint64_t elementSize) const
{
    CheckInsideItem();
    // Dividing avoids the overflow that multiplying count by elementSize could cause. With 10
    // bytes left and 4-byte elements, 2 pass and 3 fail.
    if (elementSize != 0 && count > GetItemBytesLeft() / elementSize) {
        KelFailIllegalFormat();
    }
}

std::uint8_t KelRecordReader::ReadU8()
{
    Require(1);
    return m_archive.ReadU8();
}

std::uint16_t KelRecordReader::ReadU16()
{
    Require(2);
    return m_archive.ReadU16();
}

std::vector<std::uint8_t> KelRecordReader::ReadRest()
{
    // Past the item's end GetItemBytesLeft answers 0, so without this check an overrun would look
    // like an empty rest.
    CheckInsideItem();
    return m_archive.ReadBytes(GetItemBytesLeft());
}

std::string KelRecordReader::ReadRestAsString()
{
    std::vector<std::uint8_t> bytes = ReadRest();
    return std::string(bytes.begin(), bytes.end());
}
