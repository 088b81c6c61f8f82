#pragma once
// The play information tool bar: the Play Information and Mixer buttons and the list of sound chips the
// document needs (an empty entry, "TQ-3", "ZU-5", "TQ-7").

#include "app/bars/KelToolBarBase.h"

#include <wx/choice.h>

class KelPlayInfoToolBar : public KelToolBarBase {
public:
    static constexpr int kComboId = 27012;

    KelPlayInfoToolBar(wxWindow* parent, wxWindowID barId);

    // Adds the chip list after the buttons; false when it cannot be made.
    bool CreateCombo(wxWindow* owner);
    // Selects entry 0..3; other values select the empty entry.
    void SelectEntry(int index);
    int GetSelectedEntry() const;
    wxChoice* GetCombo() const { return m_combo; }

private:
    wxChoice* m_combo = nullptr;
    wxWindow* m_owner = nullptr;
};
