/*
 * Turns a text or string-table id into a KelMessageBoxRequest, shows it and maps the dialog's
 * result to the program's answer codes. Show, ShowId and the model sink all end in ShowCaptioned,
 * which has BuildRequest choose parent and icon, then calls the hook or runs the generic dialog.
 * The parent comes from two weak references kept here: the modeless owner first, the default
 * parent when there is none.
 */
#include "app/base/KelMessageBox.h"

#include "app/base/KelPopupGuard.h"
#include "resources/strings/KelStrings.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
// After msgdlg.h, which declares its base.
#include <wx/generic/msgdlgg.h>
#include <wx/window.h>
#include <wx/weakref.h>

namespace {

// Weak references become null when their window is destroyed, so a request built later does not
// get a dangling parent.
wxWeakRef<wxWindow> g_owner;
wxWeakRef<wxWindow> g_defaultParent;

KelMessageBoxHook& Hook()
{
    static KelMessageBoxHook hook;
    return hook;
}

// Retry/Cancel is built from the OK and Cancel buttons, so wxID_OK gives kKelAnswerRetry there and
// kKelAnswerOk elsewhere. A result that is not listed counts as Cancel, even for a box without
// that button.
int AnswerOf(int wxAnswer, KelMsgButtons buttons)
{
    switch (wxAnswer) {
    case wxID_OK:
        return buttons == KelMsgButtons::RetryCancel ? kKelAnswerRetry : kKelAnswerOk;
    case wxID_YES:
        return kKelAnswerYes;
    case wxID_NO:
        return kKelAnswerNo;
    default:
        return kKelAnswerCancel;
    }
}

int ShowDialog(const KelMessageBoxRequest& request)
{
    // The toolkit's own message dialog of GTK shows no icon any more; the generic one draws the icon of
    // the message's kind.
    wxGenericMessageDialog box(request.parent, request.text, request.caption,
                               KelMessageBox::DialogStyle(request.icon, request.buttons));
    // Only the labels change; the ids stay wxID_OK and wxID_CANCEL, which AnswerOf relies on.
    if (request.buttons == KelMsgButtons::RetryCancel) {
        box.SetOKCancelLabels(wxString::FromUTF8("Retry"), wxString::FromUTF8("Cancel"));
    }
    return AnswerOf(box.ShowModal(), request.buttons);
}

class KelGuiMessageSink : public KelMessageSink {
public:
    int Show(const KelMessage& message) override
    {
        return KelMessageBox::Show(wxString::FromUTF8(message.text), message.icon, message.buttons,
                                   message.stringId);
    }
};

KelGuiMessageSink g_guiSink;

} // namespace

namespace KelMessageBox {

// YesNoCancel with Question, for example, gives wxYES_NO | wxCANCEL | wxICON_QUESTION.
long DialogStyle(KelMsgIcon icon, KelMsgButtons buttons)
{
    long style = 0;
    switch (buttons) {
    case KelMsgButtons::Ok:
        style |= wxOK;
        break;
    case KelMsgButtons::OkCancel:
    case KelMsgButtons::RetryCancel:
        style |= wxOK | wxCANCEL;
        break;
    case KelMsgButtons::YesNo:
        style |= wxYES_NO;
        break;
    case KelMsgButtons::YesNoCancel:
        style |= wxYES_NO | wxCANCEL;
        break;
    }
    switch (icon) {
    case KelMsgIcon::None:
        // No icon bit at all: the generic dialog draws an icon for any bit of the icon mask, and has no
        // picture for wxICON_NONE (it asserts and shows the error icon).
        break;
    case KelMsgIcon::Information:
        style |= wxICON_INFORMATION;
        break;
    case KelMsgIcon::Warning:
        style |= wxICON_EXCLAMATION;
        break;
    case KelMsgIcon::Error:
        style |= wxICON_ERROR;
        break;
    case KelMsgIcon::Question:
        style |= wxICON_QUESTION;
        break;
    }
    return style;
}

KelMessageBoxRequest BuildRequest(const wxString& text, KelMsgIcon icon, KelMsgButtons buttons,
                                  std::uint32_t stringId)
{
    KelMessageBoxRequest request;
    request.caption = kCaption;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.stringId = stringId;
    if (wxWindow* owner = g_owner.get()) {
        request.parent = owner;
        request.underModelessOwner = true;
        // Retry/Cancel keeps no icon, as the other kinds beyond the four plain ones.
        if (icon == KelMsgIcon::None && buttons != KelMsgButtons::RetryCancel) {
            request.icon = KelMsgIcon::Warning;
        }
    } else {
        request.parent = g_defaultParent.get();
    }
    return request;
}

int Show(const wxString& text, KelMsgIcon icon, KelMsgButtons buttons, std::uint32_t stringId)
{
    return ShowCaptioned(text, kCaption, icon, buttons, stringId);
}

int ShowCaptioned(const wxString& text, const wxString& caption, KelMsgIcon icon, KelMsgButtons buttons,
                  std::uint32_t stringId)
{
    KelMessageBoxRequest request = BuildRequest(text, icon, buttons, stringId);
    // BuildRequest has filled in kCaption, so the caption is replaced after it and before the hook
    // sees the request.
    request.caption = caption;
    // Kept in a local, so the window registered before the box is the one removed after it, even
    // if the modeless owner changes meanwhile.
    wxWindow* owner = request.underModelessOwner ? request.parent : nullptr;
    if (owner) {
        KelPopupGuard::AddWindow(owner);
    }
    // A copy, so a hook that calls SetHook while it runs does not destroy the function being
    // executed.
    const KelMessageBoxHook hook = Hook();
    const int answer = hook ? hook(request) : ShowDialog(request);
    if (owner) {
        // Takes back one registration only: a property sheet that registered itself stays in the
        // guard's list after its box closes.
        KelPopupGuard::RemoveWindow(owner);
        owner->Enable();
    }
    return answer;
}

int ShowId(std::uint32_t stringId, KelMsgIcon icon, KelMsgButtons buttons)
{
    return Show(wxString::FromUTF8(KelLoadString(stringId)), icon, buttons, stringId);
}

void SetModelessOwner(wxWindow* owner)
{
    g_owner = owner;
}

void ClearModelessOwner()
{
    g_owner = nullptr;
}

bool HasModelessOwner()
{
    return g_owner.get() != nullptr;
}

wxWindow* GetModelessOwner()
{
    return g_owner.get();
}

void SetDefaultParent(wxWindow* parent)
{
    g_defaultParent = parent;
}

KelMessageBoxHook SetHook(KelMessageBoxHook hook)
{
    // The moved-from function is left in an unspecified state, so the new hook must be assigned
    // straight after.
    KelMessageBoxHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

} // namespace KelMessageBox

// The sink is a static object: callers must not delete it.
KelMessageSink* KelGuiMessageSink()
{
    return &g_guiSink;
}
