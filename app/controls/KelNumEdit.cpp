/*
 * Runs a text field that accepts whole numbers and keeps them within a range and on a step. Typing
 * is filtered one character at a time in OnChar, so the text may be out of range while it is being
 * edited. Enter and loss of focus bring it into line through UpdateText. Pasted text goes through
 * the same NormalizeText before it enters the field.
 */
#include "app/controls/KelNumEdit.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <algorithm>
#include <cstdlib>
#include <string>

KelNumEdit::KelNumEdit(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style)
{
    Bind(wxEVT_CHAR, &KelNumEdit::OnChar, this);
    // The call is virtual, so a derived class's OnKeyDown sees the key first and decides whether
    // to pass it on.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { OnKeyDown(event); });
    Bind(wxEVT_KILL_FOCUS, &KelNumEdit::OnKillFocus, this);
    Bind(wxEVT_TEXT_PASTE, &KelNumEdit::OnPaste, this);
}

void KelNumEdit::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void KelNumEdit::SetStep(int step)
{
    m_step = step;
}

void KelNumEdit::SetTextLimit(int limit)
{
    // Counted here rather than by the toolkit, which could not let a negative value have one more.
    m_textLimit = static_cast<short>(limit);
}

int KelNumEdit::GetIntValue() const
{
    // Empty text or a lone minus sign reads as 0.
    return std::atoi(GetValue().utf8_str());
}

bool KelNumEdit::NormalizeText(wxString& text) const
{
    if (text.empty()) {
        return m_allowEmpty;
    }
    for (const wxUniChar ch : text) {
        // A minus sign passes at any position, but the parse stops at a misplaced one: "1-2"
        // becomes 1, and "-" alone becomes 0 before the range is applied.
        if (!(ch >= '0' && ch <= '9') && ch != '-') {
            return false;
        }
    }
    const std::string ascii = text.ToStdString();
    long value = std::strtol(ascii.c_str(), nullptr, 10);
    if (value < m_minimum) {
        value = m_minimum;
    }
    if (value > m_maximum) {
        value = m_maximum;
    }
    if (m_step > 1) {
        // Rounds toward zero to a multiple of the step, after the range has been applied: with
        // step 5, 127 becomes 125 and -7 becomes -5.
        value -= value % m_step;
    }
    text = wxString::Format("%d", static_cast<int>(value));
    return true;
}

void KelNumEdit::UpdateText()
{
    wxString text = GetValue();
    // Text that is not a number is treated as empty, and empty text becomes the default unless the
    // field may stay empty.
    if (!NormalizeText(text)) {
        text.clear();
    }
    if (!m_allowEmpty && text.empty()) {
        text = wxString::Format("%d", m_default);
    }
    SetTextIfChanged(text);
}

bool KelNumEdit::AcceptsChar(int ch) const
{
    if (ch == WXK_BACK) {
        return true;
    }
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    // A selection will be replaced by the typed character, so the limit counts only without one.
    // With a limit of 3, "-12" still takes a digit because a negative value may have 4 characters,
    // while "123" does not.
    if (from == to && m_textLimit > 0) {
        const long limit = GetIntValue() < 0 ? m_textLimit + 1 : m_textLimit;
        if (GetLastPosition() >= limit) {
            return false;
        }
    }
    return (ch >= '0' && ch <= '9') || ch == '-';
}

bool KelNumEdit::PasteText(const wxString& pasted)
{
    wxString text = pasted;
    // One foreign character refuses the whole paste and leaves the field alone. An accepted paste
    // replaces the entire content, not just the selection.
    if (!NormalizeText(text)) {
        return false;
    }
    SetTextIfChanged(text);
    SetInsertionPointEnd();
    return true;
}

void KelNumEdit::SetTextIfChanged(const wxString& text)
{
    // Setting equal text would still send a text event and could move the caret.
    if (GetValue() != text) {
        SetValue(text);
    }
}

void KelNumEdit::OnChar(wxKeyEvent& event)
{
    const int ch =
        event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey()) : event.GetKeyCode();
    // Dialog keys never reach an edit's characters on the desktop the program came from; here they must
    // pass so that the dialog still moves the focus and takes Enter and Esc.
    if (ch == WXK_TAB || ch == WXK_RETURN || ch == WXK_ESCAPE || AcceptsChar(ch)) {
        event.Skip();
    }
}

void KelNumEdit::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool letterCommand = key == 'C' || key == 'V' || key == 'X' || key == 'Z';
    // These four letters stop here with or without Ctrl: with it they run the command, without it
    // they do nothing.
    if (letterCommand) {
        if (event.ControlDown()) {
            switch (key) {
            case 'C':
                Copy();
                break;
            case 'V':
                PasteFromClipboard();
                break;
            case 'X':
                Cut();
                break;
            default:
                Undo();
                break;
            }
        }
        return;
    }
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // The text is corrected before Enter travels on, so a handler that reacts to the key reads
        // the final value.
        UpdateText();
    }
    event.Skip();
}

void KelNumEdit::OnKillFocus(wxFocusEvent& event)
{
    UpdateText();
    event.Skip();
}

void KelNumEdit::OnPaste(wxClipboardTextEvent&)
{
    PasteFromClipboard();
}

void KelNumEdit::PasteFromClipboard()
{
    // The locker closes the clipboard on every way out of this method.
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
        return;
    }
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data)) {
        PasteText(data.GetText());
    }
}
