#pragma once
// A rich text edit without tabs and without Ctrl+wheel zoom, whose Ctrl+V pastes plain text with the
// tabs taken out.

#include <wx/textctrl.h>

class CRichEditCtrlEx : public wxTextCtrl {
public:
    CRichEditCtrlEx(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = 0);

    // Replaces the selection with the text, tabs removed (one undoable edit).
    void PastePlainText(const wxString& text);

private:
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
};
