#pragma once
// The list of the XV registration dialog: a left double click outside every entry posts message 1124
// (make a new script) to the parent, then the list handles the click as usual.

#include <wx/listbox.h>

wxDECLARE_EVENT(kKelEvtXvListNew, wxCommandEvent);

class KelXvListBox : public wxListBox {
public:
    static constexpr int kNewScriptMessage = 1124;

    KelXvListBox(wxWindow* parent, wxWindowID id, const wxSize& size);

private:
    void OnDoubleClick(wxMouseEvent& event);
};
