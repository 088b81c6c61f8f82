/*
 * Builds the emulator windows and runs their life from creation to closing. The factory makes a
 * frame and view from a terminal entry, gives them placement, configuration and zoom, and returns
 * the frame's link, through which the controller shows, measures and closes the window. A close
 * from the caption runs the other way: the frame hands its state to the controller, asks the
 * player whether it is idle, and then hides or goes. Once the frame's controller pointer is null,
 * the frame no longer calls the controller.
 */
#include "terminal/emulator/ui/KelEmulatorFrame.h"

#include "app/bars/KelBarArt.h"
#include "app/commands/KelCommandIds.h"
#include "app/mainframe/KelWindowPlacement.h"
#include "terminal/emulator/KelEmulatorController.h"
#include "terminal/emulator/ui/KelEmulatorView.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

wxDEFINE_EVENT(wxEVT_KEL_EMULATOR_WINDOW_CLOSED, wxCommandEvent);

namespace {

// wxSTAY_ON_TOP keeps the emulator visible while the user works in the main window.
constexpr long kFrameStyle = wxDEFAULT_FRAME_STYLE | wxSTAY_ON_TOP;

} // namespace

// ---------------------------------------------------------------------------------------------------

bool KelEmulatorFrameLink::IsShown() const
{
    return m_frame.IsShown();
}

void KelEmulatorFrameLink::ShowWindow(bool show)
{
    m_frame.Show(show);
}

void KelEmulatorFrameLink::DestroyWindow()
{
    // Must come before Destroy: with the pointer null, the destructor, which wx runs later at idle
    // time, does not report a window the controller has already forgotten.
    m_frame.ReleaseController();
    m_frame.Destroy();
}

void KelEmulatorFrameLink::PostClose()
{
    // The queued close runs from the event loop, after the caller has returned, so OnClose does
    // not call into the controller from inside the controller's own call. Close() is not forced,
    // so OnClose may still veto it and only hide the window.
    m_frame.CallAfter([frame = &m_frame] { frame->Close(); });
}

bool KelEmulatorFrameLink::IsMinimized() const
{
    return m_frame.IsIconized();
}

void KelEmulatorFrameLink::RestoreWindow()
{
    m_frame.Iconize(false);
}

KelPlacementBytes KelEmulatorFrameLink::GetPlacement() const
{
    return m_frame.PlacementBytes();
}

std::int32_t KelEmulatorFrameLink::GetSecondValue() const
{
    const KelEmulatorView* view = m_frame.GetEmulatorView();
    // Without a view the answer is 100, the same value a new KelTerminalEntry starts with.
    return view != nullptr ? view->GetSecondValue() : 100;
}

KelDibSurfaceOwner* KelEmulatorFrameLink::GetScreenOwner() const
{
    return m_frame.GetEmulatorView();
}

// ---------------------------------------------------------------------------------------------------

KelEmulatorFrame::KelEmulatorFrame(wxWindow* parent, KelEmulatorController* controller)
    : KelTerminalFrame(parent, wxID_ANY, kFrameStyle), m_controller(controller)
{
}

// Reports only a frame that still has its controller, such as one destroyed without OnClose or
// DestroyWindow, so the controller must outlive it. The link is still valid here because members
// are destroyed after this body, but the derived class's part is already gone.
KelEmulatorFrame::~KelEmulatorFrame()
{
    if (m_controller != nullptr) {
        m_controller->OnWindowDestroyed(&m_link);
    }
}

void KelEmulatorFrame::ReleaseController()
{
    if (KelEmulatorView* view = GetEmulatorView()) {
        view->DetachController();
    }
    m_controller = nullptr;
}

KelEmulatorView* KelEmulatorFrame::GetEmulatorView() const
{
    // Null both without an active view and when the active view is of another class, so callers
    // test the result.
    return dynamic_cast<KelEmulatorView*>(GetActiveView());
}

KelPlacementBytes KelEmulatorFrame::PlacementBytes() const
{
    KelWindowPlacement p;
    p.showCmd = IsMaximized() ? KelWindowPlacement::kShowMaximized : KelWindowPlacement::kShowNormal;
    const wxRect r = GetRect();
    p.left = r.x;
    p.top = r.y;
    // Right and bottom lie one past the last pixel: x 100 and width 640 give 740, and
    // ApplyPlacement gets 640 back as 740 - 100.
    p.right = r.x + r.width;
    p.bottom = r.y + r.height;
    return p.ToBytes();
}

void KelEmulatorFrame::ApplyPlacement(const KelPlacementBytes& placement, bool show)
{
    KelWindowPlacement p;
    // A record that FromBytes refuses leaves the frame's size and position as they were.
    if (!p.FromBytes(placement.data(), placement.size())) {
        return;
    }
    SetSize(p.left, p.top, p.right - p.left, p.bottom - p.top);
    if (show && p.showCmd == KelWindowPlacement::kShowMaximized) {
        Maximize();
    }
}

wxMenuBar* KelEmulatorFrame::MakeMenuBar()
{
    auto* bar = new wxMenuBar;
    auto* view = new wxMenu;
    auto* size = new wxMenu;
    for (int i = 1; i <= 4; ++i) {
        size->AppendCheckItem(KelPageView::kZoomFirstCommand + i - 1, wxString::Format("x %d", i));
    }
    view->AppendSubMenu(size, "Display &Size");
    bar->Append(view, "&View");

    auto* setup = new wxMenu;
    auto* refresh = new wxMenu;
    // The first element names std::pair so that the list's type can be deduced; the others convert
    // to it. The ids must agree with KelPlayer's menu constants, such as 40413 for its default
    // refresh.
    for (const auto& [id, text] :
         {std::pair{40411, "50 msec"}, {40413, "100 msec"}, {40414, "250 msec"}, {40415, "500 msec"}}) {
        refresh->AppendCheckItem(id, text);
    }
    setup->AppendSubMenu(refresh, "&Refresh Rate");
    auto* rate = new wxMenu;
    for (const auto& [id, text] :
         {std::pair{40417, "32.00 kHz"}, {40418, "44.10 kHz"}, {40419, "48.00 kHz"}}) {
        rate->AppendCheckItem(id, text);
    }
    setup->AppendSubMenu(rate, "&Sampling Frequency");
    auto* mode = new wxMenu;
    mode->AppendCheckItem(40421, "One Shot");
    mode->AppendCheckItem(40424, "Repeat");
    setup->AppendSubMenu(mode, "Play &Mode");
    bar->Append(setup, "&Setup");

    // The keys are the view's own play keys; the texts only name them.
    auto* emulator = new wxMenu;
    emulator->Append(kCmdPlay, "&Play\tENTER");
    emulator->Append(kCmdPause, "Pa&use\t2");
    emulator->Append(kCmdStop, "&Stop\t0");
    emulator->Append(kCmdForward, "&Forward\t+");
    emulator->Append(kCmdRewind, "&Rewind\t4");
    emulator->Append(kCmdForward100, "F&orward(100ms)\t6");
    emulator->Append(kCmdRewind100, "Re&wind (100ms)\t5");
    bar->Append(emulator, "E&mulator");
    return bar;
}

// ---------------------------------------------------------------------------------------------------

KelEmulatorFrameTQ3::KelEmulatorFrameTQ3(wxWindow* parent, KelEmulatorController* controller)
    : KelEmulatorFrame(parent, controller)
{
    UpdateCaption();
    Bind(wxEVT_CLOSE_WINDOW, &KelEmulatorFrameTQ3::OnClose, this);
    Bind(wxEVT_ACTIVATE, &KelEmulatorFrameTQ3::OnActivate, this);
}

wxString KelEmulatorFrameTQ3::CaptionText() const
{
    // A name that is not valid UTF-8 converts to an empty string, leaving only the prefix.
    return "Emulator - " + wxString::FromUTF8(m_config.GetName());
}

bool KelEmulatorFrameTQ3::CreateBars()
{
    SetMenuBar(MakeMenuBar());
    if (MakeZoomToolBar(0) == nullptr) {
        return false;
    }
    GetToolBar()->SetName(wxString::Format("toolbar%d", kToolBarResource));
    return CreateStatusBar(1, wxSTB_DEFAULT_STYLE, kStatusBarId) != nullptr;
}

bool KelEmulatorFrameTQ3::HandleClose()
{
    if (m_controller == nullptr) {
        return true;
    }
    const KelEmulatorView* view = GetEmulatorView();
    // Kept before the decision below, so the state is stored whether the window hides or goes.
    m_controller->KeepWindowState(&Link(), view != nullptr ? view->GetMagnification() : 1);
    const KelPlayer& player = m_controller->GetPlayer();
    // Any state but 0 hides the window: playing, paused (2) and another running copy playing (3)
    // alike.
    if (player.GetPlayState() != 0 || player.IsShowingMessage()) {
        Hide();
        return false;
    }
    return true;
}

void KelEmulatorFrameTQ3::OnClose(wxCloseEvent& event)
{
    // The frame does not know which window is the dialog, so each other shown top-level window
    // gets the note. It is queued, and so arrives after this handler has hidden or released the
    // window.
    if (m_controller != nullptr && m_controller->IsWindowDialogOpen()) {
        // The dialog refreshes its "Open" button.
        for (wxWindow* window : wxTopLevelWindows) {
            if (window != this && window->IsShown()) {
                auto* note = new wxCommandEvent(wxEVT_KEL_EMULATOR_WINDOW_CLOSED, window->GetId());
                note->SetInt(kKelMsgEmulatorWindowClosed);
                wxQueueEvent(window->GetEventHandler(), note);
            }
        }
    }
    // HandleClose stands first so that it runs for a forced close too; such a close cannot be
    // vetoed and goes on to destruction even during play.
    if (!HandleClose() && event.CanVeto()) {
        event.Veto();
        return;
    }
    // Forgotten now: the window itself goes at the next idle time.
    if (m_controller != nullptr) {
        m_controller->OnWindowDestroyed(&Link());
    }
    // Follows OnWindowDestroyed, which needs the pointer this clears; the null then keeps the
    // destructor from reporting the window twice.
    ReleaseController();
    Destroy();
}

void KelEmulatorFrameTQ3::OnActivate(wxActivateEvent& event)
{
    // A hidden window passes the activation on.
    if (event.GetActive() && !IsShown() && m_mainFrame != nullptr) {
        m_mainFrame->Raise();
    }
    event.Skip();
}

// ---------------------------------------------------------------------------------------------------

wxWindow* KelEmulatorWindowFactory::MainFrame() const
{
    return m_mainFrame != nullptr ? m_mainFrame : (wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
}

KelEmulatorWindow* KelEmulatorWindowFactory::MakeEmulatorWindow(KelEmulatorController& controller,
                                                                KelTerminalEntry& entry, bool show)
{
    wxWindow* main = MainFrame();
    auto* frame = new KelEmulatorFrameTQ5(main, &controller);
    if (!frame->CreateBars()) {
        frame->Destroy();
        return nullptr;
    }
    auto* view = new KelEmulatorViewTQ5(frame);
    frame->SetView(view);
    if (entry.HasPlacement()) {
        frame->ApplyPlacement(entry.placement, show);
    }
    frame->SetDisplayConfig(entry.config);
    view->SetDisplayConfig(entry.config, false);
    frame->Show(show);
    view->OnInitialUpdate();
    view->SetZoom(entry.zoom);
    view->SetSecondValue(entry.secondValue);
    frame->Layout();
    view->SetDisplayConfig(entry.config, true);
    frame->SetMainFrame(main);
    if (main != nullptr) {
        view->AttachController(&controller);
    }

    // Kept on the work area of its display.
    const int displayIndex = wxDisplay::GetFromWindow(frame);
    // A window that lies on no display is measured against display 0.
    const wxRect work =
        wxDisplay(displayIndex == wxNOT_FOUND ? 0u : static_cast<unsigned>(displayIndex)).GetClientArea();
    wxRect r = frame->GetRect();
    // With a work area 0 to 1919, a frame at x 1600 and 640 wide ends at 2239 and moves left by
    // 320 to 1280. The left edge is tested afterwards, so a frame wider than the area keeps its
    // left side visible. Top and bottom work the same way.
    if (r.GetRight() > work.GetRight()) {
        r.x -= r.GetRight() - work.GetRight();
    }
    if (r.x < work.x) {
        r.x = work.x;
    }
    if (r.GetBottom() > work.GetBottom()) {
        r.y -= r.GetBottom() - work.GetBottom();
    }
    if (r.y < work.y) {
        r.y = work.y;
    }
    frame->Move(r.GetPosition());
    if (show) {
        frame->Raise();
    } else {
        frame->Hide();
    }
    m_last = frame;
    // The link is a member of the frame, so this pointer is valid only as long as the frame lives.
    return &frame->Link();
}

void KelEmulatorWindowFactory::SendStop()
{
    if (wxWindow* main = MainFrame()) {
        wxCommandEvent stop(wxEVT_MENU, kCmdStop);
        stop.SetEventObject(main);
        // ProcessEvent runs the handler at once, so the command has been handled when SendStop
        // returns.
        main->GetEventHandler()->ProcessEvent(stop);
    }
}
