#pragma once
// A spin button bound to a numeric edit, as the dialogs' number fields are: both take one range, and a
// click moves the edit's value by the step, a value off the step going to the next multiple in the
// click's direction first. The toolkit's own step is refused, so the edit alone holds the value.

#include <wx/event.h>
#include <wx/string.h>

class KelNumEdit;
class wxSpinButton;
class wxSpinEvent;

class KelSpinBinding : public wxEvtHandler {
public:
    KelSpinBinding(KelNumEdit* edit, wxSpinButton* spin);

    void SetRange(int minimum, int maximum, int textLimit);
    // The range of the spin's clicks alone: the edit keeps any number the text limit lets be typed, for
    // a dialog that checks the range when it closes.
    void SetClickRange(int minimum, int maximum, int textLimit);
    // The click's step; the edit rounds typed values down to it when `editStep` is set.
    void SetStep(int step, bool editStep);
    // Puts a text into the edit without an event; the spin button follows it, as it does typing.
    void ChangeText(const wxString& text);
    KelNumEdit* GetEdit() const { return m_edit; }
    wxSpinButton* GetSpin() const { return m_spin; }
    // What a click does, reachable without a pointer.
    void Click(bool up);

private:
    void OnSpin(wxSpinEvent& event);
    void SyncSpin();
    void StepEdit(bool up);
    void ApplyRange(int minimum, int maximum, int textLimit);

    KelNumEdit* m_edit;
    wxSpinButton* m_spin;
    int m_step = 1;
    int m_minimum = 0;
    int m_maximum = 0;
    bool m_inSpinEvent = false;
};
