#pragma once
// The transport messages that the play keys of the views and bars and the emulator views post to the
// main window. One event type per message; the number of the message is kept beside it.

#include "app/controls/KelControlEvents.h"

inline constexpr int kKelMsgPlayPause = kKelWmUser + 5;
inline constexpr int kKelMsgPlay = kKelWmUser + 6;
inline constexpr int kKelMsgStop = kKelWmUser + 7;
inline constexpr int kKelMsgGoToStart = kKelWmUser + 8;
inline constexpr int kKelMsgPause = kKelWmUser + 9;
inline constexpr int kKelMsgRewind = kKelWmUser + 10;
inline constexpr int kKelMsgStepBack = kKelWmUser + 11;
inline constexpr int kKelMsgStepForward = kKelWmUser + 12;
inline constexpr int kKelMsgForward = kKelWmUser + 13;
inline constexpr int kKelMsgMarkPlayPosition = kKelWmUser + 15;

wxDECLARE_EVENT(wxEVT_KEL_PLAY_PAUSE, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_KEL_PLAY, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_KEL_STOP, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_KEL_GO_TO_START, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_KEL_PAUSE, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_KEL_REWIND, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_KEL_STEP_BACK, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_KEL_STEP_FORWARD, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_KEL_FORWARD, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_KEL_MARK_PLAY_POSITION, wxCommandEvent);

// The event type of a transport message number, or wxEVT_NULL.
wxEventType KelTransportEventType(int message);
