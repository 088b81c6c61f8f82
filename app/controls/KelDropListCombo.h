#pragma once
// A combo box whose drop-down list (CDropList) ignores the right mouse button, so that a right click
// cannot pick an entry by accident.

#include <wx/combo.h>
#include <wx/listbox.h>

class CDropList : public wxListBox, public wxComboPopup {
public:
    CDropList() = default;

    bool Create(wxWindow* parent) override;
    wxWindow* GetControl() override { return this; }
    void SetStringValue(const wxString& value) override;
    wxString GetStringValue() const override;
    wxSize GetAdjustedSize(int minWidth, int prefHeight, int maxHeight) override;

private:
    void OnLeftUp(wxMouseEvent& event);
    void OnRightButton(wxMouseEvent& event);
};

class KelDropListCombo : public wxComboCtrl {
public:
    KelDropListCombo(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);

    // Puts the CDropList under the combo box; the constructor does it, a second call changes nothing.
    void SubclassDropList();
    CDropList* GetDropList() const { return m_list; }
    int Append(const wxString& item);
    int GetSelection() const;
    void SetSelection(int index);
    unsigned int GetCount() const;

private:
    CDropList* m_list = nullptr;
};
