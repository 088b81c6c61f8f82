/*
 * Couples an edit and a spin button so that both stand for one number. The edit's text is the only
 * store of that number: a text event makes SyncSpin work out the spin position again, and a spin
 * click reads the text, computes the next multiple and writes it back. Unit and range are kept as
 * members and pushed to both controls by ApplyRange, so they may be set before Create. Value, text
 * limit and empty permission are not kept, so setting them before Create has no effect.
 */
#include "app/controls/KelTimeField.h"

#include "app/controls/KelNumEdit.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// KelNumEdit works in int; the fields never come near that.
int ToInt(std::uint32_t value)
{
    return static_cast<int>(std::min<std::uint32_t>(value, std::numeric_limits<int>::max()));
}

} // namespace

void KelTimeField::Create(wxWindow* parent, int editId, int spinId)
{
    m_edit = new KelNumEdit(parent, editId, wxString(), wxDefaultPosition, wxSize(72, -1));
    m_spin = new wxSpinButton(parent, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    m_edit->Bind(wxEVT_TEXT, &KelTimeField::OnText, this);
    m_spin->Bind(wxEVT_SPIN_UP, &KelTimeField::OnSpinStep, this);
    m_spin->Bind(wxEVT_SPIN_DOWN, &KelTimeField::OnSpinStep, this);
    ApplyRange();
}

wxSizer* KelTimeField::MakeSizer() const
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_edit, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    return row;
}

void KelTimeField::SetUnit(std::uint32_t unit)
{
    // A unit of 0 would divide by zero in ApplyRange, NextValue and SyncSpin.
    m_unit = std::max<std::uint32_t>(unit, 1);
    ApplyRange();
}

void KelTimeField::SetRange(std::uint32_t minimum, std::uint32_t maximum)
{
    m_minimum = std::min(minimum, maximum);
    m_maximum = maximum;
    ApplyRange();
}

void KelTimeField::SetTextLimitFor(std::uint32_t value)
{
    if (m_edit) {
        m_edit->SetTextLimit(CountDigits(value));
    }
}

void KelTimeField::SetAllowEmpty(bool allow)
{
    if (m_edit) {
        m_edit->SetAllowEmpty(allow);
    }
}

void KelTimeField::ApplyRange()
{
    if (!m_edit) {
        return;
    }
    m_edit->SetRange(ToInt(m_minimum), ToInt(m_maximum));
    m_edit->SetStep(ToInt(m_unit));
    m_edit->SetDefaultValue(ToInt(m_minimum));
    // The spin counts whole units, both ends rounded down: 5 to 1005 at a unit of 10 becomes 0 to
    // 100. This must come before SyncSpin, which clamps to the spin's limits.
    m_spin->SetRange(ToInt(m_minimum / m_unit), ToInt(m_maximum / m_unit));
    SyncSpin();
}

void KelTimeField::SetValue(std::uint32_t value)
{
    if (m_edit) {
        m_edit->SetValue(wxString::Format("%u", value));
    }
}

void KelTimeField::Clear()
{
    if (m_edit) {
        m_edit->SetValue(wxString());
    }
}

bool KelTimeField::IsEmpty() const
{
    return !m_edit || m_edit->GetValue().empty();
}

// Leaves the caller's value untouched on failure. The range is not checked here; Normalize does
// that.
bool KelTimeField::Read(std::uint32_t& value) const
{
    if (!m_edit) {
        return false;
    }
    unsigned long v = 0;
    const wxString text = m_edit->GetValue();
    if (text.empty() || !text.ToULong(&v) || v > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    value = static_cast<std::uint32_t>(v);
    return true;
}

void KelTimeField::Normalize()
{
    if (m_edit) {
        m_edit->UpdateText();
    }
}

void KelTimeField::Enable(bool enable)
{
    if (m_edit) {
        m_edit->Enable(enable);
        m_spin->Enable(enable);
    }
}

std::uint32_t KelTimeField::NextValue(std::uint32_t value, bool up) const
{
    const std::uint32_t rest = value % m_unit;
    // Held in 64 bits, since adding a unit to a value near the 32-bit top would wrap to a small
    // number.
    std::uint64_t next = value;
    if (up) {
        next += m_unit - rest;
    } else if (rest != 0) {
        next -= rest;
    } else {
        next = value >= m_unit ? value - m_unit : 0;
    }
    // The largest multiple within the range: with a maximum of 1005 and a unit of 10, a click up
    // from 1000 stays at 1000. The minimum is applied last and wins, so the result can be off the
    // multiples when the minimum is: with a minimum of 5, down from 10 gives 5.
    const std::uint32_t top = m_maximum - m_maximum % m_unit;
    next = std::min<std::uint64_t>(next, top);
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(next, m_minimum));
}

int KelTimeField::CountDigits(std::uint32_t value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

std::uint32_t KelTimeField::EditValue() const
{
    // Text without leading digits, or a negative number, counts as 0, so half-typed input still
    // gives the spin a position. The edit must exist.
    const long value = std::strtol(m_edit->GetValue().utf8_str(), nullptr, 10);
    return value > 0 ? static_cast<std::uint32_t>(std::min<long>(value, std::numeric_limits<int>::max())) : 0;
}

void KelTimeField::SyncSpin()
{
    const int position = ToInt(EditValue() / m_unit);
    m_spin->SetValue(std::clamp(position, m_spin->GetMin(), m_spin->GetMax()));
}

void KelTimeField::OnText(wxCommandEvent& event)
{
    // Lets handlers further up, such as the parent's, see the text change too.
    event.Skip();
    SyncSpin();
}

void KelTimeField::OnSpinStep(wxSpinEvent& event)
{
    const bool up = event.GetEventType() == wxEVT_SPIN_UP;
    const std::uint32_t value = EditValue();
    const std::uint32_t next = NextValue(value, up);
    // The spin stands on value / unit and has moved one from there; a click down from between two
    // multiples ends on the position it came from, so the toolkit's own move is taken back.
    if (!up && value % m_unit != 0) {
        // With 1005 at a unit of 10 the spin stands on 100, and 1000 is position 100 as well.
        // Going up needs no veto, as 1010 is position 101.
        event.Veto();
    }
    m_edit->SetValue(wxString::Format("%u", next));
}
