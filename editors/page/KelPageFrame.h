#pragma once
// The frame of a page view: a zoom tool bar (32782 to 32785, and 40346), a four-pane status bar, and the
// fitting of the frame to a wanted client size. The base of the block edit frame and of the terminal
// frame; commands reach the frame's view first.
//
// The tool bar stands where the re-bar's band would: GTK has no re-bar, so its height is the tool bar's.

#include "app/base/KelFrameWnd.h"

class KelPageView;
class wxToolBar;

class KelPageFrame : public KelFrameWnd {
public:
    static constexpr int kToolBarId = 0xE800;
    static constexpr int kStatusBarId = 0xE801;

    KelPageFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxDEFAULT_FRAME_STYLE);

    // Makes the bars; false when one cannot be made (the frame is then not to be used).
    virtual bool CreateBars();

    // Sizes the frame for that client area below its bars, without moving it; a maximised or minimised
    // frame stays as it is. False when it was left alone.
    virtual bool FitToClientSize(const wxSize& client);
    // The zoom buttons follow the view's magnification.
    void UpdateToolBar();
    // The lock keys' panes: "CAP", "NUM" and "SCRL" while the key is on, empty while it is off.
    void UpdateLockIndicators();

    void SetView(KelPageView* view);
    KelPageView* GetActiveView() const { return m_view; }

protected:
    // A tool bar with the four magnification buttons, and `extra` after a separator when not 0.
    wxToolBar* MakeZoomToolBar(int extra);

private:
    void RouteToView(wxCommandEvent& event);

    KelPageView* m_view = nullptr;
};
