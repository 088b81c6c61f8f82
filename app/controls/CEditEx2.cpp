/*
 * Runs a one-line text field whose editing shortcuts, paste and undo are handled here instead of
 * by the native control. Key presses go through HandleShortcut, and both paste routes end in
 * PasteText, which filters the text. OnText keeps two snapshots, the current text and the one
 * before it, and UndoOnce swaps between them.
 */
#include "app/controls/CEditEx2.h"

#include "core/KelAnsiText.h"

#include <wx/clipbrd.h>

CEditEx2::CEditEx2(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                   const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style)
{
    m_undoText = m_lastText = value;
    Bind(wxEVT_KEY_DOWN, &CEditEx2::OnKeyDown, this);
    Bind(wxEVT_TEXT_PASTE, &CEditEx2::OnPaste, this);
    Bind(wxEVT_TEXT, &CEditEx2::OnText, this);
}

void CEditEx2::SetCodePageText(const std::string& text)
{
    // ChangeValue sends no text event, so OnText does not run and both snapshots are set by hand.
    // An undo straight after loading therefore gives the loaded text, not the previous contents.
    ChangeValue(wxString::FromUTF8(KelAnsiToUtf8(text)));
    m_undoText = m_lastText = GetValue();
    m_undoPoint = m_lastPoint = GetInsertionPoint();
}

std::string CEditEx2::GetCodePageText() const
{
    return KelUtf8ToAnsi(GetValue().utf8_string());
}

void CEditEx2::OnText(wxCommandEvent& event)
{
    event.Skip();
    if (m_undoing) {
        return;
    }
    // One level: what the text was before its last change.
    m_undoText = m_lastText;
    m_undoPoint = m_lastPoint;
    m_lastText = GetValue();
    m_lastPoint = GetInsertionPoint();
}

void CEditEx2::UndoOnce()
{
    // Copied first because the members are overwritten next with the present state, which makes a
    // second undo a redo. With "ab" typed on to "abc", the first call shows "ab" and stores "abc";
    // the next call swaps them back.
    const wxString text = m_undoText;
    const long point = m_undoPoint;
    m_undoText = GetValue();
    m_undoPoint = GetInsertionPoint();
    // SetValue sends a text event at once; without the flag OnText would overwrite the state just
    // stored for redo.
    m_undoing = true;
    SetValue(text);
    m_undoing = false;
    m_lastText = text;
    m_lastPoint = point;
    SetInsertionPoint(point);
}

void CEditEx2::PasteText(const wxString& text)
{
    wxString one;
    for (wxUniChar ch : text) {
        if (ch != '\r' && ch != '\n' && ch != '\t') {
            one += ch;
        }
    }
    // Replaces the selection, as typing would.
    WriteText(one);
}

void CEditEx2::PasteFromClipboard()
{
    if (!wxTheClipboard->Open()) {
        return;
    }
    wxTextDataObject data;
    const bool ok =
        (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) &&
        wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    if (ok) {
        PasteText(data.GetText());
    }
}

bool CEditEx2::HandleShortcut(int keyCode)
{
    switch (keyCode) {
    case 'A':
        // GTK's entry keeps the selection in view itself.
        SelectAll();
        return true;
    case 'C':
        Copy();
        return true;
    case 'V':
        PasteFromClipboard();
        return true;
    case 'X':
        Cut();
        return true;
    case 'Z':
        UndoOnce();
        return true;
    default:
        return false;
    }
}

void CEditEx2::OnKeyDown(wxKeyEvent& event)
{
    // A handled key is not skipped, so the native control does not run the same shortcut a second
    // time. Combinations with Alt or Shift pass through.
    if (event.ControlDown() && !event.AltDown() && !event.ShiftDown() && HandleShortcut(event.GetKeyCode())) {
        return;
    }
    event.Skip();
}

void CEditEx2::OnPaste(wxClipboardTextEvent&)
{
    PasteFromClipboard();
}
