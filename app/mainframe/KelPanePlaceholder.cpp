#include "app/mainframe/KelPanePlaceholder.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

KelPanePlaceholder::KelPanePlaceholder(wxWindow* parent, wxWindowID id, const wxString& viewName,
                                       int displayKind, const wxSize& initialSize)
    // Not the window's size: a size given at creation would also become its least size, and the splitter
    // could not narrow it below that.
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      m_viewName(viewName), m_kind(displayKind), m_initialSize(initialSize)
{
    SetName(viewName);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KelPanePlaceholder::OnPaint, this);
}

void KelPanePlaceholder::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.DrawLabel(m_viewName, wxRect(GetClientSize()), wxALIGN_CENTER);
}
