#pragma once
// What the controls tell their parents. Each private message of a control is one event type; the
// message number it stands for is kept beside it. A control sends (processes at once) what the parent may
// refuse and posts what only informs.

#include <wx/event.h>

inline constexpr int kKelWmUser = 0x400;

// Tab strip: asks whether the clicked tab may become selected (sent; Veto() refuses; client data = the
// tab's item data), then tells that it became selected (posted).
inline constexpr int kKelMsgTabChanging = kKelWmUser + 2;
inline constexpr int kKelMsgTabChanged = kKelWmUser + 1;
wxDECLARE_EVENT(wxEVT_KEL_TAB_CHANGING, wxNotifyEvent);
wxDECLARE_EVENT(wxEVT_KEL_TAB_CHANGED, wxCommandEvent);

// List controls: Copy and Paste from the context menu or Ctrl+C / Ctrl+V (posted).
inline constexpr int kKelMsgListCopy = kKelWmUser + 1;
inline constexpr int kKelMsgListPaste = kKelWmUser + 2;
wxDECLARE_EVENT(wxEVT_KEL_LIST_COPY, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_KEL_LIST_PASTE, wxCommandEvent);

// In-place number editor: Enter and Esc (posted).
inline constexpr int kKelMsgEditCommit = kKelWmUser + 1;
inline constexpr int kKelMsgEditCancel = kKelWmUser + 2;
wxDECLARE_EVENT(wxEVT_KEL_EDIT_COMMIT, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_KEL_EDIT_CANCEL, wxCommandEvent);

// Posts a command event of the given type from a control to its parent.
void KelPostToParent(wxWindow* control, wxEventType type, void* clientData = nullptr);
