/*
 * Carries one Generate command from the dialog to the written file. It picks the dialog for the
 * edition, seeds it with the document, folder and default name, and lets ShowModal or an installed
 * runner answer it. After OK the choices are copied out, the dialog is destroyed, and the build
 * writes to the chosen path. A cancel or a failed build removes the placeholder that the output
 * test may have created.
 */
#include "content/generate/ui/KelGenerateCommand.h"

#include "app/base/KelMessageBox.h"
#include "app/settings/KelAppSettings.h"
#include "content/generate/KelGenerateRules.h"
#include "content/generate/QuorBuildEntry.h"
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelDataRoot.h"
#include "core/KelEdition.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr std::uint32_t kMsgWriteFailed = 25048;
constexpr std::uint8_t kCodeTypeUtf8 = 35;

KelGenerateDialogRunner& Runner()
{
    static KelGenerateDialogRunner runner;
    return runner;
}

// The output test's empty file goes when nothing was written over it.
void RemoveIfStillEmpty(const std::string& path)
{
    struct stat info {};
    // A file with content, or a path that is not a regular file, is left alone. An empty path
    // means the output test made nothing.
    if (!path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) {
        unlink(path.c_str());
    }
}

} // namespace

KelGenerateDialogRunner KelSetGenerateDialogRunner(KelGenerateDialogRunner runner)
{
    KelGenerateDialogRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

bool KelRunGenerateCommand(wxWindow* parent, const KelGenerateCommandContext& context)
{
    if (context.root == nullptr) {
        return false;
    }
    KelDataRoot& root = *context.root;
    const bool pellinor = context.environment.setting.edition == kKelEditionPellinor;
    std::unique_ptr<KelQuorGenerateDlg> dialog;
    // The character code accessors exist only on the derived class, so this borrowed pointer sits
    // beside the owning one. It dangles once dialog is reset.
    KelQuorGenerateDlgV5* v5 = nullptr;
    if (pellinor) {
        auto made = std::make_unique<KelQuorGenerateDlgV5>(parent, context.environment);
        // Must precede opening, because InitializeDialog sets the radios from this index: code
        // type 35 gives 1, any other gives 0.
        made->SetCharacterCodeIndex(KelContentsInfoOf(root).codeType == kCodeTypeUtf8 ? 1 : 0);
        v5 = made.get();
        dialog = std::move(made);
    } else {
        dialog = std::make_unique<KelQuorGenerateDlg>(parent, context.environment);
    }
    dialog->SetDataRoot(&root);
    if (context.environment.settings != nullptr) {
        dialog->SetFolder(context.environment.settings->GetQuorFolder());
    }
    dialog->SetDefaultFileName(KelDefaultQuorFileName(context.documentPath, context.documentTitle));

    const int answer = Runner() ? Runner()(*dialog) : dialog->ShowModal();
    const std::string created = dialog->GetCreatedFile();
    if (answer != wxID_OK) {
        RemoveIfStillEmpty(created);
        return false;
    }
    const int characterCode = v5 != nullptr ? v5->GetCharacterCodeIndex() : 0;
    if (pellinor && context.environment.settings != nullptr) {
        context.environment.settings->WriteIniInt("Quor Generated Dialog V5", "Code", characterCode);
    }
    QuorBuildOptions options;
    KelFillGenerateOptions(options, root, dialog->GetTerminalIndex(), dialog->GetGraphicsOff(), pellinor,
                           characterCode);
    if (pellinor) {
        KelApplyGenerateCodeType(root, options.overrideCodeType);
    }
    // Copied, because the reset destroys the string the getter refers to. The reset also saves the
    // window placement before the build starts.
    const std::string path = dialog->GetOutputPath();
    dialog.reset();
    if (!GenerateQuorFile(path.c_str(), options)) {
        RemoveIfStillEmpty(created);
        KelMessageBox::ShowId(kMsgWriteFailed, KelMsgIcon::Error);
        return false;
    }
    return true;
}
