#pragma once
// A square button drawn from one bitmap strip of four looks side by side: normal, pressed, focused and
// disabled. A click sends wxEVT_BUTTON like any button.

#include <wx/bitmap.h>
#include <wx/control.h>

#include <array>

class KelImageButton : public wxControl {
public:
    enum Look { kNormal = 0, kPressed = 1, kFocused = 2, kDisabled = 3 };

    KelImageButton(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition);

    // A strip of 4 x cell by cell pixels; the mask colour becomes transparent. An invalid strip leaves
    // the button blank.
    void SetBitmap(const wxBitmap& strip, int cellSize, const wxColour& mask);
    int GetCellSize() const { return m_cellSize; }
    Look GetLook() const;
    // The picture of a look, cut from the strip once when it is set; invalid for a blank button.
    const wxBitmap& GetLookBitmap(Look look) const { return m_looks[look]; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnFocus(wxFocusEvent& event);

    int m_cellSize = 1;
    std::array<wxBitmap, 4> m_looks;
    bool m_pressed = false;
};
