#pragma once
// The emulator window's view: play keys and transport commands go to the main window as its private
// messages; magnification and the emulator settings (refresh rate, sampling frequency, play mode) act
// here through the controller. KelEmulatorViewTQ5 paints the terminal's display and the player's screen
// into it, and is the screen's owner: a frame drawn on the library's thread reaches the GUI thread with
// CallAfter.

#include "app/controls/KelPlayKeyHandler.h"
#include "terminal/emulator/KelDibSurface.h"
#include "terminal/emulator/ui/KelTerminalFrame.h"

#include <atomic>

class KelEmulatorController;
struct KelTransportState;

class KelEmulatorView : public KelTerminalView, public KelPlayKeyHandler, public KelDibSurfaceOwner {
public:
    KelEmulatorView(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~KelEmulatorView() override;

    // Binds the view to the controller and gives the player the screen of the effective display area.
    void AttachController(KelEmulatorController* controller);
    KelEmulatorController* GetController() const { return m_controller; }
    // Detaches the player's screen and forgets the controller.
    void DetachController() { Detach(); }
    std::int32_t GetSecondValue() const { return m_secondValue; }
    void SetSecondValue(std::int32_t value) { m_secondValue = value; }

    int SetZoom(int zoom) override;
    void OnInitialUpdate() override;
    // Whether a command of the view's menu is enabled now (transport, settings); checked items in `check`.
    bool IsCommandEnabled(int commandId, bool* check = nullptr) const;
    // The effective display area in client coordinates at the magnification.
    wxRect ScreenRect() const;

    void PresentFrame(const KelDibSurface& surface, int sourceWidth, int sourceHeight,
                      const KelDisplayConfig::Rect& destination) override;
    void InvalidateAll() override;

    // The transport message a command posts, 0 for none.
    static int TransportMessageOf(int commandId);

protected:
    void Detach();
    KelTransportState TransportState() const;

    KelEmulatorController* m_controller = nullptr;
    std::int32_t m_secondValue = 100;
    // A frame of the library waits for the GUI thread.
    std::atomic<bool> m_framePending{false};

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
};

class KelEmulatorViewTQ5 : public KelEmulatorView {
public:
    KelEmulatorViewTQ5(wxWindow* parent, wxWindowID id = wxID_ANY);
    void OnInitialUpdate() override;
    // The background and the screen, as a paint shows them.
    void Draw(wxDC& dc, bool askLibrary);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
};

// Copies the canvas (0, 0, sourceWidth, sourceHeight) stretched onto `destination` of the DC, each
// canvas pixel a whole block of pixels.
void KelBlitScreenCanvas(wxDC& dc, const KelDibSurface& surface, int sourceWidth, int sourceHeight,
                         const wxRect& destination);
