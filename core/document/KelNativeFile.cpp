// The native document file: the "VOSK" magic, a record count and the numbered records of the data
// root, in both variants (17 records, or 12 for "Ver.2"). Known records are read by their content, one
// field after the other: files of older writers carry sizes that fall short or run long, so a size
// only serves to skip a record this reader does not know. Every read stays inside the file; a read
// past its end is a format error.

#include "content/info/KelContentsInfo.h"
#include "core/KelAccessGuard.h"
#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "core/KelEdition.h"
#include "core/KelTaggedRecord.h"
#include "core/KelTrack.h"
#include "core/KelTrackContentMakers.h"
#include "core/KelViewHint.h"
#include "core/document/KelDataAccessorHooks.h"
#include "core/document/KelProgramVersion.h"
#include "core/font/KelFont.h"
#include "core/KelGlyphTable.h"
#include "resources/strings/KelMessages.h"
#include "resources/strings/KelStrings.h"
#include "sound/KelAacDataList.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelTempoMap.h"
#include "sound/KelXvEventTable.h"
#include "terminal/config/KelDisplayConfig.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::uint32_t kRecordCount = 17;
constexpr std::uint32_t kVer2RecordCount = 12;
constexpr std::uint32_t kFileVersion = 9;
constexpr std::uint32_t kVer2FileVersion = 4;
constexpr std::uint32_t kPlayInfoVersion = 7;
constexpr std::uint32_t kRecordHeaderSize = 8;
constexpr std::uint32_t kMsgDifferentVersion = 25053;
constexpr std::uint32_t kMsgPlayInfoDeleted = 25054;
constexpr std::uint32_t kMsgTracksDropped = 25201;
constexpr std::int32_t kVersionWithLongXvRecord = 604;
constexpr std::uint32_t kXvRecordOverrun = 48;

enum RecordId : std::uint32_t {
    kVersion = 0,
    kContentsInfo = 1,
    kFontName = 2,
    kDisplayConfig = 3,
    kTracks = 4,
    kBlockCounter = 5,
    kUserFont = 6,
    kTempoMap = 7,
    kFirstTiming = 8,
    kPlayInfo = 9,
    kProgramVersion = 10,
    kCarrier = 11,
    kXvEvents = 12,
    kSecondTiming = 13,
    kAudioWaves = 14,
    kTimeMarks = 15,
    kAacData = 16,
};

std::uint32_t TrackClass(std::uint32_t type)
{
    return type & kKelTrackTypeUnknown;
}

std::uint32_t CarrierCode(std::int32_t edition)
{
    switch (edition) {
    case kKelEditionGeneric:
    case kKelEditionChinese:
        return 768;
    case kKelEditionArvo:
        return 512;
    case kKelEditionZandrel:
        return 1536;
    case kKelEditionKorean:
        return 1024;
    default:
        return 256;
    }
}

std::string FontName(const KelFont* font)
{
    return font ? font->GetName() : std::string(KelGlyphTable::kStandardFontName);
}

std::uint32_t UserFontSize(const KelFont* font)
{
    return font ? static_cast<std::uint32_t>(font->GetUserFontRecordSize()) : 4;
}

bool IsWrittenInVariant(const KelTrack& track, bool ver2)
{
    const std::uint32_t type = TrackClass(track.GetTypeCode());
    // The AAC track travels as its data in record 16.
    return ver2 ? type == kKelTrackTypeGraphics : type != kKelTrackTypeAac;
}

void WriteRecordU32(KelArchive& archive, std::uint32_t id, std::uint32_t value)
{
    archive.WriteU32(id);
    archive.WriteU32(4);
    archive.WriteU32(value);
}

// Writes one record whose size is announced before its data and checks the announcement.
template <class WriteData>
void WriteSizedRecord(KelArchive& archive, std::uint32_t id, std::uint32_t size, WriteData writeData)
{
    archive.WriteU32(id);
    archive.WriteU32(size);
    const std::size_t start = archive.GetLength();
    writeData();
    KelCheckNestedSize(archive.GetLength() - start, size);
}

} // namespace

const char* KelProgramVersionText()
{
    return VOSK_FILE_VERSION;
}

std::int32_t KelProgramVersionNumber(std::string_view versionText)
{
    std::string digits(versionText.substr(0, 10));
    for (std::size_t at; (at = digits.find(", ")) != std::string::npos;) {
        digits.erase(at, 2);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(c); })) {
        return -1;
    }
    const long value = std::stol(digits);
    return value >= 1000 && value <= 9999 ? static_cast<std::int32_t>(value / 10) : -1;
}

// ---- writing ----

bool KelDataRoot::Write(KelArchive& archive) const
{
    WriteFile(archive, m_writingVer2);
    return true;
}

std::uint32_t KelDataRoot::GetArchiveSize() const
{
    return GetFileSize(m_writingVer2);
}

std::uint32_t KelDataRoot::GetFileSize(bool ver2) const
{
    const bool saved = m_writingVer2;
    m_writingVer2 = ver2;
    const std::uint32_t records = ver2 ? kVer2RecordCount : kRecordCount;
    std::uint32_t size = 8 + records * kRecordHeaderSize;
    // Records 0, 5, 8, 9, 10, 11, the track count and the quantize meter after the tempo map.
    size += 8 * 4;
    size += GetContentsInfoSize();
    size += static_cast<std::uint32_t>(FontName(m_font).size());
    size += m_displayConfig->GetArchiveSize();
    for (const KelTrack* track : m_tracks) {
        if (IsWrittenInVariant(*track, ver2)) {
            size += 4 + track->GetArchiveSize();
        }
    }
    size += UserFontSize(m_font);
    size += m_tempoMap->GetArchiveSize();
    if (!ver2) {
        // Records 13 and 15's count, the XV, audio and AAC tables and the marks.
        size += 8 + m_xvEvents->GetArchiveSize() + m_audioWaves->GetArchiveSize() +
                m_aacData->GetArchiveSize() + 4 * static_cast<std::uint32_t>(m_timeMarks.size());
    }
    m_writingVer2 = saved;
    return size;
}

void KelDataRoot::WriteFile(KelArchive& archive, bool ver2) const
{
    m_hooks->UpdateContentsType(const_cast<KelDataRoot&>(*this));
    struct VariantScope {
        const KelDataRoot& root;
        bool saved;
        ~VariantScope() { root.m_writingVer2 = saved; }
    } scope{*this, m_writingVer2};
    m_writingVer2 = ver2;

    archive.WriteTag("VOSK");
    archive.WriteU32(ver2 ? kVer2RecordCount : kRecordCount);
    WriteRecordU32(archive, kVersion, ver2 ? kVer2FileVersion : kFileVersion);
    WriteSizedRecord(archive, kContentsInfo, GetContentsInfoSize(), [&] { WriteContentsInfo(archive); });
    const std::string fontName = FontName(m_font);
    WriteSizedRecord(archive, kFontName, static_cast<std::uint32_t>(fontName.size()),
                     [&] { archive.Write(fontName.data(), fontName.size()); });
    WriteSizedRecord(archive, kDisplayConfig, m_displayConfig->GetArchiveSize(),
                     [&] { m_displayConfig->Write(archive); });

    std::vector<const KelTrack*> written;
    std::uint32_t tracksSize = 4;
    for (const KelTrack* track : m_tracks) {
        if (IsWrittenInVariant(*track, ver2)) {
            written.push_back(track);
            tracksSize += 4 + track->GetArchiveSize();
        }
    }
    WriteSizedRecord(archive, kTracks, tracksSize, [&] {
        archive.WriteU32(static_cast<std::uint32_t>(written.size()));
        for (const KelTrack* track : written) {
            archive.WriteU32(track->GetTypeCode());
            KelWriteNestedRecord(archive, *track);
        }
    });
    WriteRecordU32(archive, kBlockCounter, m_blockCounter);
    WriteSizedRecord(archive, kUserFont, UserFontSize(m_font), [&] {
        if (m_font) {
            m_font->WriteUserFont(archive);
        } else {
            archive.WriteTag("DMMY");
        }
    });
    WriteSizedRecord(archive, kTempoMap, m_tempoMap->GetArchiveSize() + 4, [&] {
        m_tempoMap->Write(archive);
        archive.WriteI32(m_quantizeMeter);
    });
    WriteRecordU32(archive, kFirstTiming, m_firstTimingFlag ? 1 : 0);
    WriteRecordU32(archive, kPlayInfo, kPlayInfoVersion);
    WriteRecordU32(archive, kProgramVersion,
                   static_cast<std::uint32_t>(KelProgramVersionNumber(KelProgramVersionText())));
    WriteRecordU32(archive, kCarrier, CarrierCode(KelGetCurrentEdition()));
    if (ver2) {
        return;
    }
    WriteSizedRecord(archive, kXvEvents, m_xvEvents->GetArchiveSize(), [&] { m_xvEvents->Write(archive); });
    WriteRecordU32(archive, kSecondTiming, m_secondTimingFlag ? 1 : 0);
    WriteSizedRecord(archive, kAudioWaves, m_audioWaves->GetArchiveSize(),
                     [&] { m_audioWaves->Write(archive); });
    WriteSizedRecord(archive, kTimeMarks, 4 + 4 * static_cast<std::uint32_t>(m_timeMarks.size()), [&] {
        archive.WriteU32(static_cast<std::uint32_t>(m_timeMarks.size()));
        for (std::uint32_t mark : m_timeMarks) {
            archive.WriteU32(mark);
        }
    });
    WriteSizedRecord(archive, kAacData, m_aacData->GetArchiveSize(), [&] { m_aacData->Write(archive); });
}

// ---- reading ----

bool KelDataRoot::Read(KelArchive& archive)
{
    m_droppedTracks.clear();
    try {
        ReadRecords(archive);
    } catch (const KelArchiveException& error) {
        if (error.GetCause() != KelArchiveException::Cause::EndOfFile &&
            error.GetCause() != KelArchiveException::Cause::BadSeek) {
            throw;
        }
        // A field or a record past the end of the file: the file is cut or lies about its sizes.
        KelFailIllegalFormat();
    }
    return true;
}

void KelDataRoot::ReadRecords(KelArchive& archive)
{
    m_secondTimingFlag = 0;
    m_originRead = false;
    if (archive.GetBytesLeft() < 8 || !archive.ReadTagIs("VOSK")) {
        KelFailIllegalFormat();
    }
    const std::uint32_t count = archive.ReadU32();
    if (count > archive.GetBytesLeft() / kRecordHeaderSize) {
        KelFailIllegalFormat();
    }
    std::uint32_t playInfoVersion = 0;
    std::int32_t programVersion = -1;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t id = archive.ReadU32();
        const std::uint32_t size = archive.ReadU32();
        if (size > archive.GetBytesLeft()) {
            KelFailIllegalFormat();
        }
        switch (id) {
        case kVersion: {
            const std::uint32_t version = archive.ReadU32();
            if (version > kFileVersion) {
                KelFailUnreadableVersion();
            }
            m_fileVersion = version;
            m_firstTimingFlag = version != 1 ? 1 : 0;
            break;
        }
        case kContentsInfo:
            ReadContentsInfo(archive);
            break;
        case kFontName:
            // The font follows the display configuration; its stored name is not used.
            archive.Skip(size);
            break;
        case kDisplayConfig:
            m_displayConfig->Read(archive, true);
            ResetUserFont();
            break;
        case kTracks:
            ReadTrackRecord(archive);
            break;
        case kBlockCounter:
            m_blockCounter = archive.ReadU32();
            break;
        case kUserFont:
            if (m_font && m_font->GetGlyphTable()) {
                if (!m_font->ReadUserFont(archive)) {
                    KelFailIllegalFormat();
                }
            } else {
                archive.Skip(size);
            }
            break;
        case kTempoMap:
            m_tempoMap->Read(archive);
            // The document keeps the meter of the settings.
            archive.ReadU32();
            break;
        case kFirstTiming:
            m_firstTimingFlag = archive.ReadU32() != 0 ? 1 : 0;
            break;
        case kPlayInfo:
            playInfoVersion = archive.ReadU32();
            break;
        case kProgramVersion:
            programVersion = archive.ReadI32();
            break;
        case kCarrier:
            archive.ReadU32();
            break;
        case kXvEvents:
            if (KelGetCurrentEdition() == kKelEditionKorean) {
                // Program version 604 wrote this record 48 bytes longer than its size says.
                const std::size_t skip =
                    std::size_t{size} + (programVersion == kVersionWithLongXvRecord ? kXvRecordOverrun : 0);
                archive.Skip(skip);
            } else {
                m_xvEvents->Read(archive);
            }
            break;
        case kSecondTiming:
            m_secondTimingFlag = archive.ReadU32() != 0 ? 1 : 0;
            break;
        case kAudioWaves:
            m_audioWaves->Read(archive);
            break;
        case kTimeMarks: {
            const std::uint32_t marks = archive.ReadU32();
            if (marks > archive.GetBytesLeft() / 4) {
                KelFailIllegalFormat();
            }
            for (std::uint32_t m = 0; m < marks; ++m) {
                const std::uint32_t mark = archive.ReadU32();
                auto it = std::lower_bound(m_timeMarks.begin(), m_timeMarks.end(), mark);
                if (it == m_timeMarks.end() || *it != mark) {
                    m_timeMarks.insert(it, mark);
                }
            }
            break;
        }
        case kAacData:
            ReadAacRecord(archive, size);
            break;
        default:
            archive.Skip(size);
            break;
        }
    }
    FinishLoad(playInfoVersion);
}

void KelDataRoot::ReadTrackRecord(KelArchive& archive)
{
    const std::uint32_t count = archive.ReadU32();
    // A type code at least, per track.
    if (count > archive.GetBytesLeft() / 4) {
        KelFailIllegalFormat();
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t type = archive.ReadU32();
        KelTrack* track = nullptr;
        try {
            track = CreateTrack(type, false);
        } catch (const KelUserException&) {
            // A type this program has no track class for: the file cannot be read as a document.
            KelFailIllegalFormat();
        }
        try {
            AddTrackTail(track, true);
        } catch (...) {
            delete track;
            throw;
        }
        UpdateFont();
        {
            KelAccessGuard guard(track, this);
            track->Read(archive);
        }
        if (ClaimTrackNumber(TrackClass(type), track->GetTrackNumber()) < 0) {
            // Its number belongs to an earlier track (or it has none): take it out without releasing
            // that number.
            m_droppedTracks.push_back(type);
            delete RemoveTrackAt(FindTrackIndex(track));
        }
    }
}

void KelDataRoot::ReadAacRecord(KelArchive& archive, std::uint32_t size)
{
    const int playMode = m_environment->GetPlayMode();
    const int board = playMode == 1 ? m_environment->QueryDeviceType() : 0;
    if (board != 23 && board != 35) {
        archive.Skip(size);
        return;
    }
    m_aacData->Read(archive);
    if (m_aacData->GetCount() == 0 || !KelGetTrackMaker(kKelTrackTypeAac)) {
        return;
    }
    KelTrack* track = CreateTrack(kKelTrackTypeAac, false);
    const int number = AllocateTrackNumber(kKelTrackTypeAac);
    if (number < 0) {
        delete track;
        return;
    }
    track->SetTypeCode(kKelTrackTypeAac);
    track->SetTrackNumber(number);
    try {
        AddTrackHead(track, true);
    } catch (...) {
        ReleaseTrackNumber(kKelTrackTypeAac, number);
        delete track;
        throw;
    }
    track->OnDataChanged();
}

void KelDataRoot::FinishLoad(std::uint32_t playInfoVersion)
{
    RebindGraphicsFonts();
    UpdateAllViews(KelDataRootHint(kKelHintRefreshAll, this));
    if (!m_originRead) {
        m_contentsInfo->originDesignation = m_displayConfig->GetRectSubObject();
    }
    UpdateAllViews(KelDataRootHint(kKelHintContentsInfoChanged, this));
    m_environment->WriteIniInt("Main Window", "DrawOdGuideline", 1);
    m_environment->WriteIniInt("Block Edit Window", "DrawOdGuideline", 1);

    KelDataAccessorHooks& hooks = *m_hooks;
    if (playInfoVersion != 4 && playInfoVersion != 5 && playInfoVersion != 7) {
        hooks.ResetSoundData(*this);
        KelMessageBoxId(kMsgDifferentVersion, KelMsgIcon::Information);
    }
    if (m_environment->GetPlayMode() == 2 && hooks.HasScoreTrackFormat7(*this)) {
        hooks.ResetPlayInformation(*this);
        KelMessageBoxId(kMsgPlayInfoDeleted, KelMsgIcon::Information);
    }
    if (m_contentsInfo->optionFlags.GetSize() == 0 && !FindTrackOfType(kKelTrackTypeScore) &&
        !FindTrackOfType(kKelTrackTypeAudio) && !FindTrackOfType(kKelTrackTypeMaster)) {
        static const std::uint8_t kNewFlags[3] = {0, 1, 0};
        m_contentsInfo->optionFlags.Assign(kNewFlags, 3);
    }
    hooks.UpdateContentsType(*this);
    hooks.RefreshTextBlockEvents(*this);
    hooks.RebuildTextEventFonts(*this);
    hooks.SyncTempoMap(*this);
    hooks.SyncXvEventTable(*this, m_fileVersion < 6);
    hooks.SyncAudioWaveTable(*this, m_fileVersion < 8);
    if (IsTrackNumberUsed(kKelTrackTypeAac, 0)) {
        hooks.AddScoreTrackAndNotify(*this);
    }
    if (FindTrackOfType(kKelTrackTypeScore)) {
        hooks.RescaleByGain(*this);
        hooks.StoreMixerSettings(*this);
    }
    hooks.UpdateTrackViewMode(*this);
    hooks.ApplyPlaneMask(*this);
    if (KelGetCurrentEdition() == kKelEditionKorean) {
        hooks.RemoveXvEventsFromBlocks(*this);
        hooks.RemoveUnusedScoreTrack(*this);
    }
    hooks.RemoveEventsWithMissingObjects(*this);
    hooks.CheckReferredImageLimit(*this, 0);
    Clear(0);

    if (!m_droppedTracks.empty()) {
        // One message for all: a track number means something (6 and 7 are 16 and 32 channels), so a
        // track is never lost unannounced.
        KelMessageBoxText(KelFormatString(kMsgTracksDropped, static_cast<int>(m_droppedTracks.size())),
                          KelMsgIcon::Warning, KelMsgButtons::Ok, kMsgTracksDropped);
    }
}
