#pragma once
// The tooltip that follows a drag: a small popup of our own at a screen point whose text either stays
// fixed or is asked of its owner every time it moves (the owner shows the value being dragged).

#include <wx/popupwin.h>

#include <functional>
#include <unordered_map>

using KelTipTextSource = std::function<wxString()>;

class KelTrackingToolTip : public wxPopupWindow {
public:
    KelTrackingToolTip(wxWindow* owner, KelTipTextSource text);

    // Moves the tooltip's top-left corner to the screen point and refreshes its text.
    void TrackPosition(const wxPoint& screenPoint);
    wxString GetTipText() const { return m_shown; }

private:
    void UpdateText();
    void OnPaint(wxPaintEvent& event);

    KelTipTextSource m_text;
    wxString m_shown;
    std::unordered_map<wxString, wxSize> m_extents;
    wxPoint m_place = wxDefaultPosition;
};

// Creates and shows a tracking tooltip owned by the window at the screen point; null when it cannot.
KelTrackingToolTip* CreateTrackingToolTip(wxWindow* owner, const wxPoint& screenPoint, KelTipTextSource text);
KelTrackingToolTip* CreateTrackingToolTip(wxWindow* owner, const wxPoint& screenPoint, const wxString& text);
