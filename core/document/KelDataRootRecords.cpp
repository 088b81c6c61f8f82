// The records half of the data root: construction and destruction, the contents of a new document, the
// settings they come from and go back to, the document font, the temporary files of the edition folder
// and track creation.

#include "content/info/KelContentsInfo.h"
#include "core/KelAccessGuard.h"
#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "core/KelEdition.h"
#include "core/KelTrackContentMakers.h"
#include "core/KelUnknownTrack.h"
#include "core/KelViewHint.h"
#include "core/document/KelDataAccessorHooks.h"
#include "core/font/KelFontManager.h"
#include "graphics/KelGraphicsTrack.h"
#include "platform/KelCodePage.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelAacDataList.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelRootTempoMap.h"
#include "sound/KelTempoMap.h"
#include "sound/KelXvEventTable.h"
#include "terminal/config/KelDefaultTerminal.h"
#include "terminal/config/KelDisplayConfig.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::uint32_t kMsgMemoryInsufficient = 25028;
constexpr char kContentsSection[] = "Contents Info";
constexpr char kMainWindowSection[] = "Main Window";
constexpr char kDisplayConfigTemp[] = "/dispconf.tmp";
constexpr char kUserFontTemp[] = "/userfont.tmp";
constexpr std::uint16_t kUserFontCharset = 0x2442;

// An empty result means that there is no edition folder; callers then skip the temporary file. The
// names bring their own leading slash.
std::string TempPath(const KelDocumentEnvironment& environment, const char* name)
{
    const std::string folder = environment.GetEditionDir();
    return folder.empty() ? std::string() : folder + name;
}

// The unknown type doubles as the mask for the class bits, so any further bits in a type code are
// ignored when classes are compared.
std::uint32_t TrackClass(std::uint32_t type)
{
    return type & kKelTrackTypeUnknown;
}

// The origin designation's rectangle when the settings have none.
KelRectSubObject DefaultOriginRect(std::int32_t edition)
{
    // The rectangle is 120 wide, from 63 to 183, and 130 high for the listed editions or 120 for
    // the rest.
    KelRectSubObject rect;
    rect.left = 63;
    rect.top = 63;
    rect.right = 183;
    switch (edition) {
    case kKelEditionGeneric:
    case kKelEditionPellinor:
    case kKelEditionZandrel:
    case kKelEditionKorean:
    case kKelEditionChinese:
        rect.bottom = 193;
        break;
    default:
        rect.bottom = 183;
        break;
    }
    return rect;
}

} // namespace

// The order of the steps matters. The environment comes first because the contents are read from
// its settings, and the hooks must be set before the font is made, since UpdateFont calls them.
// The display configuration supplies the font sizes, and the saved user font is read last, as the
// reset before it blanks the user glyphs.
KelDataRoot::KelDataRoot(KelDocumentEnvironment* environment)
    : m_displayConfig(std::make_unique<KelDisplayConfig>()),
      m_contentsInfo(std::make_unique<KelContentsInfo>()), m_xvEvents(std::make_unique<KelXvEventTable>()),
      m_audioWaves(std::make_unique<KelAudioWaveTable>()), m_aacData(std::make_unique<KelAacDataList>()),
      m_tempoMap(std::make_unique<KelTempoMap>())
{
    // A root given no environment makes and owns one. An environment passed in is only pointed to
    // and must outlive the root, whose destructor still uses it.
    if (!environment) {
        m_ownEnvironment = std::make_unique<KelDocumentEnvironment>();
        environment = m_ownEnvironment.get();
    }
    m_environment = environment;
    // The sound tracks find the tempo map through the root; whoever registered a finder first keeps it.
    if (!KelFindTempoMap(this)) {
        KelSetTempoMapFinder([](const KelDataRoot* root) { return &root->GetTempoMap(); });
    }
    SetAccessorHooks(nullptr);
    ResetContents();
    LoadDisplayConfig();
    ResetUserFont();
    LoadUserFontTemp();
}

KelDataRoot::~KelDataRoot()
{
    // The document is going: no view may hear of the tracks being freed.
    m_document = nullptr;
    try {
        ClearContents();
        // A root destroyed while a document is being opened does not overwrite the saved display
        // configuration.
        if (GetCurrentContext() != kKelContextOpening) {
            SaveDisplayConfigTemp();
        }
    } catch (...) {
        // Nothing of the document may escape a destructor; the temporary files are optional.
    }
    // Records may keep removed tracks and entries that name live ones: free them first.
    Clear(0);
    // Normally ClearContents has emptied the list already; this frees what is left if it threw
    // part way. Each pointer leaves the list before its track is deleted.
    while (!m_tracks.empty()) {
        KelTrack* track = m_tracks.front();
        m_tracks.pop_front();
        delete track;
    }
    if (m_font) {
        if (KelFontManager* fonts = m_environment->GetFontManager()) {
            fonts->ReleaseFont(m_font);
        }
        m_font = nullptr;
    }
}

// Null selects the built-in hooks, which are made once and kept, so m_hooks is never null
// afterwards. Hooks passed in are not owned and must live as long as the root may call them.
void KelDataRoot::SetAccessorHooks(KelDataAccessorHooks* hooks)
{
    if (!hooks) {
        if (!m_ownHooks) {
            m_ownHooks = std::make_unique<KelDataAccessorHooks>();
        }
        hooks = m_ownHooks.get();
    }
    m_hooks = hooks;
}

// ---- contents information ----

void KelDataRoot::GetContentsInfo(KelContentsInfo& out) const
{
    out = *m_contentsInfo;
}

bool KelDataRoot::SetContentsInfo(const KelContentsInfo& info)
{
    try {
        *m_contentsInfo = info;
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported by the result, and the document is not marked as
        // modified.
        return false;
    }
    SetModified();
    return true;
}

std::int32_t KelDataRoot::GetContentsType() const
{
    return m_contentsInfo->contentsType;
}

std::int32_t KelDataRoot::GetContentsCodeType() const
{
    return m_contentsInfo->codeType;
}

KelChunkBuffer* KelDataRoot::FindContentsChunk() const
{
    return m_contentsInfo->FindFirstDataItem();
}

KelRectSubObject KelDataRoot::GetOriginDesignation() const
{
    return m_contentsInfo->originDesignation;
}

void KelDataRoot::SetOriginDesignation(const KelRectSubObject& origin)
{
    m_contentsInfo->originDesignation = origin;
}

// ---- display configuration ----

void KelDataRoot::WriteDisplayConfigRecord(KelArchive& archive) const
{
    m_displayConfig->Write(archive);
}

void KelDataRoot::ReadDisplayConfigRecord(KelArchive& archive)
{
    m_displayConfig->Read(archive, true);
}

std::uint32_t KelDataRoot::GetDisplayConfigRecordSize() const
{
    return m_displayConfig->GetArchiveSize();
}

void KelDataRoot::ApplyDisplayConfig(const KelDisplayConfig& config)
{
    // The blocks re-lay their events from the old extent once the graphics blocks can.
    m_displayConfig->SetData(&config);
    UpdateAllViews(KelDataRootHint(kKelHintRefreshAll, this));
}

// The settings come in layers: the environment's first terminal, or else the edition's default
// profile, and over that the temporary file if it can be read.
void KelDataRoot::LoadDisplayConfig()
{
    if (const KelDisplayConfig* first = m_environment->GetFirstTerminal()) {
        m_displayConfig->SetData(first);
    } else {
        KelDisplayConfig standard;
        SetDefaultTerminalProfile(standard, KelGetCurrentEdition());
        m_displayConfig->SetData(&standard);
    }
    const std::string path = TempPath(*m_environment, kDisplayConfigTemp);
    if (path.empty()) {
        return;
    }
    // Read into a copy: a broken file must not leave half a terminal behind.
    KelDisplayConfig read(*m_displayConfig);
    try {
        // A false result and an exception have the same effect: the terminal chosen above stays.
        if (read.LoadFromFile(path, false)) {
            m_displayConfig->SetData(&read);
        }
    } catch (...) {
    }
}

void KelDataRoot::SaveDisplayConfigTemp() const
{
    const std::string path = TempPath(*m_environment, kDisplayConfigTemp);
    if (path.empty()) {
        return;
    }
    // Saving is optional and is also called from the destructor, so failures are swallowed.
    try {
        KelArchive archive;
        m_displayConfig->Write(archive);
        archive.SaveFile(path);
    } catch (...) {
    }
}

// ---- quantize settings and time marks ----

void KelDataRoot::SetQuantizeMeter(std::int32_t meter)
{
    // Setting the value it already has sends no hint, so the views do not refresh for nothing.
    if (meter != m_quantizeMeter) {
        m_quantizeMeter = meter;
        UpdateAllViews(KelDataRootHint(kKelHintQuantizeChanged, this));
    }
}

void KelDataRoot::SetQuantizeTime(std::int32_t time)
{
    if (time != m_quantizeTime) {
        m_quantizeTime = time;
        UpdateAllViews(KelDataRootHint(kKelHintQuantizeChanged, this));
    }
}

// Keeps the time marks sorted and free of duplicates: adding 20 to {10, 30} gives {10, 20, 30},
// and adding 20 again returns false. The binary search relies on this order, so other code that
// fills the list has to keep it.
bool KelDataRoot::InsertUIntValue(std::uint32_t position)
{
    if (const auto* graphics = static_cast<const KelGraphicsTrack*>(FindTrackOfType(kKelTrackTypeGraphics))) {
        // A mark exactly on the start delay is accepted, only earlier ones are refused; without a
        // graphics track there is no lower limit. The wide cast keeps large positions from turning
        // negative in the comparison.
        if (static_cast<std::int64_t>(position) < graphics->GetStartDelay()) {
            return false;
        }
    }
    auto it = std::lower_bound(m_timeMarks.begin(), m_timeMarks.end(), position);
    if (it != m_timeMarks.end() && *it == position) {
        return false;
    }
    m_timeMarks.insert(it, position);
    return true;
}

bool KelDataRoot::RemoveUIntValue(std::uint32_t position)
{
    auto it = std::find(m_timeMarks.begin(), m_timeMarks.end(), position);
    if (it == m_timeMarks.end()) {
        return false;
    }
    m_timeMarks.erase(it);
    return true;
}

// ---- tracks ----

KelTrack* KelDataRoot::FindTrackOfType(std::uint32_t type) const
{
    // With several tracks of one class, the first in list order is returned.
    for (KelTrack* track : m_tracks) {
        if (TrackClass(track->GetTypeCode()) == type) {
            return track;
        }
    }
    return nullptr;
}

// Returns a track that belongs to the caller and is not in the list yet. With claim set, a number
// is reserved as well, so a caller that fails to add the track has to release the number and
// delete the track, as EnsureGraphicsTrack does.
KelTrack* KelDataRoot::CreateTrack(std::uint32_t type, bool claim)
{
    const std::uint32_t trackClass = TrackClass(type);
    std::unique_ptr<KelTrack> track;
    int number = -1;
    try {
        switch (trackClass) {
        case kKelTrackTypeGraphics:
            track = std::make_unique<KelGraphicsTrack>(this);
            break;
        case kKelTrackTypeUnknown: {
            auto unknown = std::make_unique<KelUnknownTrack>(this);
            // The full type is stored, including any bits outside the class mask.
            unknown->SetTypeCode(type);
            track = std::move(unknown);
            break;
        }
        case kKelTrackTypeScore:
        case kKelTrackTypeAudio:
        case kKelTrackTypeMaster:
        case kKelTrackTypeAac:
            // These classes are built by registered makers. With no maker, or one that returns
            // nothing, the track stays empty and the check below throws.
            if (KelTrackMaker maker = KelGetTrackMaker(trackClass)) {
                track = maker(this);
            }
            break;
        default:
            break;
        }
        if (!track) {
            throw KelUserException();
        }
        // Unknown tracks never get a number here, even when claim is set.
        if (claim && trackClass != kKelTrackTypeUnknown) {
            number = AllocateTrackNumber(trackClass);
            if (number < 0) {
                throw KelUserException();
            }
            track->SetTrackNumber(number);
        }
    } catch (const std::bad_alloc&) {
        if (number >= 0) {
            ReleaseTrackNumber(trackClass, number);
        }
        KelMessageBoxId(kMsgMemoryInsufficient, KelMsgIcon::Error);
        throw;
    }
    return track.release();
}

// ---- fonts ----

void KelDataRoot::UpdateFont()
{
    KelFontManager* fonts = m_environment->GetFontManager();
    if (!fonts) {
        return;
    }
    // The old font goes back to the manager before a new one is requested, and the pointer is
    // cleared so that a failure in between leaves no released font behind.
    if (m_font) {
        fonts->ReleaseFont(m_font);
        m_font = nullptr;
    }
    // The group is ordered cell size, character size, glyph offset, which differs from the order
    // in which the description is filled.
    const KelDisplayConfig::ConstFontGroup group = m_displayConfig->GetDefaultFontGroup();
    KelFontDescription description;
    description.charWidth = group[2];
    description.charHeight = group[3];
    description.glyphX = group[4];
    description.glyphY = group[5];
    description.cellWidth = group[0];
    description.cellHeight = group[1];
    m_font = fonts->CreateFont(description, static_cast<int>(KelFontKind::Document), nullptr);
    // Comes last, so that the text events are rebuilt when the new font is already in place.
    m_hooks->RebuildTextEventFonts(*this);
}

// Makes the document font anew and blanks the user glyphs in the standard table. A false result
// means that there was no table to blank; the font update has been attempted all the same.
bool KelDataRoot::ResetUserFont()
{
    UpdateFont();
    KelFontManager* fonts = m_environment->GetFontManager();
    KelFontGlyphTable* table = fonts ? fonts->GetStandardTable() : nullptr;
    if (!table) {
        return false;
    }
    // A negative glyph size is raised to 0, as the cast would otherwise turn it into a huge
    // length.
    const std::vector<std::uint8_t> blank(static_cast<std::size_t>(std::max(table->GetGlyphByteSize(), 0)));
    // Covers two rows of 94 codes, 188 glyphs in all: the first is 0x2E00 | 0x21 = 0x2E21 and the
    // last is 0x2F7E.
    for (std::uint16_t row : {0x2E00, 0x2F00}) {
        for (std::uint16_t cell = 0x21; cell <= 0x7E; ++cell) {
            table->SetGlyph(kUserFontCharset, static_cast<std::uint16_t>(row | cell), blank.data(), blank.size());
        }
    }
    return true;
}

void KelDataRoot::RebindGraphicsFonts()
{
    for (KelTrack* track : m_tracks) {
        if (TrackClass(track->GetTypeCode()) == kKelTrackTypeGraphics) {
            // The cast relies on every track with the graphics class being a KelGraphicsTrack,
            // which is what CreateTrack builds for it.
            static_cast<KelGraphicsTrack*>(track)->SetParamFonts();
        }
    }
}

void KelDataRoot::LoadUserFontTemp()
{
    const std::string path = TempPath(*m_environment, kUserFontTemp);
    if (!m_font || path.empty()) {
        return;
    }
    // The file is optional: if it is missing or cannot be read, the error is dropped and loading
    // simply ends.
    try {
        KelArchive archive = KelArchive::LoadFile(path);
        m_font->ReadUserFont(archive);
    } catch (...) {
    }
}

void KelDataRoot::SaveUserFontTemp() const
{
    const std::string path = TempPath(*m_environment, kUserFontTemp);
    if (!m_font || path.empty()) {
        return;
    }
    try {
        KelArchive archive;
        m_font->WriteUserFont(archive);
        archive.SaveFile(path);
    } catch (...) {
    }
}

// ---- new-document contents ----

void KelDataRoot::ResetContents()
{
    // Gives the root the values of a new document, partly fixed and partly read from the settings.
    // Tracks are not removed here, though all track numbers are marked free; ClearContents removes
    // the tracks before it calls this.
    KelDocumentEnvironment& settings = *m_environment;
    KelContentsInfo& info = *m_contentsInfo;
    const std::int32_t edition = KelGetCurrentEdition();

    m_fileVersion = 9;
    m_firstTimingFlag = 1;
    m_secondTimingFlag = 1;

    info.contentsClass = KelEditionContentsClass(edition);
    // The editions with a fixed character code give it whatever the value; the others take the settings'.
    info.codeType = info.contentsClass == 1 ? settings.ReadIniInt(kContentsSection, "Char Code", -1)
                                            : KelEditionCharacterCode(edition, 0);

    info.contentsType = 66;
    // The upper five bits are forced on, so only the lowest three come from the settings: a stored
    // 1 becomes 249, and the default 253 stays as it is.
    info.copyStatus = settings.ReadIniInt(kContentsSection, "Copy Status", 253) | 0xF8;
    std::int32_t editStatus = settings.ReadIniInt(kContentsSection, "Edit Status", 248) | 0xF8;
    // For this edition, bit 1 of the copy status also sets bit 0 and clears bit 1 of the edit
    // status: a copy status of 0xFA becomes 0xFB, and an edit status of 0xFA becomes 0xF8.
    if (edition == kKelEditionArvo && (info.copyStatus & 2)) {
        info.copyStatus |= 1;
        editStatus &= ~2;
    }
    info.editStatus = static_cast<std::uint8_t>(editStatus);
    info.copyCount = 0;

    // The creation date is carried over the reset, while the other descriptive texts are emptied
    // or read from the settings.
    const std::string creationDate = info.creationDate;
    info.arranger.clear();
    info.artist.clear();
    info.category.clear();
    info.composer.clear();
    info.lyricist.clear();
    info.songTitle.clear();
    info.updateDate.clear();
    for (std::string& text : info.optionTexts) {
        text.clear();
    }
    info.carrier = settings.ReadIniCountedStruct(kContentsSection, "Carrier");
    info.copyright = settings.ReadIniCountedStruct(kContentsSection, "Copyright");
    info.vendor = settings.ReadIniCountedStruct(kContentsSection, "Vendor");
    info.creationDate = creationDate;

    info.RemoveAllDataItems();
    info.RemoveAllTagFields();
    info.RemoveAllExtraTagFields();
    static const std::uint8_t kNewFlags[3] = {0, 1, 0};
    info.optionFlags.Clear();
    info.optionFlags.Assign(kNewFlags, 3);
    info.xvTag.Clear();
    info.codePage = static_cast<std::uint32_t>(KelGetSystemCodePage());

    m_scoreNumbers.fill(false);
    m_audioNumbers.fill(false);
    m_graphicsNumbers.fill(false);

    info.copyrightManager = settings.ReadIniCountedStruct(kContentsSection, "Manager Group");
    info.managementInfo = settings.ReadIniCountedStruct(kContentsSection, "Manage Info");
    const int dataType = settings.ReadIniInt(kContentsSection, "AV", 2);
    // Limits the value to 2 through 7 before it is narrowed to a byte: -1 gives 2, 5 stays 5 and 9
    // gives 7.
    info.dataType = static_cast<std::uint8_t>(dataType < 3 ? 2 : dataType > 6 ? 7 : dataType);

    KelRectSubObject origin = DefaultOriginRect(edition);
    std::int32_t rect[4] = {};
    // The edition's default rectangle is replaced only when the whole structure could be read. The
    // order left, top, right, bottom has to match the one StoreContentsSettings writes.
    if (settings.ReadIniStruct(kContentsSection, "Offset Origin Rect", rect, sizeof rect)) {
        origin.left = rect[0];
        origin.top = rect[1];
        origin.right = rect[2];
        origin.bottom = rect[3];
    }
    // The key must be spelled just as in StoreContentsSettings; a change on one side only would
    // lose the stored value.
    origin.flags = settings.ReadIniInt(kContentsSection, "Offset Origin Coodinates", 10);
    origin.enabled = settings.ReadIniInt(kContentsSection, "Offset Origin", 0);
    info.originDesignation = origin;
    info.importedFileName.clear();

    m_masterNumber = false;
    m_blockCounter = 0;

    m_tempoMap->Reset();
    m_tempoMap->SetInitialTempo(120);
    m_tempoMap->SetInitialTimeSignature(4, 4);

    m_quantizeTime = settings.ReadIniInt(kMainWindowSection, "Quantize Time", 1);
    m_quantizeMeter = settings.ReadIniInt(kMainWindowSection, "Quantize Meter", 0);

    m_planeMask = 0xFFFFFFFFu;
    Clear(0);
    m_xvEvents->RemoveAll();
    m_audioWaves->RemoveAll();
    m_timeMarks.clear();
    m_aacData->Reset();
    m_aacNumber = false;
    m_tq7Flag = 0;
    m_limitFlag = 0;
}

// Repeats the constructor's reset steps in the same order, then refreshes the views. The temporary
// user font is not read again.
bool KelDataRoot::Reinitialise()
{
    ResetContents();
    LoadDisplayConfig();
    ResetUserFont();
    UpdateAllViews(KelDataRootHint(kKelHintRefreshAll, this));
    return true;
}

// Writes the values that ResetContents reads back, under the same keys, so the next new document
// starts from this one's choices. A setting added to one of the two needs its counterpart in the
// other.
void KelDataRoot::StoreContentsSettings()
{
    KelDocumentEnvironment& settings = *m_environment;
    const KelContentsInfo& info = *m_contentsInfo;
    // The code type is read back only for editions whose contents class is 1; the others take it
    // from the edition.
    settings.WriteIniInt(kContentsSection, "Char Code", info.codeType);
    settings.WriteIniInt(kContentsSection, "Edit Status", info.editStatus);
    settings.WriteIniInt(kContentsSection, "AV", info.dataType);
    settings.WriteIniInt(kContentsSection, "Copy Status", info.copyStatus);
    settings.WriteIniCountedStruct(kContentsSection, "Carrier", info.carrier);
    settings.WriteIniCountedStruct(kContentsSection, "Copyright", info.copyright);
    settings.WriteIniCountedStruct(kContentsSection, "Vendor", info.vendor);
    settings.WriteIniCountedStruct(kContentsSection, "Manager Group", info.copyrightManager);
    settings.WriteIniCountedStruct(kContentsSection, "Manage Info", info.managementInfo);
    const KelRectSubObject& origin = info.originDesignation;
    settings.WriteIniInt(kContentsSection, "Offset Origin Coodinates", origin.flags);
    const std::int32_t rect[4] = {origin.left, origin.top, origin.right, origin.bottom};
    settings.WriteIniStruct(kContentsSection, "Offset Origin Rect", rect, sizeof rect);
    settings.WriteIniInt(kContentsSection, "Offset Origin", origin.enabled);
}

void KelDataRoot::ClearContents()
{
    Clear(0);
    while (!m_tracks.empty()) {
        // The loop ends because each removal takes the track off the list.
        RemoveTrack(m_tracks.back(), false);
    }
    // The settings must be stored before the record is emptied and before ResetContents reads
    // them. While a document is being opened they are left alone, so the reset uses the values
    // stored earlier.
    if (GetCurrentContext() != kKelContextOpening) {
        StoreContentsSettings();
    }
    KelContentsInfo& info = *m_contentsInfo;
    info.RemoveAllDataItems();
    info.RemoveAllTagFields();
    info.RemoveAllExtraTagFields();
    info.optionFlags.Clear();
    info.xvTag.Clear();
    ResetContents();
}
