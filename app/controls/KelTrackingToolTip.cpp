/*
 * Shows a small popup that is sized to its text and moved along with the pointer. Each
 * TrackPosition call asks the text source first, resizes and repaints if the answer changed, then
 * moves the window if the point did. OnPaint draws the text stored by that step and does not ask
 * the source itself.
 */
#include "app/controls/KelTrackingToolTip.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {
constexpr int kPadding = 3;
// The texts whose extents are kept.
constexpr std::size_t kKnownExtents = 512;
} // namespace

KelTrackingToolTip::KelTrackingToolTip(wxWindow* owner, KelTipTextSource text)
    : wxPopupWindow(owner, wxBORDER_SIMPLE), m_text(std::move(text))
{
    // wxAutoBufferedPaintDC requires this style. The font is set here too, before any text is
    // measured, because the kept extents hold for that font only.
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
    // A drag goes back over the same texts: each is measured once, and the window is resized only when
    // its size changes.
    auto known = m_extents.find(m_shown);
    if (known == m_extents.end()) {
        // Emptying the whole store bounds its size; the iterator is set anew by the emplace below.
        if (m_extents.size() >= kKnownExtents) {
            m_extents.clear();
        }
        // An empty text is measured as a space, so the tip keeps the height of a line.
        known = m_extents.emplace(m_shown, GetTextExtent(m_shown.empty() ? wxString(" ") : m_shown)).first;
    }
    const wxSize size(known->second.x + 2 * kPadding, known->second.y + 2 * kPadding);
    if (size != GetClientSize()) {
        SetClientSize(size);
    }
    Refresh();
}

void KelTrackingToolTip::TrackPosition(const wxPoint& screenPoint)
{
    UpdateText();
    // The place asked last, not the window's, which would ask the display every move.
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
    // Text, size and place are set before Show, so the tip does not appear blank or elsewhere
    // first.
    tip->TrackPosition(screenPoint);
    tip->Show();
    return tip;
}

KelTrackingToolTip* CreateTrackingToolTip(wxWindow* owner, const wxPoint& screenPoint, const wxString& text)
{
    // The lambda holds its own copy of the text, which outlives the caller's string.
    return CreateTrackingToolTip(owner, screenPoint, [text] { return text; });
}
