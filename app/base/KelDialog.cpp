/*
 * Keeps a dialog registered with the popup guard from its initialisation until it is hidden or
 * destroyed. A flag pairs each registration with one removal, however many of these events arrive.
 */
#include "app/base/KelDialog.h"

#include "app/base/KelPopupGuard.h"

KelDialog::KelDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    Bind(wxEVT_INIT_DIALOG, &KelDialog::OnInitDialog, this);
    Bind(wxEVT_SHOW, &KelDialog::OnShow, this);
}

KelDialog::~KelDialog()
{
    // Covers a dialog destroyed while still shown; after an earlier hide this does nothing.
    Unregister();
}

void KelDialog::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    if (!m_registered) {
        KelPopupGuard::AddWindow(this);
        m_registered = true;
    }
}

void KelDialog::OnShow(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown()) {
        Unregister();
    }
}

void KelDialog::Unregister()
{
    if (!m_registered) {
        return;
    }
    KelPopupGuard::RemoveWindow(this);
    m_registered = false;
    // A parent that is itself being destroyed must not be raised.
    if (wxWindow* parent = GetParent(); parent && !parent->IsBeingDeleted()) {
        parent->Raise();
    }
}
