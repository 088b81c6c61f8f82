#pragma once
// Every message box of the program: a string-table id or a ready text, an icon and a button set, shown
// over wxMessageDialog with the caption "VOSK". While a modeless owner is registered (an editor, a
// property sheet) the box belongs to that window, the owner is registered with the popup guard for the
// box's life, and a box without an icon gets the exclamation icon. Model messages (KelMessages.h) reach
// the same box once the application puts KelGuiMessageSink into its model registry.
//
// Tests install a hook that sees each box as it would be shown and answers it.

#include "resources/strings/KelMessages.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>

class wxWindow;

struct KelMessageBoxRequest {
    wxString caption;
    wxString text;
    KelMsgIcon icon = KelMsgIcon::None;
    KelMsgButtons buttons = KelMsgButtons::Ok;
    std::uint32_t stringId = 0;
    wxWindow* parent = nullptr;
    bool underModelessOwner = false;
};

using KelMessageBoxHook = std::function<int(const KelMessageBoxRequest&)>;

namespace KelMessageBox {

inline constexpr const char* kCaption = "VOSK";

// Shows the box and returns the answer (kKelAnswerOk, kKelAnswerYes...).
int Show(const wxString& text, KelMsgIcon icon = KelMsgIcon::None, KelMsgButtons buttons = KelMsgButtons::Ok,
         std::uint32_t stringId = 0);
int ShowId(std::uint32_t stringId, KelMsgIcon icon = KelMsgIcon::None, KelMsgButtons buttons = KelMsgButtons::Ok);
// The few boxes whose caption is not the program's name (a file question captioned "Save As").
int ShowCaptioned(const wxString& text, const wxString& caption, KelMsgIcon icon, KelMsgButtons buttons,
                  std::uint32_t stringId = 0);

void SetModelessOwner(wxWindow* owner);
void ClearModelessOwner();
bool HasModelessOwner();
wxWindow* GetModelessOwner();

// The parent of a box without a modeless owner (the main window); null shows it without a parent.
void SetDefaultParent(wxWindow* parent);

// Replaces showing with the hook (null restores showing); returns the previous hook.
KelMessageBoxHook SetHook(KelMessageBoxHook hook);

// The style of the dialog a box is shown in: its buttons and at most one icon bit (none for None).
long DialogStyle(KelMsgIcon icon, KelMsgButtons buttons);

// The request a box would be shown with, after the owner rule.
KelMessageBoxRequest BuildRequest(const wxString& text, KelMsgIcon icon, KelMsgButtons buttons,
                                  std::uint32_t stringId);

} // namespace KelMessageBox

// The sink that routes the model's messages to KelMessageBox, for the program's model registry.
KelMessageSink* KelGuiMessageSink();
