// The event CSV export of the graphics event operator: a header of counts, the lines of the blocks that
// hold the events, eight sections of event lines by kind, and a side folder (the file's path without
// its extension) with the files of the images and bitmaps the events show.

#include "core/KelCsv.h"
#include "core/KelFileVersion.h"
#include "core/KelModelRegistry.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEditFailure.h"
#include "graphics/KelEventCsvFile.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageData.h"
#include "graphics/KelObjectNumberHolder.h"
#include "platform/KelFileIo.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

namespace {

constexpr std::uint32_t kCannotExportMessage = 25060;
constexpr std::uint32_t kUserFontMessage = 19;
constexpr std::uint32_t kReplaceMessage = 25061;
// The limit covers the whole file name, extension included, so 127 characters still pass and 128
// fail.
constexpr std::size_t kLongestObjectName = 127;

// Serves only for comparison: file names are matched in lower case but written with the case they
// were registered with.
std::string Lower(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// One export's file names of the objects, by object number, unique ignoring case.
class ObjectNames {
public:
    // False when the name would be 128 characters or more.
    bool Give(std::map<int, std::string>& names, int number, const std::string& registered,
              const char* extension)
    {
        // Several events can show the same object. The first call settles its name and later calls
        // keep it, so one object yields one file.
        if (names.count(number)) {
            return true;
        }
        // A registered name that would leave the side folder gives way to the object number.
        std::string name =
            (KelIsSideFolderFileName(registered) ? registered : std::to_string(number)) + extension;
        // Each round puts the object number in front until the name is free. With "logo.png"
        // taken, object 7 registered as "Logo" becomes "7_Logo.png", and if that is taken too,
        // "7_7_Logo.png". The name grows every round, so the length check also guarantees that the
        // loop ends.
        while (m_taken.count(Lower(name))) {
            name = std::to_string(number) + "_" + name;
            if (name.size() > kLongestObjectName) {
                return false;
            }
        }
        // The check inside the loop runs only after a clash; this one covers a name that was free
        // at once but is too long.
        if (name.size() > kLongestObjectName) {
            return false;
        }
        m_taken.insert(Lower(name));
        names[number] = name;
        return true;
    }

private:
    std::set<std::string> m_taken;
};

// Removes the regular image and bitmap files directly inside the folder, following no link, so that a
// folder of that name keeps the user's other files; makes the folder when there is none.
bool PrepareFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link to a directory does not count as a
    // directory here and the files behind it are not cleared.
    const std::filesystem::file_status status = std::filesystem::symlink_status(folder, ec);
    if (std::filesystem::is_directory(status)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string extension = Lower(entry.path().extension().string());
            if (entry.is_regular_file(ec) && !entry.is_symlink(ec) &&
                (extension == ".png" || extension == ".jpg" || extension == ".bmp")) {
                std::filesystem::remove(entry.path(), ec);
            }
        }
        return true;
    }
    // Something other than a directory holds the name, such as a file or a link. Removing a link
    // leaves its target alone, and a failed removal ends the export step.
    if (std::filesystem::exists(status) && !std::filesystem::remove(folder, ec)) {
        return false;
    }
    return std::filesystem::create_directory(folder, ec);
}

// The view carries an explicit length, so zero bytes inside the image data do not cut the file
// short.
bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    return KelFileIo::WriteFileAtomically(
        path.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace

std::string KelEventCsvSideFolder(const std::string& csvPath)
{
    std::filesystem::path path(csvPath);
    // Only the last extension goes: "plan.v2.csv" gives the folder "plan.v2" beside the file.
    path.replace_extension();
    return path.string();
}

int KelGraphicsEventOperator::GetProgramVersion()
{
    return KelCsvVersionNumber(kKelFileVersionText);
}

bool KelGraphicsEventOperator::PrepareExportFolder(const std::string& folder)
{
    return PrepareFolder(folder);
}

// Writes each image's file bytes as held, under the name chosen while the text was built. A
// missing name or a failed write stops at once; files written before it stay.
bool KelGraphicsEventOperator::SaveExportedImages(const std::string& folder,
                                                  const std::vector<const KelImageData*>& images,
                                                  const std::map<int, std::string>& names)
{
    for (const KelImageData* image : images) {
        const auto name = names.find(image->GetNumber());
        if (name == names.end() ||
            !WriteBytes(std::filesystem::path(folder) / name->second, image->GetFileBytes())) {
            return false;
        }
    }
    return true;
}

// Works like SaveExportedImages, except that the file content is produced by MakeBmpFile.
bool KelGraphicsEventOperator::SaveExportedBitmaps(const std::string& folder,
                                                   const std::vector<const KelBitmapData*>& bitmaps,
                                                   const std::map<int, std::string>& names)
{
    for (const KelBitmapData* bitmap : bitmaps) {
        const auto name = names.find(bitmap->GetNumber());
        if (name == names.end() ||
            !WriteBytes(std::filesystem::path(folder) / name->second, bitmap->MakeBmpFile())) {
            return false;
        }
    }
    return true;
}

// Collects the lines per section first, because the header needs the counts before any line can be
// written. There are three results besides the finished text: nullopt when an event has no block
// or its object is not found, an empty text when no event yields a line, and KelUserException for
// a name that cannot be given.
std::optional<KelEventCsvExport> KelGraphicsEventOperator::BuildEventCsv(const std::vector<KelEvent*>& events,
                                                                         bool& userFont) const
{
    // Null when the track is of another type. Events without objects can still be exported then,
    // but the first one that shows an image or bitmap ends the build.
    const auto* track = dynamic_cast<const KelGraphicsTrack*>(&m_track);
    KelEventCsvExport out;
    std::vector<const KelBlock*> blocks;
    std::array<std::vector<std::string>, kKelCsvSectionCount> sections;
    ObjectNames imageNames;
    ObjectNames bitmapNames;
    userFont = false;
    for (const KelEvent* event : events) {
        if (!event) {
            continue;
        }
        const KelBlock* block = event->GetParent();
        // This comes before the filters below, so even an event that would be skipped ends the
        // build when it has no parent.
        if (!block) {
            return std::nullopt;
        }
        if ((event->GetTypeCode() & kKelEventClassMask) != kKelEventClassGraphics) {
            continue;
        }
        const int section = KelCsvSectionOf(event->GetKind());
        if (section < 0) {
            continue; // control events and kinds without a section
        }
        // Blocks are numbered from 0 in order of first appearance: events from blocks B, A, B get
        // the indexes 0, 1, 0. The block lines are later written in this same order, which keeps
        // the indexes valid.
        auto at = std::find(blocks.begin(), blocks.end(), block);
        if (at == blocks.end()) {
            blocks.push_back(block);
            // push_back may move the storage and invalidate the iterator, so it is taken anew.
            at = blocks.end() - 1;
        }
        const int blockIndex = static_cast<int>(at - blocks.begin());
        auto& lines = sections[static_cast<std::size_t>(section)];
        std::string line;
        // The event's number is its position within its own section, also from 0. An event dropped
        // below is not added, so the next one takes over its number and the numbering has no gaps.
        event->GetCsvLine(line, static_cast<int>(lines.size()), blockIndex);
        const std::uint32_t kind = event->GetKind();
        if (kind == kKelEventKindText || kind == kKelEventKindTextBlock) {
            std::vector<std::string> fields;
            SplitCsvLine(line, fields);
            // A text line with no fifth field, or an empty one, is left out and reported through
            // userFont; the other events go on.
            if (fields.size() < 5 || fields[4].empty()) {
                userFont = true;
                continue;
            }
        }
        if (const auto* holder = dynamic_cast<const KelObjectNumberHolder*>(event)) {
            const int number = holder->GetObjectNumber();
            std::string name;
            if (holder->RefersToImage()) {
                const KelImageData* image = track ? track->FindImage(number) : nullptr;
                if (!image) {
                    return std::nullopt;
                }
                // Compared by pointer, so an image shown by several events is listed, and written,
                // once.
                if (std::find(out.images.begin(), out.images.end(), image) == out.images.end()) {
                    out.images.push_back(image);
                }
                // Type 3 gets ".jpg"; every other image type gets ".png".
                const char* extension = image->GetImageType() == 3 ? ".jpg" : ".png";
                if (!imageNames.Give(out.imageNames, number, image->GetFileName(), extension)) {
                    throw KelUserException();
                }
                name = out.imageNames[number];
            } else {
                const KelBitmapData* bitmap = track ? track->FindBitmap(number) : nullptr;
                if (!bitmap) {
                    return std::nullopt;
                }
                if (std::find(out.bitmaps.begin(), out.bitmaps.end(), bitmap) == out.bitmaps.end()) {
                    out.bitmaps.push_back(bitmap);
                }
                // Bitmaps have their own set of taken names. They cannot clash with images in the
                // shared folder, since the extensions differ.
                if (!bitmapNames.Give(out.bitmapNames, number, bitmap->GetFileName(), ".bmp")) {
                    throw KelUserException();
                }
                name = out.bitmapNames[number];
            }
            // The file name becomes one more quoted field at the end of the line, linking the
            // event to its file in the side folder.
            line += ",\"" + name + "\"";
        }
        lines.push_back(std::move(line));
    }
    std::size_t total = 0;
    for (const auto& lines : sections) {
        total += lines.size();
    }
    if (total == 0) {
        return out; // nothing to write: the caller tells by the empty text
    }
    // The header holds the version, the number of blocks, the total of event lines and then one
    // count per section, zeros included. With one block and two and one lines in the first two
    // sections, it continues after the version with "1","3","2","1","0" and so on.
    std::string text = "\"" + std::to_string(GetProgramVersion()) + "\",\"" + std::to_string(blocks.size()) +
                       "\",\"" + std::to_string(total) + "\"";
    for (const auto& lines : sections) {
        text += ",\"" + std::to_string(lines.size()) + "\"";
    }
    text += "\r\n";
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        std::string line;
        blocks[i]->GetCsvLine(line, static_cast<int>(i));
        text += line + "\r\n";
    }
    for (const auto& lines : sections) {
        for (const std::string& line : lines) {
            text += line + "\r\n";
        }
    }
    out.text = std::move(text);
    return out;
}

// Builds everything in memory, then asks for the path, and only then touches the disk. Returns
// true only when the side folder, its files and the CSV were all written; cancelling gives false
// without a message.
bool KelGraphicsEventOperator::ExportEventCsv(KelWindowRef parent, const std::vector<KelEvent*>& events)
{
    bool userFont = false;
    std::optional<KelEventCsvExport> csv;
    try {
        csv = BuildEventCsv(events, userFont);
    } catch (const KelUserException&) {
        // A text that already holds pictogram notation, or an object name too long for a file.
        KelMessageBoxId(kCannotExportMessage, KelMsgIcon::Error);
        return false;
    }
    if (!csv) {
        return false;
    }
    m_track.AddBusy();
    // The destructor pairs the AddBusy above with ReleaseBusy on every way out from here,
    // including the early returns and exceptions.
    struct Release {
        KelTrack& track;
        ~Release() { track.ReleaseBusy(); }
    } release{m_track};
    // No line was produced. The message appears only if texts were dropped; a selection with
    // nothing to export ends silently.
    if (csv->text.empty()) {
        if (userFont) {
            KelMessageBoxId(kCannotExportMessage, KelMsgIcon::Error);
        }
        return false;
    }
    // Some events remain, so the user is warned about the dropped texts and the export continues
    // without them.
    if (userFont) {
        KelMessageBoxId(kUserFontMessage, KelMsgIcon::Warning);
    }
    KelGraphicsEditSink* sink = KelRegistryOf(m_track.GetDataRoot()).GetGraphicsEditSink();
    std::string path;
    // Yes accepts the path, No opens the file choice again, and any other answer cancels.
    for (;;) {
        if (!sink || !sink->ChooseCsvFileToSave(parent, path)) {
            return false;
        }
        std::error_code ec;
        // Both places are checked because the export replaces the CSV and also clears image files
        // from the side folder.
        if (!std::filesystem::exists(path, ec) && !std::filesystem::exists(KelEventCsvSideFolder(path), ec)) {
            break;
        }
        const int answer = KelMessageBoxId(kReplaceMessage, KelMsgIcon::Question, KelMsgButtons::YesNoCancel);
        if (answer == kKelAnswerYes) {
            break;
        }
        if (answer != kKelAnswerNo) {
            return false;
        }
    }
    const std::string folder = KelEventCsvSideFolder(path);
    // The order matters: the folder must exist before the files go in, and the CSV comes last, so
    // it is not written unless the files it names were.
    if (!PrepareExportFolder(folder) || !SaveExportedImages(folder, csv->images, csv->imageNames) ||
        !SaveExportedBitmaps(folder, csv->bitmaps, csv->bitmapNames)) {
        KelMessageBoxId(kCannotExportMessage, KelMsgIcon::Error);
        return false;
    }
    if (!KelFileIo::WriteFileAtomically(path, csv->text)) {
        KelMessageBoxId(kKelMemoryMessage, KelMsgIcon::Error);
        return false;
    }
    return true;
}
