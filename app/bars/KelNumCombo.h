#pragma once
// A combo box for a whole number, typed in decimal or (in hexadecimal mode) as "1F", "0x1F" or "1Fh".
// Keys that cannot belong to such a number are swallowed, and Enter is reported to the parent instead
// of reaching the edit field.

#include <wx/combobox.h>

class KelNumCombo : public wxComboBox {
public:
    KelNumCombo(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    void SetHexMode(bool on) { m_hex = on; }
    bool IsHexMode() const { return m_hex; }

    // The number in the edit text.
    long GetValueNumber() const { return ParseNumber(GetValue(), m_hex); }
    static long ParseNumber(const wxString& text, bool hex);
    // Whether a typed character passes the filter of the mode.
    static bool PassesChar(int ch, bool hex);
    // Enter: posts the notification to the parent. True when the key was taken.
    bool HandleKeyDown(int keyCode);

private:
    bool m_hex = false;
};
