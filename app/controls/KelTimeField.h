#pragma once
// A numeric edit with its spin button, stepping by a unit: the time fields of the property pages
// (milliseconds, the unit being the graphics track's time base) and, with a unit of 1, their count
// fields. The edit clamps what is typed to the range and rounds it down to the unit when it normalises;
// a spin click moves to the next multiple of the unit in its direction, so 1005 at a unit of 10 goes up
// to 1010 and down to 1000.
//
// The spin counts in units (GTK's spin button steps by one), its position following the edit's value;
// a click down from a value between two multiples is vetoed and lands on the multiple below.

#include <cstdint>

class KelNumEdit;
class wxSizer;
class wxSpinButton;
class wxSpinEvent;
class wxCommandEvent;
class wxWindow;

class KelTimeField {
public:
    KelTimeField() = default;
    KelTimeField(const KelTimeField&) = delete;
    KelTimeField& operator=(const KelTimeField&) = delete;

    // Makes the edit and the spin on the panel; both keep the given ids as window ids.
    void Create(wxWindow* parent, int editId, int spinId);
    bool IsCreated() const { return m_edit != nullptr; }
    KelNumEdit* GetEdit() const { return m_edit; }
    wxSpinButton* GetSpin() const { return m_spin; }
    // The edit and the spin side by side.
    wxSizer* MakeSizer() const;

    // At least 1; the edit's step and the spin's stride.
    void SetUnit(std::uint32_t unit);
    std::uint32_t GetUnit() const { return m_unit; }
    // A minimum above the maximum leaves the maximum alone as the range, so no value passes it. An
    // empty text that is not allowed becomes the minimum.
    void SetRange(std::uint32_t minimum, std::uint32_t maximum);
    std::uint32_t GetMinimum() const { return m_minimum; }
    std::uint32_t GetMaximum() const { return m_maximum; }
    // The most characters the edit takes: the decimal digits of the value.
    void SetTextLimitFor(std::uint32_t value);
    void SetAllowEmpty(bool allow);

    void SetValue(std::uint32_t value);
    void Clear();
    bool IsEmpty() const;
    // The edit's text as an unsigned number; false for an empty or unreadable text.
    bool Read(std::uint32_t& value) const;
    // Clamps the text to the range and rounds it down to the unit.
    void Normalize();
    void Enable(bool enable);

    // The value a spin click would give, from the edit's value: up to the next multiple of the unit,
    // down to the multiple below it (or one unit down from a multiple), within the range.
    std::uint32_t NextValue(std::uint32_t value, bool up) const;

    static int CountDigits(std::uint32_t value);

private:
    void OnText(wxCommandEvent& event);
    void OnSpinStep(wxSpinEvent& event);
    void ApplyRange();
    void SyncSpin();
    std::uint32_t EditValue() const;

    KelNumEdit* m_edit = nullptr;
    wxSpinButton* m_spin = nullptr;
    std::uint32_t m_unit = 1;
    std::uint32_t m_minimum = 0;
    std::uint32_t m_maximum = 0;
};
