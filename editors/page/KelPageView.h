#pragma once
// The scrolling view that shows one page of the terminal display at a whole-number magnification, the
// base of the page edit views and of the terminal view. Only what the terminal view needs is here so
// far: the magnification with its four commands (32782 to 32785, checked at the current one) and the
// fit-frame flag that those commands set.

#include <wx/scrolwin.h>

class KelPageView : public wxScrolledCanvas {
public:
    static constexpr int kZoomFirstCommand = 32782;
    static constexpr int kZoomLastCommand = 32785;

    KelPageView(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Stores the magnification and returns the previous one.
    virtual int SetZoom(int zoom);
    int GetMagnification() const { return m_zoom; }
    bool IsFitFramePending() const { return m_fitFrame; }
    void SetFitFramePending(bool fit) { m_fitFrame = fit; }

    // Scroll sizes of 100 by 100 pixels.
    virtual void OnInitialUpdate();
    void SetScrollSizes(const wxSize& total);

    // A magnification command: sets the fit-frame flag and applies the magnification, also the current one.
    void RunZoomCommand(int commandId);

protected:
    int m_zoom = 2;
    bool m_fitFrame = true;
};
