#pragma once
// The one-line text field of the text pages and dialogs: Ctrl+A, C, V, X and Z are taken before the
// field sees a character, a paste loses its carriage returns, line feeds and tabs, and one level of
// undo of our own (GTK's entry keeps none; a second Ctrl+Z redoes). The text is the system code page at
// the boundary; composition is the entry's own.

#include <wx/textctrl.h>

#include <string>

class CEditEx2 : public wxTextCtrl {
public:
    CEditEx2(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);

    // The text in the system code page, and back.
    void SetCodePageText(const std::string& text);
    std::string GetCodePageText() const;

    // What the shortcuts run.
    bool HandleShortcut(int keyCode);
    void PasteText(const wxString& text);
    void PasteFromClipboard();
    void UndoOnce();

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnPaste(wxClipboardTextEvent& event);
    void OnText(wxCommandEvent& event);

    wxString m_undoText;
    long m_undoPoint = 0;
    wxString m_lastText;
    long m_lastPoint = 0;
    bool m_undoing = false;
};
