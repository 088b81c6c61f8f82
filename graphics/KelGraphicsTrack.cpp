#include "graphics/KelGraphicsTrack.h"

#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "core/KelOwnerLink.h"
#include "core/KelEdition.h"
#include "core/KelTaggedRecord.h"
#include "core/KelTrackContentMakers.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrackContent.h"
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
    // The track's blocks and backdrop colour entries can only be read back once their makers are known.
    if (!KelGetGraphicsBlockMaker() || !KelGetBackdropColorMaker()) {
        KelRegisterGraphicsTrackContent();
    }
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
    LoadTrackInfoTemplate();
}

std::string KelGraphicsTrack::GetTemplatePath() const
{
    const std::string folder = GetDataRoot() ? GetDataRoot()->GetEnvironment().GetEditionDir() : std::string();
    return folder.empty() ? std::string() : folder + "/grparam.tmp";
}

// The display configuration is the document's own: the template's copy of it is passed over.
void KelGraphicsTrack::LoadTrackInfoTemplate()
{
    const std::string path = GetTemplatePath();
    if (path.empty()) {
        return;
    }
    try {
        KelArchive archive = KelArchive::LoadFile(path);
        ReadTrackInfo(archive, false);
    } catch (...) {
        // A missing or short template keeps what was read before it.
    }
}

void KelGraphicsTrack::SaveTrackInfoTemplate() const
{
    const std::string path = GetTemplatePath();
    if (path.empty() || GetCurrentContext() == kKelContextOpening) {
        return;
    }
    try {
        KelArchive archive;
        WriteTrackInfo(archive);
        archive.SaveFile(path);
    } catch (...) {
    }
}

void KelGraphicsTrack::RefreshEntries()
{
    SaveTrackInfoTemplate();
    KelTrack::RefreshEntries();
}

KelGraphicsTrack::KelGraphicsTrack(const KelGraphicsTrack& other)
    : KelTrack(other), m_info(other.m_info), m_imageItem(kEmptyList, kEmptyList + 4),
      m_objectNumbers(other.m_objectNumbers),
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

// ---- registered bitmaps ----

KelBitmapData* KelGraphicsTrack::AddBitmap(std::unique_ptr<KelBitmapData> bitmap)
{
    if (!bitmap) {
        return nullptr;
    }
    m_bitmaps.push_back(std::move(bitmap));
    return m_bitmaps.back().get();
}

bool KelGraphicsTrack::DeleteBitmap(std::int32_t number)
{
    auto it = std::find_if(m_bitmaps.begin(), m_bitmaps.end(),
                           [number](const auto& bitmap) { return bitmap->GetNumber() == number; });
    if (it == m_bitmaps.end()) {
        return false;
    }
    m_bitmaps.erase(it);
    return true;
}

std::uint32_t KelGraphicsTrack::GetBitmapItemSize() const
{
    std::uint32_t size = 4;
    for (const auto& bitmap : m_bitmaps) {
        size += bitmap->GetArchiveSize();
    }
    return size;
}

// A bitmap whose record throws ends the load (unlike an image, which is skipped); one without a number
// in 0..255 is dropped.
void KelGraphicsTrack::ReadBitmaps(KelArchive& archive)
{
    constexpr std::uint32_t kSmallestRecord = 8;
    const std::uint32_t count = archive.ReadU32();
    if (count > archive.GetBytesLeft() / kSmallestRecord) {
        KelFailIllegalFormat();
    }
    m_bitmaps.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        auto bitmap = std::make_unique<KelBitmapData>();
        bitmap->Read(archive);
        const std::int32_t number = bitmap->GetNumber();
        if (number < 0 || number > 255) {
            continue;
        }
        m_objectNumbers[static_cast<std::size_t>(number)] = true;
        m_bitmaps.push_back(std::move(bitmap));
    }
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
    return ReadTrackInfo(archive, true);
}

bool KelGraphicsTrack::ReadTrackInfo(KelArchive& archive, bool withDisplayConfig)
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
            if (size != 0 && root && withDisplayConfig) {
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
           static_cast<std::uint32_t>(std::max<std::size_t>(m_imageItem.size(), 4)) + GetBitmapItemSize();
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
    if (m_imageItem.empty()) {
        KelWriteItemBytes(archive, 6, kEmptyList);
    } else {
        KelWriteItemBytes(archive, 6, m_imageItem);
    }
    const std::uint32_t bitmapSize = GetBitmapItemSize();
    KelWriteItemHeader(archive, 7, bitmapSize);
    const std::size_t bitmapStart = archive.GetLength();
    archive.WriteU32(static_cast<std::uint32_t>(m_bitmaps.size()));
    for (const auto& bitmap : m_bitmaps) {
        if (!bitmap->Write(archive)) {
            break;
        }
    }
    // A bitmap that stopped writing leaves the item short of its count: refused, never stored.
    KelCheckNestedSize(archive.GetLength() - bitmapStart, bitmapSize);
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
    // The blocks were counted as their events went in and again as they joined the track.
    RecountParameterUse();
    if (GetDataRoot() && (GetDataRoot()->GetFileVersion() == 1 || GetDataRoot()->GetFileVersion() == 2)) {
        RebuildBackdropColors();
    }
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
        case 6: {
            // Kept whole: the registered images come back as they were stored.
            std::vector<std::uint8_t> kept = archive.ReadBytes(size);
            if (kept.size() < 4) {
                KelFailIllegalFormat();
            }
            m_imageItem = std::move(kept);
            break;
        }
        case 7:
            ReadBitmaps(archive);
            break;
        case 8:
            m_startDelay = archive.ReadI32();
            break;
        default:
            break;
        }
    });
}

// ---- start delay, length, old backdrop colours, parameter sets ----

bool KelGraphicsTrack::SetStartDelay(std::int32_t delay)
{
    if (delay == m_startDelay) {
        return true;
    }
    const std::int32_t old = m_startDelay;
    m_startDelay = delay;
    KelShiftTrackContent(*this, old, delay);
    return true;
}

std::uint32_t KelGraphicsTrack::GetEndTime() const
{
    return KelGetTrackEndTime(*this);
}

bool KelGraphicsTrack::RebuildBackdropColors()
{
    return KelRebuildBackdropColors(*this, GetDefaultBackdropColor());
}

void KelGraphicsTrack::RecountParameterUse()
{
    KelCountParameterUse(*this, m_info.paramSets);
}

void KelGraphicsTrack::GetParamType(std::uint8_t number, KelParamType& out) const
{
    out = m_info.paramSets[static_cast<std::size_t>(KelParamSetIndex(number))];
}

int KelGraphicsTrack::AddParameterUse(std::uint8_t number)
{
    if (number < kKelFirstParamNumber || number > kKelLastParamNumber) {
        return 0;
    }
    return ++m_info.paramSets[static_cast<std::size_t>(number - kKelFirstParamNumber)].useCount;
}

int KelGraphicsTrack::ReleaseParameterUse(std::uint8_t number)
{
    if (number < kKelFirstParamNumber || number > kKelLastParamNumber) {
        return 0;
    }
    std::int32_t& count = m_info.paramSets[static_cast<std::size_t>(number - kKelFirstParamNumber)].useCount;
    if (count > 0) {
        --count;
    }
    return count;
}

// ---- what bitmap events read ----

const KelBitmapData* KelGraphicsTrack::FindBitmap(std::int32_t number) const
{
    for (const auto& bitmap : m_bitmaps) {
        if (bitmap->GetNumber() == number) {
            return bitmap.get();
        }
    }
    return nullptr;
}

KelEventGeometry KelGraphicsTrack::GetEventGeometry() const
{
    KelDisplayRect display;
    display.displayWidth = m_info.displayWidth;
    display.displayHeight = m_info.displayHeight;
    display.width = m_info.displayWidth;
    display.height = m_info.displayHeight;
    display.areaWidth = m_info.areaWidth;
    display.areaHeight = m_info.areaHeight;
    if (const KelDataRoot* root = GetDataRoot()) {
        display.origin = root->GetOriginDesignation();
    }
    KelEventGeometry geometry;
    geometry.drawingSize = display.GetSize();
    geometry.placement = display.GetDisplayRect();
    geometry.areaOffset = display.GetAreaOffset();
    geometry.areaSize = display.GetAreaSize();
    geometry.displayWidth = m_info.displayWidth;
    return geometry;
}

const KelDisplayConfig* KelGraphicsTrack::GetDisplayConfig() const
{
    return GetDataRoot() ? &GetDataRoot()->GetDisplayConfig() : nullptr;
}

// ---- the blocks ----

void KelGraphicsTrack::CountUses(KelTrackEntry* entry, bool add)
{
    auto* block = dynamic_cast<KelGraphicsBlock*>(entry);
    if (!block || block->GetTrack() != this) {
        return;
    }
    if (add) {
        block->AddParameterUses();
    } else {
        block->ReleaseParameterUses();
    }
}

#define KEL_COUNTED_INSERT(Name, Anchor)                                                                   \
    void KelGraphicsTrack::Name(Anchor anchor, KelTrackEntry* entry, bool record)                         \
    {                                                                                                      \
        KelTrack::Name(anchor, entry, record);                                                             \
        CountUses(entry, true);                                                                            \
    }
KEL_COUNTED_INSERT(InsertEntryAfter, EntryPosition)
KEL_COUNTED_INSERT(InsertEntryAfterEntry, const KelDataObject*)
KEL_COUNTED_INSERT(InsertEntryAfterIndex, int)
KEL_COUNTED_INSERT(InsertEntryBefore, EntryPosition)
KEL_COUNTED_INSERT(InsertEntryBeforeEntry, const KelDataObject*)
KEL_COUNTED_INSERT(InsertEntryBeforeIndex, int)
#undef KEL_COUNTED_INSERT

void KelGraphicsTrack::AddEntryHead(KelTrackEntry* entry, bool record)
{
    KelTrack::AddEntryHead(entry, record);
    CountUses(entry, true);
}

void KelGraphicsTrack::AddEntryTail(KelTrackEntry* entry, bool record)
{
    KelTrack::AddEntryTail(entry, record);
    CountUses(entry, true);
}

void KelGraphicsTrack::InsertEntrySorted(KelTrackEntry* entry, bool record)
{
    KelTrack::InsertEntrySorted(entry, record);
    CountUses(entry, true);
}

bool KelGraphicsTrack::DeleteBlock(KelTrackEntry* entry)
{
    auto* block = dynamic_cast<KelBlock*>(entry);
    if (!block || !HasEntry(block) || block->GetBusyCount() != 0) {
        return false;
    }
    KelHandOffBlockEditor(*this, *block);
    CountUses(entry, false);
    return true;
}

bool KelGraphicsTrack::DeleteEntryAtPosition(EntryPosition position, bool record)
{
    KelTrackEntry* entry = position == GetEntryEndPosition() ? nullptr : *position;
    const bool counted = DeleteBlock(entry);
    const bool done = KelTrack::DeleteEntryAtPosition(position, record);
    if (counted && !done) {
        CountUses(entry, true);
    }
    return done;
}

bool KelGraphicsTrack::DeleteEntryByPointer(KelTrackEntry* entry, bool record)
{
    const bool counted = DeleteBlock(entry);
    const bool done = KelTrack::DeleteEntryByPointer(entry, record);
    if (counted && !done) {
        CountUses(entry, true);
    }
    return done;
}

bool KelGraphicsTrack::DeleteEntryAt(int index, bool record)
{
    KelTrackEntry* entry = GetEntryAt(index);
    const bool counted = DeleteBlock(entry);
    const bool done = KelTrack::DeleteEntryAt(index, record);
    if (counted && !done) {
        CountUses(entry, true);
    }
    return done;
}

KelTrackEntry* KelGraphicsTrack::RemoveEntryAtPosition(EntryPosition position)
{
    KelTrackEntry* entry = position == GetEntryEndPosition() ? nullptr : *position;
    CountUses(entry, false);
    return KelTrack::RemoveEntryAtPosition(position);
}

KelTrackEntry* KelGraphicsTrack::RemoveEntry(KelTrackEntry* entry)
{
    if (HasEntry(entry)) {
        CountUses(entry, false);
    }
    return KelTrack::RemoveEntry(entry);
}

KelTrackEntry* KelGraphicsTrack::RemoveEntryAt(int index)
{
    CountUses(GetEntryAt(index), false);
    return KelTrack::RemoveEntryAt(index);
}
