#pragma once
// A pane of the main splitter whose view comes with its own work: the page at the current time, the
// graphics track view, the information panes and the track chart or piano roll. It keeps what the frame
// sets and reads of that view (its time scale, the lower row's display kind) and shows its name.

#include "core/timescale/KelTimeScale.h"

#include <wx/window.h>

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

private:
    void OnPaint(wxPaintEvent& event);

    KelTimeScale m_timeScale;
    wxString m_viewName;
    int m_kind;
    wxSize m_initialSize;
};
