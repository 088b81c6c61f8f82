/*
 * Takes over the keyboard handling of an editable combo box and reads its text as a number. Enter
 * is caught on key-down and posted to the parent, other characters go through a filter that
 * depends on the hexadecimal flag, and parsing works on whatever text is there when asked.
 */
#include "app/bars/KelNumCombo.h"

#include "app/bars/KelBarMessages.h"

#include <cstdlib>

KelNumCombo::KelNumCombo(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxComboBox(parent, id, wxEmptyString, pos, size, 0, nullptr, wxTE_PROCESS_ENTER)
{
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (!HandleKeyDown(event.GetKeyCode())) {
            event.Skip();
        }
    });
    Bind(wxEVT_CHAR, [this](wxKeyEvent& event) {
        const int ch =
            event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey()) : event.GetKeyCode();
        // An event that is not skipped ends here, so a refused character never gets into the text.
        if (PassesChar(ch, m_hex)) {
            event.Skip();
        }
    });
    // Where the toolkit turns Enter into its own notification, it is still the parent's.
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { HandleKeyDown(WXK_RETURN); });
}

bool KelNumCombo::HandleKeyDown(int keyCode)
{
    if (keyCode != WXK_RETURN && keyCode != WXK_NUMPAD_ENTER) {
        return false;
    }
    KelPostToParent(this, wxEVT_KEL_NUMCOMBO_ENTER);
    return true;
}

bool KelNumCombo::PassesChar(int ch, bool hex)
{
    // Codes below 32 are control characters such as Backspace, which editing needs in both modes.
    if (ch < 32 || (ch >= '0' && ch <= '9')) {
        return true;
    }
    if (!hex) {
        return false;
    }
    return (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F') || ch == 'h' || ch == 'H' || ch == 'x' ||
           ch == 'X';
}

long KelNumCombo::ParseNumber(const wxString& text, bool hex)
{
    std::string s = text.ToStdString();
    if (!hex) {
        return std::strtol(s.c_str(), nullptr, 10);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == 'h')) {
        s.pop_back();
    }
    // "0x1Fh" has lost its "h" by now; skipping "0" and then "x" leaves "1F", which gives 31. A
    // plain "0" leaves nothing, and the bare "0x" parses as 0.
    std::size_t start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '0')) {
        ++start;
    }
    while (start < s.size() && (s[start] == 'x' || s[start] == 'X')) {
        ++start;
    }
    return std::strtol(("0x" + s.substr(start)).c_str(), nullptr, 16);
}
