#include "editors/page/KelPageFrame.h"

#include "app/bars/KelBarArt.h"
#include "editors/page/KelPageView.h"

#include <wx/statusbr.h>
#include <wx/utils.h>
#include <wx/toolbar.h>

namespace {

constexpr int kRsTagLineCommand = 40346;

} // namespace

KelPageFrame::KelPageFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : KelFrameWnd(parent, id, title, pos, size, style)
{
    // Commands go to the view before the frame, as a frame hands them to its active view.
    Bind(wxEVT_MENU, &KelPageFrame::RouteToView, this);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        if (m_view == nullptr || !m_view->GetEventHandler()->ProcessEventLocally(e)) {
            e.Skip();
        }
    });
}

void KelPageFrame::RouteToView(wxCommandEvent& event)
{
    // Locally: a command the view leaves would otherwise come back up to this frame.
    if (m_view == nullptr || !m_view->GetEventHandler()->ProcessEventLocally(event)) {
        event.Skip();
    }
}

wxToolBar* KelPageFrame::MakeZoomToolBar(int extra)
{
    wxToolBar* bar = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL | wxTB_TOP, kToolBarId);
    if (bar == nullptr) {
        return nullptr;
    }
    for (int id = KelPageView::kZoomFirstCommand; id <= KelPageView::kZoomLastCommand; ++id) {
        const wxString label = wxString::Format("x %d", id - KelPageView::kZoomFirstCommand + 1);
        bar->AddCheckTool(id, label, KelToolArt(id), wxNullBitmap, PromptOf(id));
    }
    if (extra != 0) {
        bar->AddSeparator();
        bar->AddTool(extra, wxEmptyString, KelToolArt(extra), PromptOf(extra));
    }
    bar->Realize();
    return bar;
}

bool KelPageFrame::CreateBars()
{
    if (MakeZoomToolBar(kRsTagLineCommand) == nullptr) {
        return false;
    }
    wxStatusBar* status = CreateStatusBar(4, wxSTB_DEFAULT_STYLE, kStatusBarId);
    if (status == nullptr) {
        return false;
    }
    const int widths[] = {-1, 40, 40, 40};
    status->SetStatusWidths(4, widths);
    // Idle time is when a lock key pressed elsewhere has changed; the panes change only then.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        UpdateLockIndicators();
        event.Skip();
    });
    UpdateLockIndicators();
    return true;
}

void KelPageFrame::UpdateLockIndicators()
{
    wxStatusBar* status = GetStatusBar();
    if (status == nullptr || status->GetFieldsCount() < 4) {
        return;
    }
    static constexpr struct {
        wxKeyCode key;
        const char* text;
    } kLocks[] = {{WXK_CAPITAL, "CAP"}, {WXK_NUMLOCK, "NUM"}, {WXK_SCROLL, "SCRL"}};
    for (int i = 0; i < 3; ++i) {
        const wxString text = wxGetKeyState(kLocks[i].key) ? kLocks[i].text : "";
        if (status->GetStatusText(i + 1) != text) {
            status->SetStatusText(text, i + 1);
        }
    }
}

bool KelPageFrame::FitToClientSize(const wxSize& client)
{
    if (IsMaximized() || IsIconized()) {
        return false;
    }
    // The frame's client area already excludes its tool bar and status bar.
    SetClientSize(client);
    Raise();
    return true;
}

void KelPageFrame::UpdateToolBar()
{
    if (wxToolBar* bar = GetToolBar()) {
        bar->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
    }
}

void KelPageFrame::SetView(KelPageView* view)
{
    m_view = view;
}
