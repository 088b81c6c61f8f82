/*
 * Links four consecutive command ids to magnifications 1 to 4. A menu command passes through
 * RunZoomCommand to the virtual SetZoom, and the update handlers read the stored value back for
 * the check marks.
 */
#include "editors/page/KelPageView.h"

#include "editors/page/model/KelScrollFit.h"

KelPageView::KelPageView(wxWindow* parent, wxWindowID id)
    : KelScrollView(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE)
{
    for (int command = kZoomFirstCommand; command <= kZoomLastCommand; ++command) {
        Bind(
            wxEVT_MENU, [this, command](wxCommandEvent&) { RunZoomCommand(command); }, command);
        Bind(
            wxEVT_UPDATE_UI,
            [this, command](wxUpdateUIEvent& e) {
                e.Enable(true);
                // Command 32783 gives 32783 - 32782 + 1 = 2, so it starts out checked.
                e.Check(m_zoom == command - kZoomFirstCommand + 1);
            },
            command);
    }
}

void KelPageView::EnsureRectVisible(const wxRect& rect)
{
    const wxPoint at = GetScrollPosition();
    const wxSize client = GetClientSize();
    const KelRect visible{at.x, at.y, at.x + client.x, at.y + client.y};
    // GetRight and GetBottom are inclusive; adding 1 matches the exclusive edges of visible: x 10,
    // width 5 gives 14 + 1 = 15.
    const KelPoint to =
        KelScrollToShowRect(visible, {rect.x, rect.y, rect.GetRight() + 1, rect.GetBottom() + 1});
    if (to.x != at.x || to.y != at.y) {
        ScrollToPosition(wxPoint(to.x, to.y));
    }
}

int KelPageView::SetZoom(int zoom)
{
    const int previous = m_zoom;
    m_zoom = zoom;
    return previous;
}

void KelPageView::OnInitialUpdate()
{
    SetScrollSizes({100, 100});
}

void KelPageView::RunZoomCommand(int commandId)
{
    if (commandId < kZoomFirstCommand || commandId > kZoomLastCommand) {
        return;
    }
    // Set before the virtual SetZoom runs, so an override already sees the flag.
    m_fitFrame = true;
    SetZoom(commandId - kZoomFirstCommand + 1);
}
