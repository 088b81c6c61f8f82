/*
 * Holds the decisions around a check that need no dialog: which terminal a document suits, which
 * check belongs to it, how the build options are filled and what an output path looks like.
 * KelRunDocumentCheck ties the first part together by taking the index from
 * KelGenerateTerminalIndex, running the matching check and then applying the playback board
 * condition. The terminal index 0, 1 or 2 is the common key and stands for target 3, 5 or 7. The
 * path functions share SplitPath and work on the text, except that the validity test may ask the
 * file system about a folder.
 */
#include "content/generate/KelGenerateRules.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "core/accessor/KelDataAccessor.h"
#include "graphics/KelGraphicsTrack.h"
#include "resources/strings/KelStrings.h"

#include <sys/stat.h>

#include <string_view>

namespace {

constexpr std::uint32_t kMsgNoBoard = 25068;
constexpr std::uint8_t kCodeTypeUtf8 = 35;
constexpr std::uint8_t kCodeTypeShiftJis = 128;

// Joining folder, name and extension in this order gives the path back unchanged.
struct PathParts {
    std::string folder; // with its closing separator
    std::string name;   // without the extension
    std::string extension;
};

// Only the last dot of the file part counts: "/a/b.c.mmf" splits into "/a/", "b.c" and ".mmf", and
// a dot in a folder name is left alone.
PathParts SplitPath(const std::string& path)
{
    PathParts parts;
    const std::size_t slash = path.rfind('/');
    parts.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    parts.name = dot == std::string::npos ? file : file.substr(0, dot);
    parts.extension = dot == std::string::npos ? std::string() : file.substr(dot);
    return parts;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// With score or AAC data the highest score format decides: 7 gives 2, 6 gives 1, anything else 0.
// Without such data a score track of a lower format gives 0, and only then does the document's own
// flag choose between 2 and 0.
int KelGenerateTerminalIndex(const KelDataRoot& root)
{
    const KelDataAccessor accessor(const_cast<KelDataRoot&>(root));
    if (accessor.HasScoreOrAacData()) {
        return accessor.HasScoreTrackFormat7() ? 2 : accessor.HasScoreTrackFormat6() ? 1 : 0;
    }
    if (accessor.HasScoreTrack() && !accessor.HasScoreTrackFormat7()) {
        return 0;
    }
    return root.GetTq7Flag() != 0 ? 2 : 0;
}

// Differs from KelGenerateTerminalIndex for documents without score or AAC data: they are level 0
// here, whatever the flag says.
int KelGenerateDocumentLevel(const KelDataRoot& root)
{
    const KelDataAccessor accessor(const_cast<KelDataRoot&>(root));
    if (!accessor.HasScoreOrAacData()) {
        return 0;
    }
    return accessor.HasScoreTrackFormat7() ? 2 : accessor.HasScoreTrackFormat6() ? 1 : 0;
}

// Every index other than 0 and 1 maps to 7, whereas KelRunGenerateCheck refuses an index outside 0
// to 2.
int KelGenerateTargetOf(int terminalIndex)
{
    return terminalIndex == 0 ? 3 : terminalIndex == 1 ? 5 : 7;
}

bool KelRunGenerateCheck(KelGenerateChecker& checker, int index, std::string& text)
{
    switch (index) {
    case 0:
        return checker.CheckTq3(text);
    case 1:
        return checker.CheckTq5(text);
    case 2:
        return checker.CheckTq7(text);
    default:
        text.clear();
        return false;
    }
}

bool KelIsPlaybackBoard(int deviceType)
{
    return deviceType == 23 || deviceType == 35;
}

std::string KelBoardMissingReport()
{
    return KelGenerateReportLines(KelGenerateErrorBlock(KelLoadString(kMsgNoBoard)));
}

bool KelRunDocumentCheck(KelGenerateChecks& checks, int deviceType, std::string& report)
{
    KelDataRoot* root = checks.GetDataRoot();
    if (root == nullptr) {
        report.clear();
        return false;
    }
    // The check runs even when the board turns out to be missing. Its report is then replaced, but
    // a graphics-off byte it has set stays set.
    const bool passed = KelRunGenerateCheck(checks, KelGenerateTerminalIndex(*root), report);
    if (checks.GetSetting().playMode == 1 && !KelIsPlaybackBoard(deviceType)) {
        report = KelBoardMissingReport();
        return false;
    }
    return passed;
}

void KelFillGenerateOptions(QuorBuildOptions& options, KelDataRoot& root, int terminalIndex,
                            std::uint8_t graphicsOff, bool pellinor, int characterCodeIndex)
{
    // Starting from fresh options keeps results of an earlier build, such as its error text, out
    // of the next one.
    options = QuorBuildOptions{};
    options.root = &root;
    options.target = KelGenerateTargetOf(terminalIndex);
    options.displaySizeFlag = 1;
    options.trackFilter = 0;
    options.graphicsOff = graphicsOff;
    if (pellinor) {
        const bool utf8 = characterCodeIndex == 1;
        options.overrideFlag = 1;
        options.overrideClass = utf8 ? 32 : 1;
        options.overrideCodeType = utf8 ? kCodeTypeUtf8 : kCodeTypeShiftJis;
    }
}

// The contents info is read, changed in one field and written back, so its other values survive.
// It takes the code type as given, while graphics tracks get one of two values: 35 stays 35, and
// any other code becomes 128.
void KelApplyGenerateCodeType(KelDataRoot& root, std::uint8_t codeType)
{
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    info.codeType = codeType;
    KelSetContentsInfo(root, info);
    const std::int32_t trackCode = info.codeType == kCodeTypeUtf8 ? kCodeTypeUtf8 : kCodeTypeShiftJis;
    for (KelTrack* track : root.GetTracks()) {
        if (track->GetTypeCode() != kKelTrackTypeGraphics) {
            continue;
        }
        if (auto* graphics = dynamic_cast<KelGraphicsTrack*>(track)) {
            KelGraphicsTrackInfo trackInfo = graphics->GetTrackInfo();
            trackInfo.characterCode = trackCode;
            graphics->SetTrackInfo(trackInfo);
        }
    }
}

// "/a/song.xyz" gives "song.mmf". The title steps in only when the path yields no name, as an
// empty path does.
std::string KelDefaultQuorFileName(const std::string& documentPath, const std::string& title)
{
    std::string name = SplitPath(documentPath).name;
    if (name.empty()) {
        name = title;
    }
    return name + ".mmf";
}

// An empty folder must not add a slash, which would turn a relative name into one at the root.
std::string KelJoinQuorPath(const std::string& folder, const std::string& name)
{
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool KelIsValidQuorOutputPath(const std::string& path)
{
    const PathParts parts = SplitPath(path);
    const std::string& folder = parts.folder;
    // The folder keeps its closing slash, so a slash just before it means a doubled one, as in
    // "/a//x.mmf". Such a path passes only if the folder really exists; other folders are not
    // looked up here.
    if (folder.size() >= 2 && folder[folder.size() - 2] == '/' && !IsFolder(folder)) {
        return false;
    }
    const std::string file = parts.name + parts.extension;
    if (file.empty() || file.find_first_not_of(' ') == std::string::npos) {
        return false;
    }
    // Bytes of a multi-byte character are all above 0x7F, so none of them matches.
    static constexpr std::string_view kRefused = "\t\"*/:<>?\\|";
    return file.find_first_of(kRefused) == std::string::npos;
}

std::string KelWithQuorExtension(const std::string& path)
{
    const std::string extension = SplitPath(path).extension;
    // The comparison is exact, including case: "a.MMF" becomes "a.MMF.mmf" and "a.txt" becomes
    // "a.txt.mmf".
    if (extension == ".mmf" || extension == ".m3f" || extension == ".mqf") {
        return path;
    }
    return path + ".mmf";
}

std::string KelQuorFolderOf(const std::string& path)
{
    std::string folder = SplitPath(path).folder;
    // The root keeps its slash: "/x.mmf" gives "/", "/a/x.mmf" gives "/a", and a bare file name
    // gives an empty folder. KelJoinQuorPath accepts all three forms.
    if (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}
