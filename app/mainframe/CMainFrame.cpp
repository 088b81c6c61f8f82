#include "app/mainframe/CMainFrame.h"

#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

CMainFrame::CMainFrame(wxDocManager* manager, const wxString& title)
    : wxDocParentFrameAny<KelFrameWnd>(manager, nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(900, 640))
{
    auto* file = new wxMenu;
    file->Append(kCmdFileNew, "&New\tCtrl+N");
    file->Append(kCmdFileOpen, "&Open...\tCtrl+O");
    file->Append(kCmdFileSave, "&Save\tCtrl+S");
    file->Append(kCmdFileSaveAs, "Save &As...");
    file->Append(kCmdFileSaveForTq2, "Save for VOSK-TQ&2-QUOR...");
    file->AppendSeparator();
    m_recentMenu = new wxMenu;
    file->AppendSubMenu(m_recentMenu, "Recent &Files");
    file->AppendSeparator();
    file->Append(kCmdAppExit, "E&xit");
    auto* help = new wxMenu;
    help->Append(kCmdAppAbout, "&About VOSK...");
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
    if (wxFileHistory* history = manager->GetFileHistory()) {
        history->UseMenu(m_recentMenu);
        history->AddFilesToMenu(m_recentMenu);
    }
    // The panes come with the main frame's layout; until then one empty client area.
    auto* client = new wxPanel(this);
    client->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
    CreateStatusBar();
    DragAcceptFiles(false);
}

void CMainFrame::AllowDroppedFiles(bool on)
{
    m_dropAllowed = on;
    DragAcceptFiles(on);
}
