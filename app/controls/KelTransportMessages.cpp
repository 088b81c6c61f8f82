/*
 * Defines the transport event types and translates message numbers into them. wxDEFINE_EVENT draws
 * each type's value from wxWidgets at start-up, so it bears no relation to the message number and
 * the switch is the link between them.
 */
#include "app/controls/KelTransportMessages.h"

wxDEFINE_EVENT(wxEVT_KEL_PLAY_PAUSE, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_PLAY, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_STOP, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_GO_TO_START, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_PAUSE, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_REWIND, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_STEP_BACK, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_STEP_FORWARD, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_FORWARD, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_MARK_PLAY_POSITION, wxCommandEvent);

// The numbers have a gap: kKelWmUser + 14 has no case and gives wxEVT_NULL, like any unknown
// number. A new message needs its declaration, definition and case added together.
wxEventType KelTransportEventType(int message)
{
    switch (message) {
    case kKelMsgPlayPause:
        return wxEVT_KEL_PLAY_PAUSE;
    case kKelMsgPlay:
        return wxEVT_KEL_PLAY;
    case kKelMsgStop:
        return wxEVT_KEL_STOP;
    case kKelMsgGoToStart:
        return wxEVT_KEL_GO_TO_START;
    case kKelMsgPause:
        return wxEVT_KEL_PAUSE;
    case kKelMsgRewind:
        return wxEVT_KEL_REWIND;
    case kKelMsgStepBack:
        return wxEVT_KEL_STEP_BACK;
    case kKelMsgStepForward:
        return wxEVT_KEL_STEP_FORWARD;
    case kKelMsgForward:
        return wxEVT_KEL_FORWARD;
    case kKelMsgMarkPlayPosition:
        return wxEVT_KEL_MARK_PLAY_POSITION;
    default:
        return wxEVT_NULL;
    }
}
