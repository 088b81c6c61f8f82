// vosk-generate: builds a saved document into QUOR content without a display, as the Generate command
// does, so that its bytes can be checked; with --analyse it runs the content analyser over a file, with
// --check the Generate dialog's check for the document.
#include "app/settings/KelEditionInfo.h"
#include "content/analyser/QuorContentChecker.h"
#include "content/cli/VoskGenerateArgs.h"
#include "content/generate/KelGenerateRules.h"
#include "content/generate/QuorBuildEntry.h"
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelDataRoot.h"
#include "core/KelEdition.h"
#include "core/KelModelRegistry.h"
#include "core/KelPlayMode.h"
#include "core/accessor/KelDataAccessor.h"
#include "core/document/KelDocumentContent.h"
#include "core/document/KelDocumentFile.h"
#include "core/environment/KelModelGraphicsEnvironment.h"
#include "core/environment/KelToolDocumentEnvironment.h"
#include "core/font/KelFontManager.h"
#include "platform/KelProfile.h"
#include "platform/KelUserDirs.h"
#include "resources/strings/KelMessages.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Messages of the readers go to standard error; every question takes its default answer.
class StderrSink : public KelMessageSink {
public:
    int Show(const KelMessage& message) override
    {
        std::fprintf(stderr, "vosk-generate: %s\n", message.text.c_str());
        return KelDefaultAnswer(message.buttons);
    }
};

std::string ProgramDir()
{
    const char* dir = std::getenv("VOSK_PROGRAM_DIR");
    return dir != nullptr && *dir != '\0' ? dir : KelUserDirs::DataDir();
}

// The terminal the Generate dialog takes from the document, as a target: TQ-3 gives 3, ZU-5 gives 5
// (7 on the playback board, where it stands for TW-53), TQ-7 gives 7.
int DocumentTarget(KelDataRoot& root, int playMode)
{
    const KelDataAccessor accessor(root);
    int index = 0;
    if (accessor.HasScoreOrAacData()) {
        index = accessor.HasScoreTrackFormat7() ? 2 : accessor.HasScoreTrackFormat6() ? 1 : 0;
    } else if (!accessor.HasScoreTrack() || accessor.HasScoreTrackFormat7()) {
        index = root.GetTq7Flag() != 0 ? 2 : 0;
    }
    switch (index) {
    case 0:
        return 3;
    case 1:
        return playMode == kKelPlayModeBoard ? 7 : 5;
    default:
        return 7;
    }
}

// The report on standard output, its errors on standard error; 0, 1 and 2 for the results 0, 1 and -1.
int Analyse(const std::string& path, int edition)
{
    SetCheckerEdition(edition);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    const int result = QuorContentChecker(in, stdout, stderr, "current");
    if (in != nullptr) {
        std::fclose(in);
    }
    return result < 0 ? 2 : result;
}

int Fail(const std::string& why)
{
    std::fprintf(stderr, "vosk-generate: %s\n", why.c_str());
    return 1;
}

} // namespace

// The report the Generate dialog shows for the document, as it shows it (CR LF); 0 when it passed.
int Check(KelDataRoot& root, int edition, int playMode)
{
    const bool pellinor = edition == kKelEditionPellinor;
    struct DocumentChecks : KelGenerateChecks {
        using KelGenerateChecks::KelGenerateChecks;
        int GetCheckedCharacterCode() const override { return utf8 ? 1 : 0; }
        bool utf8 = false;
    } checks(pellinor ? KelGenerateDialogKind::Pellinor : KelGenerateDialogKind::Standard);
    checks.utf8 = KelContentsInfoOf(root).codeType == 35;
    checks.SetDataRoot(&root);
    checks.SetSetting({edition, playMode, false});
    std::string report;
    const bool passed = KelRunDocumentCheck(checks, root.GetEnvironment().QueryDeviceType(), report);
    std::fwrite(report.data(), 1, report.size(), stdout);
    return passed ? 0 : 1;
}

int main(int argc, char** argv)
{
    VoskGenerateArgs args;
    std::string error;
    if (!ParseVoskGenerateArgs(std::vector<std::string>(argv + 1, argv + argc), args, error)) {
        return Fail(error);
    }
    const std::string toolSetting = ProgramDir() + "/ToolSetting.ini";
    const int edition =
        args.edition.value_or(KelProfile::GetInt(toolSetting, "Setting", "ToolType", kKelEditionGeneric));
    const int playMode = args.playMode.value_or(KelProfile::GetInt(toolSetting, "Setting", "PlayMode", 0));
    const bool devClass = KelProfile::GetInt(toolSetting, "DevMode", "DevContentsClass", 0) == 1;
    if (args.analyse) {
        return Analyse(args.input, edition);
    }

    KelModelRegistry registry;
    KelRegisterDocumentContent(registry);
    registry.SetEdition(edition);
    registry.SetPlayMode(playMode);
    KelModelRegistryScope installed(registry);
    StderrSink sink;
    KelInstallMessageSink(&sink);

    // Fonts and terminals as the program has them, so texts lay out and render as they do there.
    KelModelGraphicsEnvironment graphics;
    graphics.GetFontManager()->InitPictogramLibrary();
    if (KelEditionHasPictograms(edition)) {
        graphics.GetFontManager()->InitStandardFont();
    }
    const KelEditionInfo* row = KelFindEdition(edition);
    graphics.LoadTerminals(row != nullptr ? ProgramDir() + "/" + row->code : std::string(), edition);
    graphics.Register(registry);
    KelToolDocumentEnvironment environment(graphics, playMode);

    KelDataRoot root(&environment);
    if (!KelLoadDocumentFile(root, args.input)) {
        return Fail("cannot load " + args.input);
    }
    if (args.check) {
        return Check(root, edition, playMode);
    }
    QuorBuildOptions options;
    options.root = &root;
    options.target = args.target.value_or(DocumentTarget(root, playMode));
    options.displaySizeFlag = 1;
    options.devContentsClass = devClass ? 1 : 0;
    if (edition == kKelEditionPellinor) {
        const bool utf8 = KelContentsInfoOf(root).codeType == 35;
        options.overrideFlag = 1;
        options.overrideClass = utf8 ? 32 : 1;
        options.overrideCodeType = utf8 ? 35 : 128;
    }
    if (!GenerateQuorFile(args.output.c_str(), options)) {
        if (!options.errorText.empty()) {
            return Fail(options.errorText);
        }
        return Fail(options.sequenceFlag == 0
                        ? "no graphics sequence holds an event; nothing written"
                        : "the content could not be built or written to " + args.output);
    }
    return 0;
}
