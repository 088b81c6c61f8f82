/*
 * Gives a panel auto-repeating buttons by watching the mouse events of its direct children. A
 * press on a registered child starts a one-shot delay, then a periodic timer queues the child's
 * command to the parent until release. The handlers skip their events, so the child still does its
 * own press and click handling. The panel also queues an event to itself on construction.
 */
#include "app/base/KelDialogBar.h"

#include <algorithm>

wxDEFINE_EVENT(KEL_EVT_DIALOGBAR_CREATED, wxCommandEvent);

KelDialogBar::KelDialogBar(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id), m_repeatTimer(this, kRepeatTimerId), m_firstDelayTimer(this, kFirstDelayTimerId)
{
    Bind(wxEVT_TIMER, &KelDialogBar::OnTimerEvent, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        event.Skip();
        StopRepeat();
    });
    Bind(wxEVT_LEFT_UP, &KelDialogBar::OnChildLeftUp, this);
    // Queued and not sent, so it is handled from the event loop after the derived constructors
    // have run and bound their handlers.
    wxQueueEvent(this, new wxCommandEvent(KEL_EVT_DIALOGBAR_CREATED, GetId()));
}

KelDialogBar::~KelDialogBar()
{
    m_repeatTimer.Stop();
    m_firstDelayTimer.Stop();
}

bool KelDialogBar::AddRepeatCommand(unsigned int commandId)
{
    if (std::find(m_repeatCommands.begin(), m_repeatCommands.end(), commandId) == m_repeatCommands.end()) {
        m_repeatCommands.push_back(commandId);
    }
    return true;
}

void KelDialogBar::AddChild(wxWindowBase* child)
{
    // The toolkit calls this for each child as it is created, so derived bars need not hook up
    // their buttons themselves.
    wxPanel::AddChild(child);
    // Presses on a direct child reach the bar before the child handles them.
    child->Bind(wxEVT_LEFT_DOWN, &KelDialogBar::OnChildLeftDown, this);
    child->Bind(wxEVT_LEFT_UP, &KelDialogBar::OnChildLeftUp, this);
}

void KelDialogBar::OnChildLeftDown(wxMouseEvent& event)
{
    // The child gets the press as usual afterwards.
    event.Skip();
    auto* child = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (child && child->IsShown() && child->IsEnabled()) {
        OnButtonDown(child);
    } else {
        // A press on a hidden or disabled child also ends any repeat still running.
        StopRepeat();
    }
}

void KelDialogBar::OnChildLeftUp(wxMouseEvent& event)
{
    event.Skip();
    StopRepeat();
}

void KelDialogBar::OnButtonDown(wxWindow* child)
{
    m_repeatTimer.Stop();
    m_firstDelayTimer.Stop();
    if (!child) {
        return;
    }
    m_currentCommand = child->GetId();
    // Ids the toolkit generates are negative; the test keeps them from turning into large unsigned
    // values in the search.
    const bool repeats = m_currentCommand > 0 &&
                         std::find(m_repeatCommands.begin(), m_repeatCommands.end(),
                                   static_cast<unsigned int>(m_currentCommand)) != m_repeatCommands.end();
    if (repeats) {
        m_firstDelayTimer.StartOnce(kFirstDelayMs);
    }
}

void KelDialogBar::StopRepeat()
{
    m_repeatTimer.Stop();
    m_firstDelayTimer.Stop();
    // With the command at 0, a repeat tick that was already pending sends nothing.
    m_currentCommand = 0;
}

void KelDialogBar::OnTimerEvent(wxTimerEvent& event)
{
    OnTimer(event.GetId());
}

void KelDialogBar::OnTimer(int timerId)
{
    if (timerId == kFirstDelayTimerId) {
        m_firstDelayTimer.Stop();
        // At the default period the first repeat comes 500 + 200 = 700 ms after the press, and
        // later ones every 200 ms.
        m_repeatTimer.Start(m_repeatPeriod);
    } else if (timerId == kRepeatTimerId && m_currentCommand != 0) {
        if (wxWindow* frame = GetParent()) {
            auto* command = new wxCommandEvent(wxEVT_BUTTON, m_currentCommand);
            command->SetEventObject(this);
            // The queue owns the event from here on, so it must not be deleted.
            wxQueueEvent(frame, command);
        }
    }
}
