/*
 * Defines the controls' event types and queues notifications to the parent, which handles them
 * after the control's current handler has returned.
 */
#include "app/controls/KelControlEvents.h"

#include <wx/window.h>

wxDEFINE_EVENT(wxEVT_KEL_TAB_CHANGING, wxNotifyEvent);
wxDEFINE_EVENT(wxEVT_KEL_TAB_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_LIST_COPY, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_LIST_PASTE, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_EDIT_COMMIT, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_EDIT_CANCEL, wxCommandEvent);

void KelPostToParent(wxWindow* control, wxEventType type, void* clientData)
{
    wxWindow* parent = control->GetParent();
    if (parent == nullptr) {
        return;
    }
    auto* event = new wxCommandEvent(type, control->GetId());
    event->SetEventObject(control);
    event->SetClientData(clientData);
    // The queue takes ownership of the event, but not of the client data, which must outlive the
    // delivery.
    wxQueueEvent(parent->GetEventHandler(), event);
}
