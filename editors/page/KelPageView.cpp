#include "editors/page/KelPageView.h"

KelPageView::KelPageView(wxWindow* parent, wxWindowID id)
    : wxScrolledCanvas(parent, id, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE)
{
    for (int id2 = kZoomFirstCommand; id2 <= kZoomLastCommand; ++id2) {
        Bind(
            wxEVT_MENU, [this, id2](wxCommandEvent&) { RunZoomCommand(id2); }, id2);
        Bind(
            wxEVT_UPDATE_UI,
            [this, id2](wxUpdateUIEvent& e) { e.Check(m_zoom == id2 - kZoomFirstCommand + 1); }, id2);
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

void KelPageView::SetScrollSizes(const wxSize& total)
{
    SetScrollRate(1, 1);
    SetVirtualSize(total);
}

void KelPageView::RunZoomCommand(int commandId)
{
    if (commandId < kZoomFirstCommand || commandId > kZoomLastCommand) {
        return;
    }
    m_fitFrame = true;
    SetZoom(commandId - kZoomFirstCommand + 1);
}
