#pragma once
// The whole-number edit of most dialogs and pages: only digits and '-' can be typed, a text limit that a
// negative value may pass by one, and on Enter, focus loss and paste the text is brought into the range,
// down to a multiple of the step.

#include <wx/textctrl.h>

class KelNumEdit : public wxTextCtrl {
public:
    KelNumEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);

    void SetRange(int minimum, int maximum);
    void SetStep(int step);
    void SetAllowEmpty(bool allow) { m_allowEmpty = allow; }
    void SetDefaultValue(int value) { m_default = value; }
    // 0 means no limit of our own.
    void SetTextLimit(int limit);
    int GetMinimum() const { return m_minimum; }
    int GetMaximum() const { return m_maximum; }
    int GetStep() const { return m_step; }

    // The number in the window text (atoi: 0 when there is none).
    int GetIntValue() const;
    // Brings a text into the range and onto the step; false when it is refused.
    bool NormalizeText(wxString& text) const;
    // Normalises the window text; a refused or empty text becomes the default unless empty is allowed.
    void UpdateText();
    // Whether a typed character may reach the control.
    bool AcceptsChar(int ch) const;
    // Replaces the whole text with the pasted text when it is accepted; false leaves the text as it was.
    bool PasteText(const wxString& text);

protected:
    virtual void OnKeyDown(wxKeyEvent& event);

private:
    void OnChar(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnPaste(wxClipboardTextEvent& event);
    void PasteFromClipboard();
    void SetTextIfChanged(const wxString& text);

    short m_textLimit = 0;
    int m_maximum = 0;
    int m_minimum = 0;
    int m_default = 0;
    int m_step = 1;
    bool m_allowEmpty = false;
};
