/*
 * Keeps the graphics track's information, parameter sets, object numbers and registered images and
 * bitmaps, and stores them behind the base track's record. GTRK carries the track's values and, as
 * one of its items, the nested TINF record; sizes are computed before the bytes are written, so
 * each size method must match its writer. The TINF part also serves as a template file that new
 * tracks start from. The methods that insert, delete or remove entries go through CountUses, which
 * keeps the use counts of the parameter sets in line with the blocks in the track.
 */
#include "graphics/KelGraphicsTrack.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "core/KelEdition.h"
#include "core/KelOwnerLink.h"
#include "core/KelTaggedRecord.h"
#include "core/KelViewHint.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEditSink.h"
#include "graphics/KelGraphicsTrackContent.h"
#include "graphics/KelTrackInfoCodes.h"
#include "terminal/config/KelDisplayConfig.h"
#include "terminal/config/KelDisplayConfigPart.h"

#include <algorithm>
#include <span>

namespace {

// The item counts must match what Write and WriteTrackInfo put out, since the reader loops by the
// stored count.
constexpr std::uint32_t kTrackItemCount = 9;
constexpr std::uint32_t kTrackInfoItemCount = 10;
// Fixed parts of "GTRK" around the track information, the images and the bitmaps: the header, items 0
// to 4, the headers of items 5 to 7 and item 8.
constexpr std::uint32_t kTrackFixedSize = 8 + 5 * 12 + 8 + 8 + 8 + 12;
// Fixed part of "TINF": the header, items 0 to 4, the headers of items 5 and 6, items 7, 8 and 9.
constexpr std::uint32_t kInfoFixedSize = 8 + 5 * 12 + 8 + 8 + 16 + 12 + 16;

std::int32_t ClampWidth(std::int32_t width)
{
    // Zero and negative widths become 120 and larger ones stop at 800: -5 gives 120, 1000 gives
    // 800.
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
        // Checked before the reader runs, so the end computed below lies inside the archive and a
        // callback may take `size` bytes without a check of its own.
        if (size > archive.GetBytesLeft()) {
            KelFailIllegalFormat();
        }
        const std::size_t end = archive.GetPosition() + size;
        readItem(id, size);
        // An unknown or partly read item is passed over here; a reader that went beyond the item
        // is not brought back.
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
    // Without a document there is no contents information to take the code from, and 35 is the
    // starting value.
    const std::int32_t start = root ? KelContentsInfoOf(*root).codeType : 35;
    m_info.characterCode = KelEditionCharacterCode(edition, start);
    KelResetParamSets(m_info.paramSets, root ? KelDocumentFontOf(*root) : nullptr);
    const std::int32_t height = edition == kKelEditionArvo ? 120 : 130;
    m_info.areaHeight = height;
    m_info.displayHeight = height;
    // Comes last, because the template's values replace the defaults set above.
    LoadTrackInfoTemplate();
}

// An empty path, without a document or an edition folder, tells both template methods to do
// nothing.
std::string KelGraphicsTrack::GetTemplatePath() const
{
    const std::string folder =
        GetDataRoot() ? GetDataRoot()->GetEnvironment().GetEditionDir() : std::string();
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
        // A missing, short or broken template keeps what was read before it; the program's own scratch
        // file is no news to the user, so what its read reported is dropped with its archive.
    }
}

void KelGraphicsTrack::SaveTrackInfoTemplate() const
{
    const std::string path = GetTemplatePath();
    // Nothing is saved in the opening context, so the values of a document being read do not
    // become the template.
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
    // Each refresh saves the present settings, from which the next new track of the same folder
    // starts.
    SaveTrackInfoTemplate();
    KelTrack::RefreshEntries();
}

KelGraphicsTrack::KelGraphicsTrack(const KelGraphicsTrack& other)
    : KelTrack(other), m_info(other.m_info), m_objectNumbers(other.m_objectNumbers),
      m_startDelay(other.m_startDelay)
{
}

KelGraphicsTrack::~KelGraphicsTrack() = default;

std::unique_ptr<KelTrack> KelGraphicsTrack::Clone() const
{
    return std::make_unique<KelGraphicsTrack>(*this);
}

void KelGraphicsTrack::CopyCodes(const KelTrack& other)
{
    if (const auto* graphics = dynamic_cast<const KelGraphicsTrack*>(&other)) {
        CopyFrom(*graphics);
        return;
    }
    SetTypeCode(other.GetTypeCode());
    SetChunkIdValue(other.GetChunkId());
    SetTrackNumber(other.GetTrackNumber());
}

void KelGraphicsTrack::CopyFrom(const KelGraphicsTrack& other)
{
    if (&other == this) {
        return;
    }
    SetTypeCode(other.GetTypeCode());
    SetChunkIdValue(other.GetChunkId());
    SetTrackNumber(other.GetTrackNumber());
    // The root goes with the copied information, whose parameter sets point at that document's
    // font.
    SetDataRoot(other.GetDataRoot());
    m_info = other.m_info;
    m_objectNumbers = other.m_objectNumbers;
}

void KelGraphicsTrack::SetParamFonts()
{
    // The sets hold a pointer to the document's font and not a font of their own; without a
    // document it is null.
    KelFont* font = GetDataRoot() ? KelDocumentFontOf(*GetDataRoot()) : nullptr;
    for (KelParamType& set : m_info.paramSets) {
        set.font = font;
    }
}

int KelGraphicsTrack::AllocObjectNumber()
{
    // The lowest free number is taken and marked at once: with 0, 1 and 3 in use this gives 2.
    // With all 256 in use the answer is -1.
    for (int number = 0; number < 256; ++number) {
        if (ReserveObjectNumber(number)) {
            return number;
        }
    }
    return -1;
}

bool KelGraphicsTrack::ReserveObjectNumber(int number)
{
    // A number already in use is refused, unlike in TakeObjectNumber.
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

// ---- registered images and bitmaps ----

bool KelGraphicsTrack::TakeObjectNumber(std::int32_t number)
{
    // Only the range decides: the number comes from the file instead of being allocated, and one
    // already marked is taken again.
    if (number < 0 || number > 255) {
        return false;
    }
    m_objectNumbers[static_cast<std::size_t>(number)] = true;
    return true;
}

// An image whose record fails to read is left out and the next one is read; one without a number in
// 0..255 is dropped. Each record is measured first, so a broken one cannot make the next start in the
// middle of it; when no record can be found where the next one should begin, the rest of the list is
// left out with one message.
void KelGraphicsTrack::ReadImages(KelArchive& item)
{
    const std::uint32_t count = item.ReadU32();
    m_images.Clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::span<const std::uint8_t> rest = item.PeekRest();
        const std::size_t extent = KelMeasureRecord(rest, "IMGD");
        if (extent == 0) {
            KelReportIllegalFormat(item);
            return;
        }
        // The borrowed archive ends with this record, so a damaged length inside cannot reach into
        // the next image.
        KelArchive record = KelArchive::Borrowing(rest.first(extent));
        record.AttachLoadReport(&item.GetLoadReport());
        // Skipped before the read, so each `continue` below already stands at the next record.
        item.Skip(extent);
        auto image = std::make_unique<KelImageData>();
        try {
            image->Read(record);
        } catch (const KelArchiveException&) {
            continue;
        } catch (const KelLoadError& error) {
            // Only this kind of failure is put into the report here; the other two just drop the
            // image.
            item.GetLoadReport().Add(error);
            continue;
        } catch (const KelUserException&) {
            continue;
        }
        if (TakeObjectNumber(image->GetNumber())) {
            m_images.AppendRead(std::move(image));
        }
    }
}

// A bitmap whose record throws ends the load (unlike an image, which is skipped); one without a number
// in 0..255 is dropped.
void KelGraphicsTrack::ReadBitmaps(KelArchive& item)
{
    constexpr std::uint32_t kSmallestRecord = 8;
    const std::uint32_t count = item.ReadU32();
    // A record needs at least 8 bytes, so with 80 bytes left a count of 11 is refused before the
    // list is cleared or a bitmap is created.
    if (count > item.GetBytesLeft() / kSmallestRecord) {
        KelFailIllegalFormat();
    }
    m_bitmaps.Clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        auto bitmap = std::make_unique<KelBitmapData>();
        bitmap->Read(item);
        // Marking the number here keeps AllocObjectNumber from giving it out again.
        if (TakeObjectNumber(bitmap->GetNumber())) {
            m_bitmaps.AppendRead(std::move(bitmap));
        }
    }
}

void KelGraphicsTrack::RegisterObjects()
{
    if (KelGraphicsEditSink* sink = KelGetGraphicsEditSink()) {
        sink->RegisterObjects(*this);
    }
}

// ---- the stored form ----

std::uint32_t KelGraphicsTrack::GetTrackInfoSize() const
{
    // Counts the bytes WriteTrackInfo will put out; both take the configuration as empty without a
    // document, and item 5 is then a bare header.
    const std::uint32_t config = GetDataRoot() ? KelDisplayConfigOf(*GetDataRoot()).GetArchiveSize() : 0;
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
    const std::uint32_t config = root ? KelDisplayConfigOf(*root).GetArchiveSize() : 0;
    KelWriteItemHeader(archive, 5, config);
    if (root) {
        const std::size_t start = archive.GetLength();
        KelDisplayConfigOf(*root).Write(archive);
        // The size went out before the content, so it is compared with the bytes really written; a
        // mismatch would misplace the items that follow.
        KelCheckNestedSize(archive.GetLength() - start, config);
    }
    KelWriteItemHeader(archive, 6, KelGetParamSetsSize(m_info.paramSets));
    KelWriteParamSets(archive, m_info.paramSets);
    KelWriteItemHeader(archive, 7, 8);
    archive.WriteI32(m_info.areaWidth);
    archive.WriteI32(m_info.areaHeight);
    // Always 1; ReadTrackInfo has no case for it and passes over it.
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
    // Sizes start at 120 so that a record without items 7 or 9 gives a defined result. The other
    // values keep what they held.
    m_info.areaWidth = m_info.areaHeight = 120;
    m_info.displayWidth = m_info.displayHeight = 120;
    if (!archive.ReadTagIs("TINF")) {
        KelReportIllegalFormat(archive);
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
            // When one of these conditions fails the bytes stay unread and ReadItemsByContent
            // moves past them.
            if (size != 0 && root && withDisplayConfig) {
                KelDisplayConfigOf(*root).Read(archive, true);
            }
            break;
        case 6:
            KelReadParamSets(archive, m_info.paramSets, root ? KelDocumentFontOf(*root) : nullptr);
            break;
        case 7:
            // Width first, in the order WriteTrackInfo stores them; a stored 0 x 600 becomes 120 x
            // 480.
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
    // The Ver2 form has no item 8, whose id, size and value take 12 bytes: the fixed part is then
    // 104 - 12 = 92.
    const bool ver2 = GetDataRoot() && GetDataRoot()->IsWritingVer2();
    return KelTrack::GetArchiveSize() + kTrackFixedSize - (ver2 ? 12 : 0) + GetTrackInfoSize() +
           m_images.GetItemSize() + m_bitmaps.GetItemSize();
}

bool KelGraphicsTrack::Write(KelArchive& archive) const
{
    KelTrack::Write(archive);
    const bool ver2 = GetDataRoot() && GetDataRoot()->IsWritingVer2();
    // The count must drop along with item 8 below, or the reader would look for one item too many.
    KelWriteRecordHeader(archive, "GTRK", ver2 ? kTrackItemCount - 1 : kTrackItemCount);
    KelWriteItemU32(archive, 0, static_cast<std::uint32_t>(m_info.formatType));
    KelWriteItemU32(archive, 1, static_cast<std::uint32_t>(m_info.playerType));
    KelWriteItemU32(archive, 2, static_cast<std::uint32_t>(m_info.characterCode));
    // Colour type before timebase here, the other way round in "TINF".
    KelWriteItemU32(archive, 3, static_cast<std::uint32_t>(m_info.colorType));
    KelWriteItemU32(archive, 4, static_cast<std::uint32_t>(m_info.timebaseCode));
    KelWriteItemHeader(archive, 5, GetTrackInfoSize());
    WriteTrackInfo(archive);
    m_images.WriteItem(archive, 6);
    m_bitmaps.WriteItem(archive, 7);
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
    // Runs after the record is read, because the rebuild takes the default colour, which arrives
    // with the parameter sets inside it.
    if (GetDataRoot() && (GetDataRoot()->GetFileVersion() == 1 || GetDataRoot()->GetFileVersion() == 2)) {
        RebuildBackdropColors();
    }
    return true;
}

void KelGraphicsTrack::ReadTrackRecord(KelArchive& archive)
{
    // Values 0 to 4 are stored here and again in TINF. Write puts item 5 after them, so for a
    // track written here the nested record has the last word.
    ReadItemsByContent(archive, [&](std::uint32_t id, std::uint32_t size) {
        switch (id) {
        case 0:
            m_info.formatType = archive.ReadI32();
            break;
        case 1:
            m_info.playerType = archive.ReadI32();
            break;
        case 2:
            // Kept as stored; the edition's mapping is applied when TINF is read.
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
            // Read from the item's own bytes: no registered object reads into the items after it.
            KelArchive item = KelArchive::Borrowing(archive.PeekRest().first(size));
            item.AttachLoadReport(&archive.GetLoadReport());
            // The outer archive moves past the item first, whatever the object readers leave
            // unread.
            archive.Skip(size);
            if (id == 6) {
                ReadImages(item);
            } else {
                ReadBitmaps(item);
            }
            break;
        }
        case 8:
            // Set directly and not through SetStartDelay, which would shift the content just read.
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
    // The shift gets both values, since the member already holds the new one.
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
    // The qualified call stays with this class's lookup even if a derived class has its own, and
    // that lookup never returns null.
    out = *KelGraphicsTrack::FindParamType(number);
}

const KelParamType* KelGraphicsTrack::FindParamType(std::uint8_t number) const
{
    return &m_info.paramSets[static_cast<std::size_t>(KelParamSetIndex(number))];
}

int KelGraphicsTrack::AddParameterUse(std::uint8_t number)
{
    // A number outside the range of sets counts nowhere and answers 0.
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
    // The count stops at 0, so a surplus release cannot make it negative.
    if (count > 0) {
        --count;
    }
    return count;
}

// ---- sizes, origin, backdrop colour ----

void KelGraphicsTrack::SetAreaSize(KelSize size)
{
    // Taken as given; the limits of 800 and 480 are applied where a record is read.
    m_info.areaWidth = size.cx;
    m_info.areaHeight = size.cy;
}

void KelGraphicsTrack::SetDisplaySize(KelSize size)
{
    m_info.displayWidth = size.cx;
    m_info.displayHeight = size.cy;
}

KelRectSubObject KelGraphicsTrack::GetOriginDesignation() const
{
    // The origin is kept in the document's contents information, not in the track; without a
    // document a default rectangle supplies it.
    return GetDataRoot() ? KelContentsInfoOf(*GetDataRoot()).originDesignation : KelDisplayRect().origin;
}

void KelGraphicsTrack::SetOriginDesignation(const KelRectSubObject& origin)
{
    if (GetDataRoot()) {
        KelContentsInfoOf(*GetDataRoot()).originDesignation = origin;
    }
}

std::int32_t KelGraphicsTrack::GetOriginCoordinateFlags() const
{
    return GetOriginDesignation().flags;
}

KelRect KelGraphicsTrack::GetOriginRect() const
{
    return GetOriginDesignation().GetRect();
}

std::int32_t KelGraphicsTrack::GetOriginEnabled() const
{
    return GetOriginDesignation().enabled;
}

KelFont* KelGraphicsTrack::GetFont() const
{
    return GetDataRoot() ? KelDocumentFontOf(*GetDataRoot()) : nullptr;
}

void KelGraphicsTrack::SetDefaultBackdropColor(const KelColor& color, bool record)
{
    // The default backdrop colour lives in the first parameter set.
    KelColor& stored = m_info.paramSets[0].backdropColor;
    if (record) {
        try {
            // Records the old value, so it must come before the assignment.
            RecordColorChange(stored.GetValue());
        } catch (...) {
            // The colour changes all the same; only its undo step is lost.
        }
    }
    stored = color;
    AnnounceChanged();
}

void KelGraphicsTrack::AnnounceChanged()
{
    const int index = GetDataRoot() ? GetDataRoot()->FindTrackIndex(this) : -1;
    SendHint(KelTrackHint(kKelHintTrackChanged, this, index));
    MarkModified();
}

void KelGraphicsTrack::SetColorSetting(std::uint32_t color, bool record)
{
    // The colour setting of this track kind is its default backdrop colour; ModifyBackdropColor
    // comes this way where no entry applies.
    SetDefaultBackdropColor(KelColor(color), record);
}

// ---- the track information dialog ----

void KelGraphicsTrack::EditProperties()
{
    KelGraphicsEditSink* sink = KelGetGraphicsEditSink();
    if (!sink) {
        return;
    }
    // The dialog works on a copy, so a cancelled one leaves the track as it was.
    KelTrackInfoChoices choices;
    choices.formatType = m_info.formatType;
    choices.playerType = m_info.playerType;
    choices.colorType = m_info.colorType;
    choices.characterCode = KelCharCodeIndexOfCode(m_info.characterCode);
    if (choices.characterCode < 0) {
        choices.characterCode = KelCharCodeIndexOfCode(KelDefaultCharCodeOfEdition(KelGetCurrentEdition()));
    }
    choices.timebase = KelTimebaseIndexOfCode(m_info.timebaseCode);
    choices.paramSets = m_info.paramSets;
    for (KelParamType& set : choices.paramSets) {
        // Use counts belong to the blocks in the track and not to the user's choice; they are
        // zeroed here and again on the way back, then counted afresh.
        set.useCount = 0;
    }
    if (!sink->EditTrackInformation(*this, choices)) {
        return;
    }
    if (KelDataRoot* root = GetDataRoot()) {
        root->Clear(0);
    }
    m_info.formatType = choices.formatType;
    m_info.playerType = choices.playerType;
    m_info.colorType = choices.colorType;
    // A choice left empty keeps the stored code: -1 is no character code and no timebase.
    if (const int code = KelCharCodeOfIndex(choices.characterCode); code >= 0) {
        m_info.characterCode = code;
    }
    if (const int code = KelTimebaseCodeOfIndex(choices.timebase); code >= 0) {
        m_info.timebaseCode = code;
    }
    m_info.paramSets = choices.paramSets;
    for (KelParamType& set : m_info.paramSets) {
        set.useCount = 0;
    }
    // Needs the new time base code, so it follows the assignment above; the recount comes after
    // it, when the content has been fitted.
    KelFitTrackContentToTimebase(*this, m_info.timebaseCode);
    RecountParameterUse();
    AnnounceChanged();
}

// ---- what bitmap and image events read ----

void KelGraphicsTrack::GetDisplayGeometry(KelDisplayRect& out) const
{
    // The origin comes from the document, the sizes from this track. The full rectangle equals the
    // display size and starts at 0, 0.
    out.origin = GetOriginDesignation();
    out.displayWidth = out.width = m_info.displayWidth;
    out.displayHeight = out.height = m_info.displayHeight;
    out.x = out.y = 0;
    out.areaWidth = m_info.areaWidth;
    out.areaHeight = m_info.areaHeight;
}

KelEventGeometry KelGraphicsTrack::GetEventGeometry() const
{
    // This track's own sizes: it may be read before it joins its document.
    KelDisplayRect display;
    GetDisplayGeometry(display);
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
    // The pointer leads into the document's own configuration and is null without a document.
    return GetDataRoot() ? &KelDisplayConfigOf(*GetDataRoot()) : nullptr;
}

// ---- the blocks ----

void KelGraphicsTrack::CountUses(KelTrackEntry* entry, bool add)
{
    // Only a graphics block that names this track as its own is counted. Callers therefore count
    // after an insert, once the block has its track, and release before a removal, while it still
    // has it.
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

// Defines the insert overrides, which differ only in name and kind of anchor: the base class
// inserts, then the uses are added. The order matters because CountUses passes over a block that
// does not yet belong to this track.
#define KEL_COUNTED_INSERT(Name, Anchor)                                                                     \
    void KelGraphicsTrack::Name(Anchor anchor, KelTrackEntry* entry, bool record)                            \
    {                                                                                                        \
        KelTrack::Name(anchor, entry, record);                                                               \
        CountUses(entry, true);                                                                              \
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
    // Prepares a deletion and deletes nothing itself: it hands off the block's editor and takes
    // its uses off the counts. True means this was done, and a caller whose deletion then fails
    // has to add the uses back. A null, foreign or busy block is left alone with false.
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
    // The end position must not be dereferenced; null makes DeleteBlock answer false.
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
    // Looked up first, because after the deletion the index names another entry or none.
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
    // Uses come off before the base class runs, since afterwards the block may no longer name this
    // track. The entry is returned to the caller, and no editor is handed off here.
    CountUses(entry, false);
    return KelTrack::RemoveEntryAtPosition(position);
}

KelTrackEntry* KelGraphicsTrack::RemoveEntry(KelTrackEntry* entry)
{
    // An entry that is not in this track's list changes no count.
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
