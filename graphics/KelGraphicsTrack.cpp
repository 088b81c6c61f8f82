#include "graphics/KelGraphicsTrack.h"

#include "core/KelDataRoot.h"
#include "core/KelEdition.h"
#include "core/KelTaggedRecord.h"
#include "resources/strings/KelMessages.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kMsgIllegalFormat = 25010;
constexpr std::uint32_t kTrackItemCount = 9;
constexpr std::uint32_t kTrackInfoItemCount = 10;
// Fixed parts of "GTRK" around the track information, the images and the bitmaps: the header, items 0
// to 4, the headers of items 5 to 7 and item 8.
constexpr std::uint32_t kTrackFixedSize = 8 + 5 * 12 + 8 + 8 + 8 + 12;
// Fixed part of "TINF": the header, items 0 to 4, the headers of items 5 and 6, items 7, 8 and 9.
constexpr std::uint32_t kInfoFixedSize = 8 + 5 * 12 + 8 + 8 + 16 + 12 + 16;
constexpr std::uint8_t kEmptyList[4] = {0, 0, 0, 0};

std::int32_t ClampWidth(std::int32_t width)
{
    return width <= 0 ? 120 : std::min(width, 800);
}

std::int32_t ClampHeight(std::int32_t height)
{
    return height <= 0 ? 120 : std::min(height, 480);
}

// An item list read by content: each item's size only moves past what its reader left, and every read
// stays inside the archive.
template <class ReadItem> void ReadItemsByContent(KelArchive& archive, ReadItem readItem)
{
    const std::uint32_t count = archive.ReadU32();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t id = archive.ReadU32();
        const std::uint32_t size = archive.ReadU32();
        if (size > archive.GetBytesLeft()) {
            KelFailIllegalFormat();
        }
        const std::size_t end = archive.GetPosition() + size;
        readItem(id, size);
        if (archive.GetPosition() < end) {
            archive.Seek(end);
        }
    }
}

} // namespace

KelGraphicsTrack::KelGraphicsTrack(KelDataRoot* root) : KelTrack(root)
{
    SetChunkIdValue(kKelChunkIdGraphics);
    SetTrackNumber(0);
    SetTypeCode(kKelTrackTypeGraphics);
    const std::int32_t edition = KelGetCurrentEdition();
    const std::int32_t start = root ? root->GetContentsCodeType() : 35;
    m_info.characterCode = KelEditionCharacterCode(edition, start);
    KelResetParamSets(m_info.paramSets, root ? root->GetFont() : nullptr);
    const std::int32_t height = edition == kKelEditionArvo ? 120 : 130;
    m_info.areaHeight = height;
    m_info.displayHeight = height;
}

KelGraphicsTrack::KelGraphicsTrack(const KelGraphicsTrack& other)
    : KelTrack(other), m_info(other.m_info), m_imageItem(kEmptyList, kEmptyList + 4),
      m_bitmapItem(kEmptyList, kEmptyList + 4), m_objectNumbers(other.m_objectNumbers),
      m_startDelay(other.m_startDelay)
{
}

std::unique_ptr<KelTrack> KelGraphicsTrack::Clone() const
{
    return std::make_unique<KelGraphicsTrack>(*this);
}

void KelGraphicsTrack::CopyCodes(const KelTrack& other)
{
    SetTypeCode(other.GetTypeCode());
    SetChunkIdValue(other.GetChunkId());
    SetTrackNumber(other.GetTrackNumber());
}

void KelGraphicsTrack::SetParamFonts()
{
    KelFont* font = GetDataRoot() ? GetDataRoot()->GetFont() : nullptr;
    for (KelParamType& set : m_info.paramSets) {
        set.font = font;
    }
}

int KelGraphicsTrack::AllocObjectNumber()
{
    for (int number = 0; number < 256; ++number) {
        if (ReserveObjectNumber(number)) {
            return number;
        }
    }
    return -1;
}

bool KelGraphicsTrack::ReserveObjectNumber(int number)
{
    if (number < 0 || number > 255 || m_objectNumbers[static_cast<std::size_t>(number)]) {
        return false;
    }
    m_objectNumbers[static_cast<std::size_t>(number)] = true;
    return true;
}

int KelGraphicsTrack::ReleaseObjectNumber(int number)
{
    if (number >= 0 && number <= 255) {
        m_objectNumbers[static_cast<std::size_t>(number)] = false;
    }
    return number;
}

bool KelGraphicsTrack::IsObjectNumberUsed(int number) const
{
    return number >= 0 && number <= 255 && m_objectNumbers[static_cast<std::size_t>(number)];
}

// ---- the stored form ----

std::uint32_t KelGraphicsTrack::GetTrackInfoSize() const
{
    const std::uint32_t config = GetDataRoot() ? GetDataRoot()->GetDisplayConfigRecordSize() : 0;
    return kInfoFixedSize + config + KelGetParamSetsSize(m_info.paramSets);
}

void KelGraphicsTrack::WriteTrackInfo(KelArchive& archive) const
{
    KelWriteRecordHeader(archive, "TINF", kTrackInfoItemCount);
    KelWriteItemU32(archive, 0, static_cast<std::uint32_t>(m_info.formatType));
    KelWriteItemU32(archive, 1, static_cast<std::uint32_t>(m_info.playerType));
    KelWriteItemU32(archive, 2, static_cast<std::uint32_t>(m_info.characterCode));
    KelWriteItemU32(archive, 3, static_cast<std::uint32_t>(m_info.timebaseCode));
    KelWriteItemU32(archive, 4, static_cast<std::uint32_t>(m_info.colorType));
    const KelDataRoot* root = GetDataRoot();
    const std::uint32_t config = root ? root->GetDisplayConfigRecordSize() : 0;
    KelWriteItemHeader(archive, 5, config);
    if (root) {
        const std::size_t start = archive.GetLength();
        root->WriteDisplayConfigRecord(archive);
        KelCheckNestedSize(archive.GetLength() - start, config);
    }
    KelWriteItemHeader(archive, 6, KelGetParamSetsSize(m_info.paramSets));
    KelWriteParamSets(archive, m_info.paramSets);
    KelWriteItemHeader(archive, 7, 8);
    archive.WriteI32(m_info.areaWidth);
    archive.WriteI32(m_info.areaHeight);
    KelWriteItemU32(archive, 8, 1);
    KelWriteItemHeader(archive, 9, 8);
    archive.WriteI32(m_info.displayWidth);
    archive.WriteI32(m_info.displayHeight);
}

bool KelGraphicsTrack::ReadTrackInfo(KelArchive& archive)
{
    m_info.areaWidth = m_info.areaHeight = 120;
    m_info.displayWidth = m_info.displayHeight = 120;
    if (!archive.ReadTagIs("TINF")) {
        KelMessageBoxId(kMsgIllegalFormat, KelMsgIcon::Information);
        return false;
    }
    KelDataRoot* root = GetDataRoot();
    ReadItemsByContent(archive, [&](std::uint32_t id, std::uint32_t size) {
        switch (id) {
        case 0:
            m_info.formatType = archive.ReadI32();
            break;
        case 1:
            m_info.playerType = archive.ReadI32();
            break;
        case 2:
            m_info.characterCode = KelEditionCharacterCode(KelGetCurrentEdition(), archive.ReadI32());
            break;
        case 3:
            m_info.timebaseCode = archive.ReadI32();
            break;
        case 4:
            m_info.colorType = archive.ReadI32();
            break;
        case 5:
            if (size != 0 && root) {
                root->ReadDisplayConfigRecord(archive);
            }
            break;
        case 6:
            KelReadParamSets(archive, m_info.paramSets, root ? root->GetFont() : nullptr);
            break;
        case 7:
            m_info.areaWidth = ClampWidth(archive.ReadI32());
            m_info.areaHeight = ClampHeight(archive.ReadI32());
            break;
        case 9:
            m_info.displayWidth = ClampWidth(archive.ReadI32());
            m_info.displayHeight = ClampHeight(archive.ReadI32());
            break;
        default:
            break;
        }
    });
    return true;
}

std::uint32_t KelGraphicsTrack::GetArchiveSize() const
{
    const bool ver2 = GetDataRoot() && GetDataRoot()->IsWritingVer2();
    return KelTrack::GetArchiveSize() + kTrackFixedSize - (ver2 ? 12 : 0) + GetTrackInfoSize() +
           static_cast<std::uint32_t>(std::max<std::size_t>(m_imageItem.size(), 4) +
                                      std::max<std::size_t>(m_bitmapItem.size(), 4));
}

bool KelGraphicsTrack::Write(KelArchive& archive) const
{
    KelTrack::Write(archive);
    const bool ver2 = GetDataRoot() && GetDataRoot()->IsWritingVer2();
    KelWriteRecordHeader(archive, "GTRK", ver2 ? kTrackItemCount - 1 : kTrackItemCount);
    KelWriteItemU32(archive, 0, static_cast<std::uint32_t>(m_info.formatType));
    KelWriteItemU32(archive, 1, static_cast<std::uint32_t>(m_info.playerType));
    KelWriteItemU32(archive, 2, static_cast<std::uint32_t>(m_info.characterCode));
    // Colour type before timebase here, the other way round in "TINF".
    KelWriteItemU32(archive, 3, static_cast<std::uint32_t>(m_info.colorType));
    KelWriteItemU32(archive, 4, static_cast<std::uint32_t>(m_info.timebaseCode));
    KelWriteItemHeader(archive, 5, GetTrackInfoSize());
    WriteTrackInfo(archive);
    for (std::uint32_t id : {6u, 7u}) {
        const std::vector<std::uint8_t>& kept = id == 6 ? m_imageItem : m_bitmapItem;
        if (kept.empty()) {
            KelWriteItemBytes(archive, id, kEmptyList);
        } else {
            KelWriteItemBytes(archive, id, kept);
        }
    }
    if (!ver2) {
        KelWriteItemU32(archive, 8, static_cast<std::uint32_t>(m_startDelay));
    }
    return true;
}

bool KelGraphicsTrack::Read(KelArchive& archive)
{
    KelTrack::Read(archive);
    if (!archive.ReadTagIs("GTRK")) {
        KelFailIllegalFormat();
    }
    ReadTrackRecord(archive);
    return true;
}

void KelGraphicsTrack::ReadTrackRecord(KelArchive& archive)
{
    ReadItemsByContent(archive, [&](std::uint32_t id, std::uint32_t size) {
        switch (id) {
        case 0:
            m_info.formatType = archive.ReadI32();
            break;
        case 1:
            m_info.playerType = archive.ReadI32();
            break;
        case 2:
            m_info.characterCode = archive.ReadI32();
            break;
        case 3:
            m_info.colorType = archive.ReadI32();
            break;
        case 4:
            m_info.timebaseCode = archive.ReadI32();
            break;
        case 5:
            ReadTrackInfo(archive);
            break;
        case 6:
        case 7: {
            // Kept whole: the registered objects come back as they were stored.
            std::vector<std::uint8_t> kept = archive.ReadBytes(size);
            if (kept.size() < 4) {
                KelFailIllegalFormat();
            }
            (id == 6 ? m_imageItem : m_bitmapItem) = std::move(kept);
            break;
        }
        case 8:
            m_startDelay = archive.ReadI32();
            break;
        default:
            break;
        }
    });
}
