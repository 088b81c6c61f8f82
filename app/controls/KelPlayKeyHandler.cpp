/*
 * Turns a key press into a transport command event for the main window. The key code is first
 * mapped to a message number, then the target window is looked up, and an event is queued only
 * when both exist; otherwise the key is reported as not handled.
 */
#include "app/controls/KelPlayKeyHandler.h"

#include "app/controls/KelTransportMessages.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/window.h>

int KelPlayKeyHandler::PlayKeyMessage(int keyCode, bool controlDown)
{
    switch (keyCode) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return kKelMsgPlay;
    case WXK_SPACE:
        return kKelMsgPlayPause;
    case 'I':
        return controlDown ? kKelMsgMarkPlayPosition : 0;
    case WXK_NUMPAD0:
        return kKelMsgStop;
    case WXK_NUMPAD1:
        return kKelMsgGoToStart;
    case WXK_NUMPAD2:
        return kKelMsgPause;
    case WXK_NUMPAD4:
        return kKelMsgRewind;
    case WXK_NUMPAD5:
        return kKelMsgStepBack;
    case WXK_NUMPAD6:
        return kKelMsgStepForward;
    case WXK_NUMPAD_ADD:
        return kKelMsgForward;
    default:
        return 0;
    }
}

bool KelPlayKeyHandler::HandlePlayKey(const wxKeyEvent& event)
{
    const int message = PlayKeyMessage(event.GetKeyCode(), event.ControlDown());
    wxWindow* target = GetPlayKeyTarget();
    if (message == 0 || target == nullptr) {
        return false;
    }
    auto* posted = new wxCommandEvent(KelTransportEventType(message), target->GetId());
    posted->SetInt(message);
    // wxQueueEvent takes ownership of the event, so it is not deleted here. It is delivered later
    // by the event loop: true means queued, not carried out.
    wxQueueEvent(target->GetEventHandler(), posted);
    return true;
}

wxWindow* KelPlayKeyHandler::GetPlayKeyTarget() const
{
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}
