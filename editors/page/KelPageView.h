#pragma once
// The scrolling view that shows one page of the terminal display at a whole-number magnification (1 to
// 4, 2 at construction), the base of the page edit views and of the terminal view. It paints through
// the project's scroll view: a buffer of the client size, drag outlines drawn over it from view state.
// The four magnification commands (32782 to 32785) are checked at the current magnification and each
// sets the fit-frame flag, which a subclass's SetZoom reads to decide whether to resize its frame.

#include "app/views/KelScrollView.h"

class KelPageView : public KelScrollView {
public:
    static constexpr int kZoomFirstCommand = 32782;
    static constexpr int kZoomLastCommand = 32785;

    KelPageView(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Scrolls the least amount that brings the rectangle (document coordinates) into view; a rectangle
    // at least as large as the view along an axis and overlapping it does not scroll along that axis.
    virtual void EnsureRectVisible(const wxRect& rect);
    // Stores the magnification and returns the previous one.
    virtual int SetZoom(int zoom);

    int GetMagnification() const { return m_zoom; }
    bool IsFitFramePending() const { return m_fitFrame; }
    void SetFitFramePending(bool fit) { m_fitFrame = fit; }

    // Scroll sizes of 100 by 100 pixels.
    void OnInitialUpdate() override;

    // A magnification command: sets the fit-frame flag and applies the magnification, also the current one.
    void RunZoomCommand(int commandId);

protected:
    int m_zoom = 2;
    bool m_fitFrame = true;
};
