/*
 * Draws a square button from four pictures cut out of one strip and turns a mouse press and
 * release into a button event. SetBitmap fills the pictures; after that, painting asks GetLook
 * which one fits the pressed flag, the focus and the enabled state. The mouse and focus handlers
 * change state and request a repaint, but do not draw.
 */
#include "app/controls/KelImageButton.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

KelImageButton::KelImageButton(wxWindow* parent, wxWindowID id, const wxPoint& pos)
    : wxControl(parent, id, pos, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS)
{
    // wxAutoBufferedPaintDC requires this style; the background is then cleared in OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KelImageButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &KelImageButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &KelImageButton::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &KelImageButton::OnCaptureLost, this);
    Bind(wxEVT_SET_FOCUS, &KelImageButton::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &KelImageButton::OnFocus, this);
    SetSize(m_cellSize, m_cellSize);
}

void KelImageButton::SetBitmap(const wxBitmap& strip, int cellSize, const wxColour& mask)
{
    m_cellSize = cellSize > 0 ? cellSize : 1;
    // The old pictures go first, so a strip that fails the size check leaves a blank button, not
    // the previous image.
    m_looks.fill(wxBitmap());
    if (strip.IsOk() && strip.GetWidth() >= 4 * m_cellSize && strip.GetHeight() >= m_cellSize) {
        // Cut through an image: the toolkit's sub-bitmap of a masked bitmap reads past the mask's rows
        // for the last cell when the cell width is not a multiple of four.
        wxImage image = strip.ConvertToImage();
        image.SetMaskColour(mask.Red(), mask.Green(), mask.Blue());
        for (int look = 0; look < 4; ++look) {
            // The look's number is its place in the strip: with 16-pixel cells the strip must be
            // at least 64 by 16, and kFocused (2) starts at x = 32.
            m_looks[look] = wxBitmap(image.GetSubImage(wxRect(look * m_cellSize, 0, m_cellSize, m_cellSize)));
        }
    }
    SetMinSize(wxSize(m_cellSize, m_cellSize));
    SetSize(m_cellSize, m_cellSize);
    Refresh();
}

KelImageButton::Look KelImageButton::GetLook() const
{
    // The order sets the priority: pressed hides focus, and focus hides the enabled state.
    if (m_pressed) {
        return kPressed;
    }
    if (HasFocus()) {
        return kFocused;
    }
    return IsEnabled() ? kNormal : kDisabled;
}

wxSize KelImageButton::DoGetBestSize() const
{
    return wxSize(m_cellSize, m_cellSize);
}

void KelImageButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    const wxBitmap& cell = m_looks[GetLook()];
    if (cell.IsOk()) {
        dc.DrawBitmap(cell, 0, 0, true);
    }
}

void KelImageButton::OnLeftDown(wxMouseEvent&)
{
    if (!IsEnabled()) {
        return;
    }
    m_pressed = true;
    // With the mouse captured, the release arrives here even when the pointer has left the button.
    CaptureMouse();
    SetFocus();
    Refresh();
}

void KelImageButton::OnLeftUp(wxMouseEvent& event)
{
    if (!m_pressed) {
        return;
    }
    m_pressed = false;
    // Releasing a capture the window does not hold is an error in wxWidgets, hence the check.
    if (HasCapture()) {
        ReleaseMouse();
    }
    Refresh();
    // Letting go outside the button cancels the click. The event is sent last, so its handler
    // already finds the button released.
    if (GetClientRect().Contains(event.GetPosition())) {
        wxCommandEvent click(wxEVT_BUTTON, GetId());
        click.SetEventObject(this);
        ProcessWindowEvent(click);
    }
}

void KelImageButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone here, so it must not be released; no click is sent.
    m_pressed = false;
    Refresh();
}

void KelImageButton::OnFocus(wxFocusEvent& event)
{
    Refresh();
    event.Skip();
}
