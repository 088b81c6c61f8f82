/*
 * Keeps two copies of a terminal's configuration in step with what is on screen: the frame titles
 * itself from its copy, and the view computes the display's size and place from its own. Setting
 * one copy does not touch the other here, so a caller that changes the terminal sets both. A refit
 * goes through SetZoom, which resizes the enclosing frame before the redraw.
 */
#include "terminal/emulator/ui/KelTerminalFrame.h"

KelTerminalFrame::KelTerminalFrame(wxWindow* parent, wxWindowID id, long style)
    : KelPageFrame(parent, id, wxEmptyString, wxDefaultPosition, wxSize(kStartWidth, kStartHeight), style)
{
    UpdateCaption();
}

void KelTerminalFrame::SetDisplayConfig(const KelDisplayConfig& config)
{
    m_config = config;
    UpdateCaption();
}

wxString KelTerminalFrame::CaptionText() const
{
    return "Terminal - " + wxString::FromUTF8(m_config.GetName());
}

void KelTerminalFrame::UpdateCaption()
{
    SetTitle(CaptionText());
}

KelTerminalView::KelTerminalView(wxWindow* parent, wxWindowID id) : KelPageView(parent, id) {}

bool KelTerminalView::SetDisplayConfig(const KelDisplayConfig& config, bool refit)
{
    m_config = config;
    if (refit) {
        // Setting the current zoom again reruns the fit with the new display size.
        SetZoom(m_zoom);
    }
    return true;
}

wxSize KelTerminalView::WantedClientSize(int zoom) const
{
    const KelDisplayConfig::Size display = m_config.GetDisplaySize();
    return {zoom * display.width + kMargin, zoom * display.height + kMargin};
}

int KelTerminalView::SetZoom(int zoom)
{
    const int previous = KelPageView::SetZoom(zoom);
    // Under a top level window of another kind the zoom still changes and the view is redrawn, but
    // nothing is resized.
    if (auto* frame = dynamic_cast<KelPageFrame*>(wxGetTopLevelParent(this))) {
        frame->FitToClientSize(WantedClientSize(zoom));
        frame->Layout();
        frame->UpdateToolBar();
    }
    Refresh();
    return previous;
}

wxPoint KelTerminalView::GetDisplayOrigin() const
{
    const KelDisplayConfig::Size display = m_config.GetDisplaySize();
    const wxSize client = GetClientSize();
    const auto along = [this](int clientExtent, int displayExtent) {
        const int shown = m_zoom * displayExtent;
        // With a display 240 wide at zoom 2, 480 pixels are shown: a client width of 510 gives
        // (510 - 480) / 2 = 15, and 400 gives 4.
        return clientExtent < shown ? 4 : (clientExtent - shown) / 2;
    };
    return {along(client.x, display.width), along(client.y, display.height)};
}

void KelTerminalView::OnInitialUpdate()
{
    KelPageView::OnInitialUpdate();
    SetScrollSizes(GetClientSize());
}
