// The File menu: documents, the recent files, the imports, the export, Generate and Exit.
#include "app/commands/KelCommandContext.h"
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelCommandTable.h"
#include "app/commands/KelFrameCommand.h"

namespace {

// Documents are not created, opened or saved, nor the program left, while the player runs or holds
// content: a command of the document that does one operation of the context.
class WhileStopped final : public KelCommand {
public:
    using Work = void (KelCommandContext::*)();
    WhileStopped(const KelCommandInfo& info, Work work) : KelCommand(info), m_work(work) {}
    bool IsEnabled(const KelCommandContext& c) const override { return c.GetPlayState() == 0; }
    void Run(KelCommandContext& c, int) const override { (c.*m_work)(); }

private:
    Work m_work;
};

// The list the document manager fills; its menu text is the caption of the submenu.
struct FileRecent final : KelCommand {
    FileRecent()
        : KelCommand(
              KelMenuCommand(kCmdRecentFileFirst, "file/recent", KelItemKind::Normal, kCmdRecentFileLast))
    {
    }
    bool IsEnabled(const KelCommandContext& c) const override { return c.GetPlayState() == 0; }
    void Run(KelCommandContext& c, int id) const override
    {
        c.OpenRecentFile(static_cast<std::size_t>(id - kCmdRecentFileFirst));
    }
};

const KelCommandInfo kBuilt[] = {
    KelMenuCommand(kCmdExportText, "file/export/text"),
    KelMenuCommand(kCmdImportAac, "file/import/aac"),
    KelMenuCommand(kCmdImportText, "file/import/text"),
    // Grey until the contents sheet's pages are registered.
    KelMenuCommand(kCmdContentsInformation, "file/contents_information"),
};

// Generate, the QUOR and QF imports and the file information window come with
// their folders, which register them.
const KelCommandInfo kOpeners[] = {
    KelMenuCommand(kCmdImportQuor, "file/import/quor"),
    KelMenuCommand(kCmdImportQf, "file/import/qf"),
    KelMenuCommand(kCmdGenerateQuor, "file/generate/quor"),
    KelMenuCommand(kCmdFileInformation, "file/information"),
};

} // namespace

void KelRegisterFileCommands(KelCommandTable& table)
{
    const auto add = [&table](const KelCommandInfo& info, WhileStopped::Work work) {
        table.Add(std::make_unique<WhileStopped>(info, work));
    };
    add(KelMenuCommand(kCmdFileNew, "file/new"), &KelCommandContext::NewDocument);
    add(KelMenuCommand(kCmdFileOpen, "file/open"), &KelCommandContext::OpenDocument);
    add(KelMenuCommand(kCmdFileSave, "file/save"), &KelCommandContext::SaveDocument);
    add(KelMenuCommand(kCmdFileSaveAs, "file/save_as"), &KelCommandContext::SaveDocumentAs);
    add(KelMenuCommand(kCmdFileSaveForTq2, "file/save_for_tq2"), &KelCommandContext::SaveDocumentForTq2);
    table.Add<FileRecent>();
    add(KelMenuCommand(kCmdAppExit, "app/exit"), &KelCommandContext::ExitProgram);
    KelAddRuleCommands(table, kBuilt);
    KelAddOpenerCommands(table, kOpeners);
}
