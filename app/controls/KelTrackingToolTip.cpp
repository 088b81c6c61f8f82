#include "app/controls/KelTrackingToolTip.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {
constexpr int kPadding = 3;
}

KelTrackingToolTip::KelTrackingToolTip(wxWindow* owner, KelTipTextSource text)
    : wxPopupWindow(owner, wxBORDER_SIMPLE), m_text(std::move(text))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    Bind(wxEVT_PAINT, &KelTrackingToolTip::OnPaint, this);
}

void KelTrackingToolTip::UpdateText()
{
    const wxString text = m_text ? m_text() : wxString();
    if (text == m_shown && GetSize().x > 0) {
        return;
    }
    m_shown = text;
    const wxSize extent = GetTextExtent(m_shown.empty() ? wxString(" ") : m_shown);
    // A drag changes the value on every move, its width seldom: the window is resized only then.
    const wxSize client(extent.x + 2 * kPadding, extent.y + 2 * kPadding);
    if (client != GetClientSize()) {
        SetClientSize(client);
    }
    Refresh();
}

void KelTrackingToolTip::TrackPosition(const wxPoint& screenPoint)
{
    UpdateText();
    if (screenPoint != m_place) {
        m_place = screenPoint;
        Move(screenPoint);
    }
}

void KelTrackingToolTip::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    dc.DrawText(m_shown, kPadding, kPadding);
}

KelTrackingToolTip* CreateTrackingToolTip(wxWindow* owner, const wxPoint& screenPoint, KelTipTextSource text)
{
    if (owner == nullptr) {
        return nullptr;
    }
    auto* tip = new KelTrackingToolTip(owner, std::move(text));
    tip->TrackPosition(screenPoint);
    tip->Show();
    return tip;
}

KelTrackingToolTip* CreateTrackingToolTip(wxWindow* owner, const wxPoint& screenPoint, const wxString& text)
{
    return CreateTrackingToolTip(owner, screenPoint, [text] { return text; });
}
