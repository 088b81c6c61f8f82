#pragma once
// The main window of the program. Its bars, splitter, panes, monitor thread and commands come with the
// main frame's own work; here it is the frame with the menu bar of the application's commands.

#include "app/base/KelFrameWnd.h"

#include <wx/docview.h>

// Command ids of the application's menu items.
enum KelAppCommand : int {
    kCmdFileNew = 57600,
    kCmdFileOpen = 57601,
    kCmdFileSave = 57603,
    kCmdFileSaveAs = 57604,
    kCmdFileSaveForTq2 = 40465,
    kCmdRecentFileFirst = 57616,
    kCmdRecentFileLast = 57631,
    kCmdAppAbout = 57664,
    kCmdAppExit = 57665,
};

class CMainFrame : public wxDocParentFrameAny<KelFrameWnd> {
public:
    CMainFrame(wxDocManager* manager, const wxString& title);

    // Whether dropped files are taken (not while the splash is up).
    void AllowDroppedFiles(bool on);
    bool AllowsDroppedFiles() const { return m_dropAllowed; }

    wxMenu* GetRecentFileMenu() const { return m_recentMenu; }

private:
    wxMenu* m_recentMenu = nullptr;
    bool m_dropAllowed = false;
};
