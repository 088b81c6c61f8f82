/*
 * Sets up a scrolling pane that hands each key press to the play keys and then lets it go on
 * through the normal key handling.
 */
#include "views/sound/KelTrackInfoView.h"

bool KelTrackInfoView::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    if (!KelScrollView::Create(parent, id, pos, size, style)) {
        return false;
    }
    Bind(wxEVT_KEY_DOWN, &KelTrackInfoView::OnKeyDown, this);
    return true;
}

void KelTrackInfoView::OnInitialUpdate()
{
    KelScrollView::OnInitialUpdate();
    SetScrollSizes(wxSize(100, 100));
}

void KelTrackInfoView::HideBars()
{
    // Qualified calls reach wxWindow's own version past any override; a range of 0 hides the bar.
    wxWindow::SetScrollbar(wxHORIZONTAL, 0, 0, 0);
    wxWindow::SetScrollbar(wxVERTICAL, 0, 0, 0);
}

void KelTrackInfoView::OnKeyDown(wxKeyEvent& event)
{
    HandlePlayKey(event);
    event.Skip();
}
