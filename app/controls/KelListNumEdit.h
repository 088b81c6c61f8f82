#pragma once
// The in-place number editor of the list edit view: the arrow keys step the value, Enter and Esc tell
// the parent, and the edited object stays busy while the editor lives.

#include "app/controls/KelNumEdit.h"

class KelDataObject;

class KelListNumEdit : public KelNumEdit {
public:
    KelListNumEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = 0);
    ~KelListNumEdit() override;

    // Holds the object busy until the editor goes; an earlier object is released first.
    void Attach(KelDataObject* object);

protected:
    void OnKeyDown(wxKeyEvent& event) override;

private:
    KelDataObject* m_object = nullptr;
};
