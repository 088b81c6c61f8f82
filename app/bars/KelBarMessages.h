#pragma once
// What the bars tell their owners, one event type per private message, with the message's number kept
// beside it.

#include "app/controls/KelControlEvents.h"

// The zoom bar: the zoom chosen in its list (sent to its owner; GetInt() = the zoom value).
inline constexpr int kKelMsgZoomChosen = kKelWmUser + 16;
wxDECLARE_EVENT(wxEVT_KEL_ZOOM_CHOSEN, wxCommandEvent);

// The number combo: Enter in its edit field (posted to its parent).
inline constexpr int kKelMsgNumComboEnter = kKelWmUser + 1;
wxDECLARE_EVENT(wxEVT_KEL_NUMCOMBO_ENTER, wxCommandEvent);

// The tooltip part of a command's string: the text after its last "\n" (all of it when there is none).
wxString KelCommandTip(int commandId);
