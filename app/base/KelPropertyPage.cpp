/*
 * Looks up a page's controls and gives the page its panel, skipping the reload on first
 * activation.
 */
#include "app/base/KelPropertyPage.h"

#include <wx/window.h>

wxWindow* KelPropertyPage::FindControl(int id) const
{
    return m_window ? m_window->FindWindow(id) : nullptr;
}

void KelPropertyPage::Create(wxWindow* panel)
{
    m_window = panel;
    CreateControls(panel);
}

bool KelPropertyPage::OnSetActive()
{
    return m_firstActivation || TransferDataToWindow();
}
