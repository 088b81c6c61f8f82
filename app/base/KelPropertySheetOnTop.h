#pragma once
// The base of the program's property sheets: OK and Cancel without an Apply button, registered with the
// popup guard and owning the application's message boxes while it is up, and a close code that a page
// leaves before it closes the sheet (the text pages store -5 before OK and -6 before Cancel).

#include <wx/propdlg.h>

#include <cstdint>

class KelPropertySheetOnTop : public wxPropertySheetDialog {
public:
    KelPropertySheetOnTop(wxWindow* parent, const wxString& caption);
    ~KelPropertySheetOnTop() override;

    void SetCloseCode(std::int32_t code) { m_closeCode = code; }
    std::int32_t GetCloseCode() const { return m_closeCode; }
    bool IsRegistered() const { return m_registered; }

private:
    void OnShow(wxShowEvent& event);
    void Register();
    void Unregister();

    std::int32_t m_closeCode = 0;
    bool m_registered = false;
};
