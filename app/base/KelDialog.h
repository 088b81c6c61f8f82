#pragma once
// The base of the program's dialogs: while its window is up it is registered with the popup guard, so
// that the program's other windows cannot be activated over it, and when it goes the activation goes
// back to its parent. A modal dialog here outlives its run hidden, so hiding it ends the registration.

#include <wx/dialog.h>

class KelDialog : public wxDialog {
public:
    KelDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);
    ~KelDialog() override;

    bool IsRegistered() const { return m_registered; }

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnShow(wxShowEvent& event);
    void Unregister();

    bool m_registered = false;
};
