#pragma once
// A pane of the main splitter whose view comes with its own work: the page at the current time, the
// graphics track view, the information panes and the track chart or piano roll. It keeps what the frame
// sets and reads of that view (its time scale, the lower row's display kind) and shows its name.

#include "core/timescale/KelTimeScale.h"

#include <wx/window.h>

#include <cstdint>

class KelGraphicsBlock;

// Where a file dropped on a pane lands: the time (-1 for none), the block under the point and the row.
struct KelPaneDrop {
    std::int64_t time = -1;
    KelGraphicsBlock* block = nullptr;
    int row = -1;
};

class KelPanePlaceholder : public wxWindow {
public:
    // Display kinds of the lower row's views.
    static constexpr int kKindNone = 0;
    static constexpr int kKindChart = 1;
    static constexpr int kKindPianoRoll = 2;

    KelPanePlaceholder(wxWindow* parent, wxWindowID id, const wxString& viewName, int displayKind,
                       const wxSize& initialSize);

    KelTimeScale& GetTimeScale() { return m_timeScale; }
    const KelTimeScale& GetTimeScale() const { return m_timeScale; }
    int GetDisplayKind() const { return m_kind; }
    const wxString& GetViewName() const { return m_viewName; }
    const wxSize& GetInitialSize() const { return m_initialSize; }
    // The page view's magnification (1 to 4), kept for the view that takes the pane.
    virtual int GetMagnification() const { return m_magnification; }
    virtual void SetMagnification(int magnification) { m_magnification = magnification; }

    // A pane whose view takes drops answers for a point on the screen; a stand-in answers none.
    virtual KelPaneDrop AnswerDrop(const wxPoint& /*screenPoint*/) const { return {}; }
    // After a file dropped at that time became events: the view's cursor goes there, drawn at once.
    virtual void ShowDropTime(std::int64_t /*time*/) {}

private:
    void OnPaint(wxPaintEvent& event);

    KelTimeScale m_timeScale;
    wxString m_viewName;
    int m_kind;
    wxSize m_initialSize;
    int m_magnification = 1;
};
