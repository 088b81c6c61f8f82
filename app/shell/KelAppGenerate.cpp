/*
 * Runs the Generate command and the File Information window over the document that is current in
 * the document manager. Generating copies the document's root, path and title into a context
 * together with the application's edition, play mode and developer flag, then refreshes the
 * information window. That window is tracked by one weak reference shared by the show, refresh and
 * opener functions.
 */
#include "app/shell/KelAppGenerate.h"

#include "app/document/KelDocument.h"
#include "app/mainframe/CMainFrame.h"
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelWindowOpeners.h"
#include "app/shell/KelApp.h"
#include "content/generate/ui/KelFileInfoDlg.h"
#include "content/generate/ui/KelGenerateCommand.h"

#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/weakref.h>

namespace {

// Goes null by itself when the window is destroyed, so a later refresh does nothing and a later
// show starts from no window.
wxWeakRef<KelFileInfoDlg> g_fileInfo;

// Null when there is no manager, no current document, or the current document is of another class;
// callers must check.
KelDocument* CurrentDocument()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    return manager != nullptr ? wxDynamicCast(manager->GetCurrentDocument(), KelDocument) : nullptr;
}

std::string TitleOf(const KelDocument& document)
{
    return document.GetUserReadableName().utf8_string();
}

} // namespace

void KelAppGenerateQuorFile(KelApp& app)
{
    KelDocument* document = CurrentDocument();
    if (document == nullptr) {
        return;
    }
    KelGenerateCommandContext context;
    context.root = &document->GetDataRoot();
    context.documentPath = document->GetFilename().utf8_string();
    context.documentTitle = TitleOf(*document);
    context.environment.settings = &app;
    context.environment.setting = {app.m_editionCode, app.m_playMode, app.m_developerMode != 0};
    // Read through the callback when asked, whereas the edition, play mode and developer flag
    // above are copied now.
    context.environment.queryDeviceType = [&app] { return app.m_boardType; };
    KelRunGenerateCommand(app.GetMainFrame(), context);
    KelAppRefreshFileInfo();
}

void KelAppShowFileInfo(KelApp& app)
{
    // The pointer goes through a local and is stored back in the weak reference after the call, so
    // a window made there is found by the next command.
    KelFileInfoDlg* window = g_fileInfo.get();
    const std::int32_t playMode = app.m_playMode;
    // The play mode is fixed when the command runs, but the document is looked up on each call, so
    // the window follows the current document. With none open, the source carries just the play
    // mode.
    KelShowFileInfoDlg(window, app.GetMainFrame(), &app, [playMode] {
        KelFileInfoSource source;
        if (KelDocument* document = CurrentDocument()) {
            source.root = &document->GetDataRoot();
            source.path = document->GetFilename().utf8_string();
            source.title = TitleOf(*document);
        }
        source.playMode = playMode;
        return source;
    });
    g_fileInfo = window;
}

void KelAppRefreshFileInfo()
{
    if (KelFileInfoDlg* window = g_fileInfo.get()) {
        window->RefreshInfo();
    }
}

void KelRegisterGenerateOpeners(KelApp& app)
{
    // The Generate dialog is modal: the frame keeps nothing. The File Information window stays the
    // frame's while it exists, so the next command shows it again.
    KelWindowOpeners::Register(kCmdGenerateQuor, [&app](const KelWindowOpenContext&) -> wxWindow* {
        KelAppGenerateQuorFile(app);
        return nullptr;
    });
    KelWindowOpeners::Register(kCmdFileInformation, [&app](const KelWindowOpenContext&) -> wxWindow* {
        KelAppShowFileInfo(app);
        return g_fileInfo.get();
    });
}
