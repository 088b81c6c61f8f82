#include "app/base/KelPropertySheetOnTop.h"

#include "app/base/KelMessageBox.h"
#include "app/base/KelPopupGuard.h"

KelPropertySheetOnTop::KelPropertySheetOnTop(wxWindow* parent, const wxString& caption)
    : wxPropertySheetDialog(parent, wxID_ANY, caption)
{
    CreateButtons(wxOK | wxCANCEL);
    Bind(wxEVT_SHOW, &KelPropertySheetOnTop::OnShow, this);
}

KelPropertySheetOnTop::~KelPropertySheetOnTop()
{
    Unregister();
}

void KelPropertySheetOnTop::OnShow(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown()) {
        Register();
    } else {
        Unregister();
    }
}

void KelPropertySheetOnTop::Register()
{
    if (m_registered) {
        return;
    }
    KelPopupGuard::AddWindow(this);
    KelMessageBox::SetModelessOwner(this);
    m_registered = true;
}

void KelPropertySheetOnTop::Unregister()
{
    if (!m_registered) {
        return;
    }
    KelPopupGuard::RemoveWindow(this);
    m_registered = false;
    if (wxWindow* parent = GetParent(); parent && !parent->IsBeingDeleted()) {
        parent->Raise();
    }
    KelMessageBox::ClearModelessOwner();
}
