/*
 * Puts a four-entry choice on the tool bar and turns an index outside 0..3 into entry 0; until
 * CreateCombo has run, SelectEntry does nothing and GetSelectedEntry gives -1.
 */
#include "views/sound/KelPlayInfoToolBar.h"

KelPlayInfoToolBar::KelPlayInfoToolBar(wxWindow* parent, wxWindowID barId) : KelToolBarBase(parent, barId) {}

bool KelPlayInfoToolBar::CreateCombo(wxWindow* owner)
{
    const wxString chips[] = {wxString(), "TQ-3", "ZU-5", "TQ-7"};
    m_combo = new wxChoice(this, kComboId, wxDefaultPosition, wxSize(70, -1), 4, chips);
    AddControl(m_combo);
    // The tool bar lays out an added control on Realize, so this follows AddControl.
    Realize();
    m_owner = owner;
    SelectEntry(0);
    return true;
}

void KelPlayInfoToolBar::SelectEntry(int index)
{
    if (m_combo) {
        m_combo->SetSelection(index >= 0 && index <= 3 ? index : 0);
    }
}

int KelPlayInfoToolBar::GetSelectedEntry() const
{
    return m_combo ? m_combo->GetSelection() : -1;
}
