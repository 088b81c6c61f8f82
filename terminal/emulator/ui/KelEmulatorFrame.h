#pragma once
// The emulator window: a terminal frame with menu 411, the magnification tool bar 241 and a one-pane
// status bar, captioned "Emulator - " and the terminal's name. Closing it while the player plays (or
// shows a message box) only hides it; closing it while the Emulator Window dialog is open tells the
// dialog (kKelMsgEmulatorWindowClosed). Its destruction tells the controller, which keeps its placement.

#include "app/controls/KelControlEvents.h"
#include "terminal/emulator/KelTerminalEntry.h"
#include "terminal/emulator/ui/KelTerminalFrame.h"

class KelEmulatorController;
class KelEmulatorView;
class KelEmulatorFrame;
class wxMenuBar;

// WM_USER + 14: an emulator window was closed from its caption while the Emulator Window dialog is open.
inline constexpr int kKelMsgEmulatorWindowClosed = kKelWmUser + 14;
wxDECLARE_EVENT(wxEVT_KEL_EMULATOR_WINDOW_CLOSED, wxCommandEvent);

// The frame as the controller sees it.
class KelEmulatorFrameLink final : public KelEmulatorWindow {
public:
    explicit KelEmulatorFrameLink(KelEmulatorFrame& frame) : m_frame(frame) {}
    bool IsShown() const override;
    void ShowWindow(bool show) override;
    void DestroyWindow() override;
    void PostClose() override;
    bool IsMinimized() const override;
    void RestoreWindow() override;
    KelPlacementBytes GetPlacement() const override;
    std::int32_t GetSecondValue() const override;
    KelDibSurfaceOwner* GetScreenOwner() const override;

private:
    KelEmulatorFrame& m_frame;
};

class KelEmulatorFrame : public KelTerminalFrame {
public:
    KelEmulatorFrame(wxWindow* parent, KelEmulatorController* controller);
    ~KelEmulatorFrame() override;

    KelEmulatorWindow& Link() { return m_link; }
    KelEmulatorController* GetController() const { return m_controller; }
    void SetMainFrame(wxWindow* frame) { m_mainFrame = frame; }
    wxWindow* GetMainFrame() const { return m_mainFrame; }
    KelEmulatorView* GetEmulatorView() const;
    // The frame and its view let go of the controller (the player's screen is detached).
    void ReleaseController();

    // The window's placement record; a minimised window counts as shown normally.
    KelPlacementBytes PlacementBytes() const;
    void ApplyPlacement(const KelPlacementBytes& placement, bool show);
    // The menu of the emulator window (411).
    static wxMenuBar* MakeMenuBar();

protected:
    KelEmulatorController* m_controller;
    wxWindow* m_mainFrame = nullptr;

private:
    KelEmulatorFrameLink m_link{*this};
};

class KelEmulatorFrameTQ3 : public KelEmulatorFrame {
public:
    static constexpr int kToolBarResource = 241;

    KelEmulatorFrameTQ3(wxWindow* parent, KelEmulatorController* controller);

    bool CreateBars() override;
    wxString CaptionText() const override;
    // The close box's work: keeps placement and magnification, then hides while playing, else closes.
    // True when the window is to go.
    bool HandleClose();

private:
    void OnClose(wxCloseEvent& event);
    void OnActivate(wxActivateEvent& event);
};

class KelEmulatorFrameTQ5 : public KelEmulatorFrameTQ3 {
public:
    using KelEmulatorFrameTQ3::KelEmulatorFrameTQ3;
};

// Makes the emulator windows of the controller's entries over the main window.
class KelEmulatorWindowFactory final : public KelEmulatorWindowMaker {
public:
    // The main window; null means the application's top window at the time of asking.
    explicit KelEmulatorWindowFactory(wxWindow* mainFrame = nullptr) : m_mainFrame(mainFrame) {}
    KelEmulatorWindow* MakeEmulatorWindow(KelEmulatorController& controller, KelTerminalEntry& entry,
                                          bool show) override;
    void SendStop() override;
    // The last frame made, for tests.
    KelEmulatorFrameTQ5* LastFrame() const { return m_last; }

private:
    wxWindow* MainFrame() const;

    wxWindow* m_mainFrame;
    KelEmulatorFrameTQ5* m_last = nullptr;
};
