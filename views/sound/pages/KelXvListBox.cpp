/*
 * Turns a double click on empty list space into an event for the parent; being posted, not sent
 * directly, it is handled after the click has run its course.
 */
#include "views/sound/pages/KelXvListBox.h"

wxDEFINE_EVENT(kKelEvtXvListNew, wxCommandEvent);

KelXvListBox::KelXvListBox(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxListBox(parent, id, wxDefaultPosition, size, 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL)
{
    Bind(wxEVT_LEFT_DCLICK, &KelXvListBox::OnDoubleClick, this);
}

void KelXvListBox::OnDoubleClick(wxMouseEvent& event)
{
    if (HitTest(event.GetPosition()) == wxNOT_FOUND && GetParent() != nullptr) {
        wxCommandEvent posted(kKelEvtXvListNew, kNewScriptMessage);
        posted.SetEventObject(this);
        wxPostEvent(GetParent(), posted);
    }
    event.Skip();
}
