/*
 * Defines the bars' two event types and looks up a command's tooltip, with an empty one for ids
 * below 1.
 */
#include "app/bars/KelBarMessages.h"

#include "resources/strings/KelStrings.h"

wxDEFINE_EVENT(wxEVT_KEL_ZOOM_CHOSEN, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_NUMCOMBO_ENTER, wxCommandEvent);

wxString KelCommandTip(int commandId)
{
    if (commandId <= 0) {
        return {};
    }
    const wxString text = wxString::FromUTF8(KelLoadString(static_cast<std::uint32_t>(commandId)));
    return text.AfterLast('\n');
}
