#include "core/document/KelDocumentFile.h"

#include "core/KelArchive.h"
#include "core/KelDataAccessorHooks.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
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

bool ReadInto(KelDataRoot& root, KelArchive& archive)
{
    try {
        root.Read(archive);
        return true;
    } catch (const KelUserException&) {
        // The reader has shown its message.
    } catch (const KelArchiveException&) {
        KelMessageBoxId(kMsgIllegalFormat, KelMsgIcon::Information);
    } catch (const std::bad_alloc&) {
        KelMessageBoxId(kMsgMemoryInsufficient, KelMsgIcon::Error);
    }
    root.ClearContents();
    return false;
}

} // namespace

bool KelCheckNoTrackBusy(const KelDataRoot& root)
{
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
    return title.substr(0, title.find_first_of(" #%;/\\")) + ".kel";
}

bool KelCheckVer2Limit(KelDataRoot& root)
{
    KelDataAccessorHooks& hooks = root.GetAccessorHooks();
    if (hooks.CountReferredImages(root) + hooks.CountReferredBitmaps(root) > kVer2ImageLimit) {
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
        root.WriteFile(archive, ver2);
        archive.SaveFile(path);
        return true;
    } catch (const std::bad_alloc&) {
        KelMessageBoxId(kMsgMemoryInsufficient, KelMsgIcon::Error);
    } catch (const KelArchiveException& error) {
        if (error.GetCause() == KelArchiveException::Cause::ReadOnlyFile) {
            KelMessageBoxId(kMsgCannotSaveReadOnly, KelMsgIcon::Error);
            return false;
        }
        KelMessageBoxText(KelFormatString(kMsgCannotSave, path.c_str()), KelMsgIcon::Error, KelMsgButtons::Ok,
                          kMsgCannotSave);
    }
    return false;
}

bool KelLoadDocumentFile(KelDataRoot& root, const std::string& path)
{
    root.ClearContents();
    try {
        KelArchive archive = KelArchive::LoadFile(path);
        return ReadInto(root, archive);
    } catch (const KelArchiveException&) {
        KelMessageBoxId(kMsgReadFailed, KelMsgIcon::Error);
    } catch (const std::bad_alloc&) {
        KelMessageBoxId(kMsgMemoryInsufficient, KelMsgIcon::Error);
    }
    return false;
}

bool KelLoadDocumentBytes(KelDataRoot& root, const std::uint8_t* bytes, std::size_t size)
{
    root.ClearContents();
    KelArchive archive(std::span<const std::uint8_t>(bytes, size));
    return ReadInto(root, archive);
}
