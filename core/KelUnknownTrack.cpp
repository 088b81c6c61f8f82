/*
 * Keeps the bytes of a chunk as they came and carries them through the archive as one item of an
 * "UNKT" record behind the base track's own data. Write and GetArchiveSize must change together,
 * since the size counts the record header, item header and bytes that Write puts out. Clone goes
 * through the copy constructor, so a clone starts with an empty chunk.
 */
#include "core/KelUnknownTrack.h"

#include "core/KelTaggedRecord.h"

#include <new>

namespace {
constexpr std::uint32_t kItemChunk = 0;
constexpr std::uint32_t kUnknownRecordSize = kKelRecordHeaderSize + kKelItemHeaderSize;
} // namespace

KelUnknownTrack::KelUnknownTrack(KelDataRoot* root) : KelTrack(root)
{
    SetTypeCode(kKelTrackTypeUnknown);
}

KelUnknownTrack::KelUnknownTrack(const KelUnknownTrack& other) : KelTrack(other), m_number(other.m_number) {}

std::unique_ptr<KelTrack> KelUnknownTrack::Clone() const
{
    return std::make_unique<KelUnknownTrack>(*this);
}

void KelUnknownTrack::CopyCodes(const KelTrack& other)
{
    SetTypeCode(other.GetTypeCode());
    SetChunkIdValue(other.GetChunkId());
    SetTrackNumber(other.GetTrackNumber());
}

void KelUnknownTrack::SetChunkId(std::uint32_t chunkId)
{
    SetChunkIdValue(chunkId & 0xFFFFFF00u);
}

int KelUnknownTrack::SetChunkData(std::span<const std::uint8_t> bytes)
{
    // The old bytes go before the copy is made, so a failed allocation leaves the chunk empty, and
    // the span must not point into this track's own chunk.
    m_chunk.clear();
    m_chunk.shrink_to_fit();
    try {
        m_chunk.assign(bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return 0;
}

std::uint32_t KelUnknownTrack::GetU32BE(const std::uint8_t* bytes)
{
    // Each byte is widened to unsigned before its shift, so a first byte of 0x80 or more cannot
    // overflow a signed int; 00 00 01 02 gives 258.
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

std::uint32_t KelUnknownTrack::GetArchiveSize() const
{
    return KelTrack::GetArchiveSize() + static_cast<std::uint32_t>(m_chunk.size()) + kUnknownRecordSize;
}

bool KelUnknownTrack::Write(KelArchive& archive) const
{
    KelTrack::Write(archive);
    KelWriteRecordHeader(archive, "UNKT", 1);
    KelWriteItemBytes(archive, kItemChunk, m_chunk);
    return true;
}

bool KelUnknownTrack::Read(KelArchive& archive)
{
    KelTrack::Read(archive);
    m_chunk.clear();
    KelRecordReader reader(archive, "UNKT");
    while (reader.NextItem()) {
        // Items with another id are ignored; a record without this item leaves the chunk empty.
        if (reader.GetId() == kItemChunk) {
            m_chunk = reader.ReadRest();
        }
    }
    return true;
}
