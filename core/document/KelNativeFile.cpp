// The native document file: the "VOSK" magic, a record count and the numbered records of the data
// root, in both variants (17 records, or 12 for "Ver.2"). Known records are read by their content, one
// field after the other: files of older writers carry sizes that fall short or run long, so a size
// only serves to skip a record this reader does not know. Every read stays inside the file; a read
// past its end is a format error.

#include "core/document/KelNativeFile.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "content/info/KelContentsInfoRecord.h"
#include "core/KelAccessGuard.h"
#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "core/KelEdition.h"
#include "core/KelFileVersion.h"
#include "core/KelGlyphTable.h"
#include "core/KelModelRegistry.h"
#include "core/KelTaggedRecord.h"
#include "core/KelTrack.h"
#include "core/KelViewHint.h"
#include "core/accessor/KelDataAccessor.h"
#include "core/document/KelProgramVersion.h"
#include "core/font/KelFont.h"
#include "resources/strings/KelStrings.h"
#include "sound/KelAacDataList.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelScoreTrackService.h"
#include "sound/KelSoundParts.h"
#include "sound/KelTempoMap.h"
#include "sound/KelXvEventTable.h"
#include "sound/score/KelScoreTrack.h"
#include "terminal/config/KelDisplayConfig.h"
#include "terminal/config/KelDisplayConfigPart.h"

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
constexpr std::uint32_t kMsgNoMoreTracks = 25032;
constexpr std::uint32_t kAacTrackName = 2204;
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
    return kKelFileVersionText;
}

std::int32_t KelProgramVersionNumber(std::string_view versionText)
{
    std::string digits(versionText.substr(0, 10));
    for (std::size_t at; (at = digits.find(", ")) != std::string::npos;) {
        digits.erase(at, 2);
    }
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(c); })) {
        return -1;
    }
    const long value = std::stol(digits);
    return value >= 1000 && value <= 9999 ? static_cast<std::int32_t>(value / 10) : -1;
}

// ---- writing ----

std::uint32_t KelNativeFile::GetSize(const KelDataRoot& root, bool ver2) const
{
    const KelFont* font = KelDocumentFontOf(root);
    const std::uint32_t records = ver2 ? kVer2RecordCount : kRecordCount;
    std::uint32_t size = 8 + records * kRecordHeaderSize;
    // Records 0, 5, 8, 9, 10, 11, the track count and the quantize meter after the tempo map.
    size += 8 * 4;
    size += KelGetContentsInfoRecordSize(KelContentsInfoOf(root), ver2);
    size += static_cast<std::uint32_t>(FontName(font).size());
    size += KelDisplayConfigOf(root).GetArchiveSize();
    // The tracks measure themselves in the variant asked for.
    const bool saved = root.IsWritingVer2();
    root.SetWritingVer2(ver2);
    for (const KelTrack* track : root.GetTracks()) {
        if (IsWrittenInVariant(*track, ver2)) {
            size += 4 + track->GetArchiveSize();
        }
    }
    root.SetWritingVer2(saved);
    size += UserFontSize(font);
    size += KelTempoMapOf(root).GetArchiveSize();
    if (!ver2) {
        // Records 13 and 15's count, the XV, audio and AAC tables and the marks.
        size += 8 + KelXvEventTableOf(root).GetArchiveSize() + KelAudioWaveTableOf(root).GetArchiveSize() +
                KelAacDataListOf(root).GetArchiveSize() +
                4 * static_cast<std::uint32_t>(root.GetTimeMarks().size());
    }
    return size;
}

void KelNativeFile::Write(const KelDataRoot& root, KelArchive& archive, bool ver2) const
{
    KelDataAccessor(const_cast<KelDataRoot&>(root)).UpdateContentsType();
    struct VariantScope {
        const KelDataRoot& root;
        bool saved;
        ~VariantScope() { root.SetWritingVer2(saved); }
    } scope{root, root.IsWritingVer2()};
    root.SetWritingVer2(ver2);

    const KelContentsInfo& info = KelContentsInfoOf(root);
    const KelDisplayConfig& config = KelDisplayConfigOf(root);
    const KelFont* font = KelDocumentFontOf(root);
    const KelTempoMap& tempo = KelTempoMapOf(root);
    archive.WriteTag("VOSK");
    archive.WriteU32(ver2 ? kVer2RecordCount : kRecordCount);
    WriteRecordU32(archive, kVersion, ver2 ? kVer2FileVersion : kFileVersion);
    WriteSizedRecord(archive, kContentsInfo, KelGetContentsInfoRecordSize(info, ver2),
                     [&] { KelWriteContentsInfoRecord(archive, info, ver2); });
    const std::string fontName = FontName(font);
    WriteSizedRecord(archive, kFontName, static_cast<std::uint32_t>(fontName.size()),
                     [&] { archive.Write(fontName.data(), fontName.size()); });
    WriteSizedRecord(archive, kDisplayConfig, config.GetArchiveSize(), [&] { config.Write(archive); });

    std::vector<const KelTrack*> written;
    std::uint32_t tracksSize = 4;
    for (const KelTrack* track : root.GetTracks()) {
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
    WriteRecordU32(archive, kBlockCounter, root.GetBlockCounter());
    WriteSizedRecord(archive, kUserFont, UserFontSize(font), [&] {
        if (font) {
            font->WriteUserFont(archive);
        } else {
            archive.WriteTag("DMMY");
        }
    });
    WriteSizedRecord(archive, kTempoMap, tempo.GetArchiveSize() + 4, [&] {
        tempo.Write(archive);
        archive.WriteI32(root.GetQuantizeMeter());
    });
    WriteRecordU32(archive, kFirstTiming, root.GetFirstTimingFlag() ? 1 : 0);
    WriteRecordU32(archive, kPlayInfo, kPlayInfoVersion);
    WriteRecordU32(archive, kProgramVersion,
                   static_cast<std::uint32_t>(KelProgramVersionNumber(KelProgramVersionText())));
    WriteRecordU32(archive, kCarrier, CarrierCode(KelGetCurrentEdition()));
    if (ver2) {
        return;
    }
    const KelXvEventTable& xvEvents = KelXvEventTableOf(root);
    const KelAudioWaveTable& audioWaves = KelAudioWaveTableOf(root);
    const KelAacDataList& aacData = KelAacDataListOf(root);
    const std::vector<std::uint32_t>& marks = root.GetTimeMarks();
    WriteSizedRecord(archive, kXvEvents, xvEvents.GetArchiveSize(), [&] { xvEvents.Write(archive); });
    WriteRecordU32(archive, kSecondTiming, root.GetSecondTimingFlag() ? 1 : 0);
    WriteSizedRecord(archive, kAudioWaves, audioWaves.GetArchiveSize(), [&] { audioWaves.Write(archive); });
    WriteSizedRecord(archive, kTimeMarks, 4 + 4 * static_cast<std::uint32_t>(marks.size()), [&] {
        archive.WriteU32(static_cast<std::uint32_t>(marks.size()));
        for (std::uint32_t mark : marks) {
            archive.WriteU32(mark);
        }
    });
    WriteSizedRecord(archive, kAacData, aacData.GetArchiveSize(), [&] { aacData.Write(archive); });
}

// ---- reading ----

void KelNativeFile::Read(KelDataRoot& root, KelArchive& archive) const
{
    root.ClearDroppedTracks();
    try {
        ReadRecords(root, archive);
    } catch (const KelArchiveException& error) {
        if (error.GetCause() != KelArchiveException::Cause::EndOfFile &&
            error.GetCause() != KelArchiveException::Cause::BadSeek) {
            throw;
        }
        // A field or a record past the end of the file: the file is cut or lies about its sizes.
        KelFailIllegalFormat();
    }
}

void KelNativeFile::ReadRecords(KelDataRoot& root, KelArchive& archive) const
{
    root.SetSecondTimingFlag(0);
    bool originRead = false;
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
            root.SetFileVersion(version);
            root.SetFirstTimingFlag(version != 1 ? 1 : 0);
            break;
        }
        case kContentsInfo:
            originRead = KelReadContentsInfoRecord(archive, KelContentsInfoOf(root)) || originRead;
            break;
        case kFontName:
            // The font follows the display configuration; its stored name is not used.
            archive.Skip(size);
            break;
        case kDisplayConfig:
            KelDisplayConfigOf(root).Read(archive, true);
            KelResetUserFont(root);
            break;
        case kTracks:
            ReadTrackRecord(root, archive);
            break;
        case kBlockCounter:
            root.SetBlockCounter(archive.ReadU32());
            break;
        case kUserFont:
            if (KelFont* font = KelDocumentFontOf(root); font && font->GetGlyphTable()) {
                if (!font->ReadUserFont(archive)) {
                    KelFailIllegalFormat();
                }
            } else {
                archive.Skip(size);
            }
            break;
        case kTempoMap:
            KelTempoMapOf(root).Read(archive);
            // The document keeps the meter of the settings.
            archive.ReadU32();
            break;
        case kFirstTiming:
            root.SetFirstTimingFlag(archive.ReadU32() != 0 ? 1 : 0);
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
                KelXvEventTableOf(root).Read(archive);
            }
            break;
        case kSecondTiming:
            root.SetSecondTimingFlag(archive.ReadU32() != 0 ? 1 : 0);
            break;
        case kAudioWaves:
            KelAudioWaveTableOf(root).Read(archive);
            break;
        case kTimeMarks: {
            const std::uint32_t marks = archive.ReadU32();
            if (marks > archive.GetBytesLeft() / 4) {
                KelFailIllegalFormat();
            }
            for (std::uint32_t m = 0; m < marks; ++m) {
                root.StoreTimeMark(archive.ReadU32());
            }
            break;
        }
        case kAacData:
            ReadAacRecord(root, archive, size);
            break;
        default:
            archive.Skip(size);
            break;
        }
    }
    FinishLoad(root, archive.GetLoadReport(), playInfoVersion, originRead);
}

void KelNativeFile::ReadTrackRecord(KelDataRoot& root, KelArchive& archive) const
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
            track = root.CreateTrack(type, false);
        } catch (const KelUserException&) {
            // A type this program has no track class for: the file cannot be read as a document.
            KelFailIllegalFormat();
        }
        try {
            root.AddTrackTail(track, true);
        } catch (...) {
            delete track;
            throw;
        }
        KelUpdateDocumentFont(root);
        {
            KelAccessGuard guard(track, &root);
            track->Read(archive);
        }
        if (root.ClaimTrackNumber(TrackClass(type), track->GetTrackNumber()) < 0) {
            // Its number belongs to an earlier track (or it has none): take it out without releasing
            // that number.
            root.AddDroppedTrack(type);
            delete root.RemoveTrackAt(root.FindTrackIndex(track));
        }
    }
}

void KelNativeFile::ReadAacRecord(KelDataRoot& root, KelArchive& archive, std::uint32_t size) const
{
    const KelDocumentEnvironment& environment = root.GetEnvironment();
    const int playMode = environment.GetPlayMode();
    const int board = playMode == 1 ? environment.QueryDeviceType() : 0;
    KelAacDataList& aacData = KelAacDataListOf(root);
    if (board != 23 && board != 35) {
        // Not read here, but kept: a save writes it back as it was.
        aacData.KeepUnreadRecord(archive.ReadBytes(size));
        return;
    }
    aacData.Read(archive);
    if (aacData.GetCount() == 0 || !KelRegistryOf(&root).GetTrackMaker(kKelTrackTypeAac)) {
        return;
    }
    if (root.IsTrackNumberUsed(kKelTrackTypeAac, 0)) {
        // A second AAC record: the one AAC track exists already.
        archive.GetLoadReport().Add(kMsgNoMoreTracks, KelMsgIcon::Error, {KelLoadString(kAacTrackName)});
        return;
    }
    KelTrack* track = root.CreateTrack(kKelTrackTypeAac, false);
    const int number = root.AllocateTrackNumber(kKelTrackTypeAac);
    if (number < 0) {
        delete track;
        return;
    }
    track->SetTypeCode(kKelTrackTypeAac);
    track->SetTrackNumber(number);
    try {
        root.AddTrackHead(track, true);
    } catch (...) {
        root.ReleaseTrackNumber(kKelTrackTypeAac, number);
        delete track;
        throw;
    }
    track->OnDataChanged();
}

void KelNativeFile::FinishLoad(KelDataRoot& root, KelLoadReport& report, std::uint32_t playInfoVersion,
                               bool originRead) const
{
    KelDocumentEnvironment& environment = root.GetEnvironment();
    KelContentsInfo& info = KelContentsInfoOf(root);
    root.RebindTrackFonts();
    root.UpdateAllViews(KelDataRootHint(kKelHintRefreshAll, &root));
    if (!originRead) {
        info.originDesignation = KelDisplayConfigOf(root).GetRectSubObject();
    }
    root.UpdateAllViews(KelDataRootHint(kKelHintContentsInfoChanged, &root));

    KelDataAccessor accessor(root);
    if (playInfoVersion != 4 && playInfoVersion != 5 && playInfoVersion != 7) {
        accessor.ResetSoundData();
        report.Add(kMsgDifferentVersion, KelMsgIcon::Information);
    }
    if (environment.GetPlayMode() == 2 && accessor.HasScoreTrackFormat7()) {
        accessor.ResetPlayInformation();
        report.Add(kMsgPlayInfoDeleted, KelMsgIcon::Information);
    }
    if (info.optionFlags.GetSize() == 0 && !root.FindTrackOfType(kKelTrackTypeScore) &&
        !root.FindTrackOfType(kKelTrackTypeAudio) && !root.FindTrackOfType(kKelTrackTypeMaster)) {
        static const std::uint8_t kNewFlags[3] = {0, 1, 0};
        info.optionFlags.Assign(kNewFlags, 3);
    }
    accessor.UpdateContentsType();
    accessor.RefreshTextBlockEvents();
    accessor.RebuildTextEventFonts();
    accessor.SyncTempoMap();
    // A stored score track's volume exclusives were written with its peak gain already applied: the
    // part rebuilds below encode the track again before the loudness normalisation, and must not apply
    // the gain a second time (each open would make the track quieter).
    auto* storedScore = dynamic_cast<KelScoreTrack*>(accessor.FindTrack(kKelTrackTypeScore));
    const std::int32_t storedGain = storedScore != nullptr ? storedScore->GetPeakGain() : 0;
    if (storedScore != nullptr) {
        storedScore->SetPeakGain(0);
    }
    // Older files kept no voice part or wave-data part of their own: the tables are read again from
    // the score track.
    accessor.SyncXvEventTable(root.GetFileVersion() < 6);
    accessor.SyncAudioWaveTable(root.GetFileVersion() < 8);
    // AAC audio plays beside a score track: a document that has its AAC track but lost (or never had)
    // the score track gets an empty one.
    if (root.IsTrackNumberUsed(kKelTrackTypeAac, 0)) {
        accessor.AddScoreTrackAndNotify();
    }
    if (storedScore != nullptr && accessor.FindTrack(kKelTrackTypeScore) == storedScore) {
        storedScore->SetPeakGain(storedGain);
    }
    if (KelTrack* score = accessor.FindTrack(kKelTrackTypeScore)) {
        if (const KelScoreTrackService* service = KelScoreTrackServiceOf(root)) {
            service->RescaleByGain(*score);
            service->StoreMixerSettings(*score);
        }
    }
    accessor.UpdateTrackViewMode();
    accessor.ApplyPlaneMask();
    if (KelGetCurrentEdition() == kKelEditionKorean) {
        accessor.RemoveXvEventsFromBlocks();
        accessor.RemoveUnusedScoreTrack();
    }
    accessor.RemoveEventsWithMissingObjects();
    accessor.CheckReferredImageLimit(false, &report);
    root.Clear(0);

    const std::vector<std::uint32_t>& dropped = root.GetDroppedTrackTypes();
    if (!dropped.empty()) {
        // One message for all: a track number means something (6 and 7 are 16 and 32 channels), so a
        // track is never lost unannounced.
        report.Add(kMsgTracksDropped, KelMsgIcon::Warning, {static_cast<int>(dropped.size())});
    }
}
