/*
 * Keeps a spin button and a numeric edit in step, with the edit's text as the one source of the
 * value. Typing and ChangeText lead to SyncSpin, which moves the spin to the number read from the
 * text. A click goes the other way: StepEdit computes a new number from the text, and the spin is
 * brought after it. The limits kept by ApplyRange bound the clicks.
 */
#include "pages/dialogs/KelSpinBinding.h"

#include "app/controls/KelNumEdit.h"
#include "pages/dialogs/rules/KelNumberFieldRules.h"

#include <wx/spinbutt.h>

#include <algorithm>

KelSpinBinding::KelSpinBinding(KelNumEdit* edit, wxSpinButton* spin) : m_edit(edit), m_spin(spin)
{
    m_spin->Bind(wxEVT_SPIN_UP, &KelSpinBinding::OnSpin, this);
    m_spin->Bind(wxEVT_SPIN_DOWN, &KelSpinBinding::OnSpin, this);
    // Skip passes the event on, so other handlers of the edit's text still see it.
    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        SyncSpin();
        event.Skip();
    });
}

void KelSpinBinding::ChangeText(const wxString& text)
{
    // ChangeValue sends no wxEVT_TEXT, so the handler that would sync the spin doesn't run.
    m_edit->ChangeValue(text);
    SyncSpin();
}

void KelSpinBinding::SyncSpin()
{
    if (m_inSpinEvent) {
        return;
    }
    const long long value = KelReadLeadingNumber(m_edit->GetValue().ToStdString());
    // Text outside the range parks the spin at its nearest end: 300 with 1..255 gives 255, and the
    // text stays 300.
    m_spin->SetValue(static_cast<int>(std::clamp<long long>(value, m_spin->GetMin(), m_spin->GetMax())));
}

void KelSpinBinding::SetRange(int minimum, int maximum, int textLimit)
{
    m_edit->SetRange(minimum, maximum);
    ApplyRange(minimum, maximum, textLimit);
}

void KelSpinBinding::SetClickRange(int minimum, int maximum, int textLimit)
{
    int widest = 0;
    // A limit of 3 builds 9, 99, 999. Nine digits is the cap because ten nines would overflow an
    // int.
    for (int digit = 0; digit < std::clamp(textLimit, 1, 9); ++digit) {
        widest = widest * 10 + 9;
    }
    m_edit->SetRange(-widest, widest);
    ApplyRange(minimum, maximum, textLimit);
}

void KelSpinBinding::ApplyRange(int minimum, int maximum, int textLimit)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_edit->SetTextLimit(textLimit);
    m_spin->SetRange(minimum, maximum);
    SyncSpin();
}

void KelSpinBinding::SetStep(int step, bool editStep)
{
    // A step of zero or less becomes 1.
    m_step = step > 0 ? step : 1;
    if (editStep) {
        m_edit->SetStep(m_step);
    }
}

void KelSpinBinding::Click(bool up)
{
    StepEdit(up);
    SyncSpin();
}

void KelSpinBinding::StepEdit(bool up)
{
    const int value = KelSnapSpinValue(KelReadLeadingNumber(m_edit->GetValue().ToStdString()), m_step, up,
                                       m_minimum, m_maximum);
    m_edit->SetValue(wxString::Format("%d", value));
}

void KelSpinBinding::OnSpin(wxSpinEvent& event)
{
    // The toolkit puts its own position back after a veto; a position set from inside its event would
    // fight that (on GTK the button then keeps the pointer), so the spin follows the edit afterwards.
    m_inSpinEvent = true;
    // SetValue in StepEdit raises wxEVT_TEXT at once; the flag makes SyncSpin ignore it until the
    // event is over.
    StepEdit(event.GetEventType() == wxEVT_SPIN_UP);
    m_inSpinEvent = false;
    event.Veto();
    CallAfter([this] { SyncSpin(); });
}
