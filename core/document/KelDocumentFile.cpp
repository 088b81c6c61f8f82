/*
 * Saves and loads a data root and turns the exceptions of the archive and the readers into
 * messages and a plain result. A load has two stages: the read functions empty the root, fill it
 * and collect messages in a report without showing them, then CompleteLoad applies the settings
 * and shows that report. Saving and the checks made beforehand show their messages at once.
 */
#include "core/document/KelDocumentFile.h"

#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "core/KelModelRegistry.h"
#include "core/KelTrack.h"
#include "core/accessor/KelDataAccessor.h"
#include "resources/strings/KelMessages.h"
#include "resources/strings/KelStrings.h"

#include <new>
#include <span>

namespace {

constexpr std::uint32_t kMsgEditingUnderway = 20005;
constexpr std::uint32_t kMsgTooManyImages = 20121;
constexpr std::uint32_t kMsgIllegalFormat = 25010;
constexpr std::uint32_t kMsgMemoryInsufficient = 25028;
constexpr std::uint32_t kMsgCannotSaveReadOnly = 25048;
constexpr std::uint32_t kMsgCannotSave = 25202;
constexpr std::uint32_t kMsgReadFailed = 25014;
constexpr int kVer2ImageLimit = 50;

// Returns early on success; each caught failure adds its message, if it has one, and falls through
// to the shared cleanup at the end.
void ReadInto(KelDataRoot& root, KelArchive& archive, KelLoadReport& report)
{
    // Has to precede the read, because readers add their warnings through the archive's report.
    archive.AttachLoadReport(&report);
    try {
        root.Read(archive);
        return;
    } catch (const KelLoadError& error) {
        report.Add(error);
    } catch (const KelUserException&) {
        // Its reader has put what there is to say into the report.
    } catch (const KelArchiveException&) {
        report.Add(kMsgIllegalFormat, KelMsgIcon::Information);
    } catch (const std::bad_alloc&) {
        report.Add(kMsgMemoryInsufficient, KelMsgIcon::Error);
    }
    report.SetFailed();
    // Drops whatever was read before the failure, so no partial document remains.
    root.ClearContents();
}

// The settings a load changes are written by the one who asked for the load, never by a reader.
bool CompleteLoad(KelDataRoot& root, KelLoadReport report, KelLoadReport* end)
{
    // The program keeps the permutation of the document read last, even of one whose load failed later.
    if (report.GetIndexPermutation()) {
        KelCurrentModelRegistry().SetIndexPermutation(*report.GetIndexPermutation());
    }
    if (report.Succeeded()) {
        KelDocumentEnvironment& environment = root.GetEnvironment();
        environment.WriteIniInt("Main Window", "DrawOdGuideline", 1);
        environment.WriteIniInt("Block Edit Window", "DrawOdGuideline", 1);
    } else {
        // Nothing of the file is left to lay out.
        report.ClearWarnings();
    }
    KelShowLoadReport(report);
    // Without a caller's report the correction is shown now; with one it is only noted, so the
    // caller has to show it.
    if (!end) {
        KelShowBannerCorrection(report);
    } else if (report.IsBannerCorrected()) {
        end->NoteBannerCorrected();
    }
    return report.Succeeded();
}

} // namespace

bool KelCheckNoTrackBusy(const KelDataRoot& root)
{
    // Stops at the first busy track, so one message appears however many are held.
    for (const KelTrack* track : root.GetTracks()) {
        if (track->GetBusyCount() > 0) {
            KelMessageBoxId(kMsgEditingUnderway, KelMsgIcon::Error);
            return false;
        }
    }
    return true;
}

std::string KelProposeSaveName(const std::string& title)
{
    // With none of these characters find_first_of gives npos and the whole title is kept. "Song
    // 1/2" becomes "Song.kel"; an empty title, or one starting with a space, gives just ".kel".
    return title.substr(0, title.find_first_of(" #%;/\\")) + ".kel";
}

bool KelCheckVer2Limit(KelDataRoot& root)
{
    const KelDataAccessor accessor(root);
    // The two counts share one limit: 30 images and 20 bitmaps pass, one more of either is
    // refused.
    if (accessor.CountReferredImages() + accessor.CountReferredBitmaps() > kVer2ImageLimit) {
        KelMessageBoxText(KelFormatString(kMsgTooManyImages, kVer2ImageLimit), KelMsgIcon::Error,
                          KelMsgButtons::Ok, kMsgTooManyImages);
        return false;
    }
    return true;
}

bool KelSaveDocumentFile(const KelDataRoot& root, const std::string& path, bool ver2)
{
    try {
        KelArchive archive;
        archive.Reserve(root.GetFileSize(ver2));
        // The document is written to the archive in full before the path is touched, so a failure
        // here cannot harm an existing file.
        root.WriteFile(archive, ver2);
        archive.SaveFile(path);
        return true;
    } catch (const std::bad_alloc&) {
        KelMessageBoxId(kMsgMemoryInsufficient, KelMsgIcon::Error);
    } catch (const KelArchiveException& error) {
        if (error.GetCause() == KelArchiveException::Cause::ReadOnlyFile) {
            KelMessageBoxId(kMsgCannotSaveReadOnly, KelMsgIcon::Error);
            // Returns here so that the general save message does not follow the read-only one.
            return false;
        }
        KelMessageBoxText(KelFormatString(kMsgCannotSave, path.c_str()), KelMsgIcon::Error, KelMsgButtons::Ok,
                          kMsgCannotSave);
    }
    return false;
}

KelLoadReport KelReadDocumentFile(KelDataRoot& root, const std::string& path)
{
    // Comes before the file is opened, so the old contents are gone even when the path cannot be
    // read.
    root.ClearContents();
    KelLoadReport report;
    try {
        KelArchive archive = KelArchive::LoadFile(path);
        ReadInto(root, archive, report);
        return report;
    } catch (const KelArchiveException&) {
        // ReadInto handles archive errors of its own, so this one comes from loading the file:
        // 25014 rather than the format message 25010.
        report.Add(kMsgReadFailed, KelMsgIcon::Error);
    } catch (const std::bad_alloc&) {
        report.Add(kMsgMemoryInsufficient, KelMsgIcon::Error);
    }
    report.SetFailed();
    return report;
}

KelLoadReport KelReadDocumentBytes(KelDataRoot& root, const std::uint8_t* bytes, std::size_t size)
{
    root.ClearContents();
    KelLoadReport report;
    // The span does not own the bytes; the caller has to keep them valid until this returns.
    KelArchive archive = KelArchive::Borrowing(std::span<const std::uint8_t>(bytes, size));
    ReadInto(root, archive, report);
    return report;
}

bool KelLoadDocumentFile(KelDataRoot& root, const std::string& path, KelLoadReport* end)
{
    return CompleteLoad(root, KelReadDocumentFile(root, path), end);
}

bool KelLoadDocumentBytes(KelDataRoot& root, const std::uint8_t* bytes, std::size_t size, KelLoadReport* end)
{
    return CompleteLoad(root, KelReadDocumentBytes(root, bytes, size), end);
}
