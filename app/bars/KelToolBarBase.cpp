/*
 * Builds a tool bar from command ids and adds auto-repeat for held buttons. A press records the
 * button's id and, if that id is registered, starts a one-shot delay timer, whose tick starts the
 * periodic timer that queues the command to the parent. Release stops both timers and clears the
 * id, and the mouse events are skipped so that the toolkit still handles the click itself.
 */
#include "app/bars/KelToolBarBase.h"

#include "app/bars/KelBarArt.h"
#include "app/bars/KelBarMessages.h"

#include <algorithm>

KelToolBarBase::KelToolBarBase(wxWindow* parent, wxWindowID barId)
    : wxAuiToolBar(parent, barId, wxDefaultPosition, wxDefaultSize,
                   wxAUI_TB_HORZ_LAYOUT | wxAUI_TB_PLAIN_BACKGROUND),
      m_repeatTimer(this, kRepeatTimerId), m_delayTimer(this, kDelayTimerId)
{
    SetToolBitmapSize(wxSize(kToolSize, kToolSize));
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        PressAt(event.GetPosition());
        event.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        Release();
        event.Skip();
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent& event) { OnRepeatTimer(event.GetId()); });
}

KelToolBarBase::~KelToolBarBase()
{
    // No tick may arrive once the bar, which owns both timers, is going away.
    StopTimers();
}

void KelToolBarBase::AddCommandTool(int commandId)
{
    if (commandId == 0) {
        AddSeparator();
        return;
    }
    const wxString tip = KelCommandTip(commandId);
    AddTool(commandId, tip, KelToolArt(commandId, kToolSize), tip);
}

void KelToolBarBase::LoadTools(const std::vector<int>& commands)
{
    // The table is kept, so that a derived bar can lay out the buttons again from it.
    m_commands = commands;
    for (int id : commands) {
        AddCommandTool(id);
    }
    Realize();
}

int KelToolBarBase::AddRepeatCommand(int commandId)
{
    if (std::find(m_repeatCommands.begin(), m_repeatCommands.end(), commandId) == m_repeatCommands.end()) {
        m_repeatCommands.push_back(commandId);
    }
    return 1;
}

void KelToolBarBase::StopTimers()
{
    m_repeatTimer.Stop();
    m_delayTimer.Stop();
}

void KelToolBarBase::PressAt(const wxPoint& point)
{
    // Every press starts from a clean state, so a repeat left over from an earlier press cannot go
    // on under a new button.
    StopTimers();
    m_pressed = 0;
    const wxAuiToolBarItem* item = FindToolByPosition(point.x, point.y);
    // Separators, embedded controls and disabled buttons leave the pressed id at 0.
    if (item && item->GetKind() == wxITEM_NORMAL && item->IsActive()) {
        m_pressed = item->GetId();
    }
    if (m_pressed != 0 &&
        std::find(m_repeatCommands.begin(), m_repeatCommands.end(), m_pressed) != m_repeatCommands.end()) {
        m_delayTimer.StartOnce(kDelayMs);
    }
}

void KelToolBarBase::Release()
{
    StopTimers();
    m_pressed = 0;
}

void KelToolBarBase::OnRepeatTimer(int timerId)
{
    if (timerId == kDelayTimerId) {
        m_delayTimer.Stop();
        // The first repeat comes one period after the delay: with the defaults, 500 + 200 = 700 ms
        // after the press.
        m_repeatTimer.Start(m_repeatPeriod);
    } else if (timerId == kRepeatTimerId && m_pressed != 0) {
        if (wxWindow* frame = GetParent()) {
            auto* command = new wxCommandEvent(wxEVT_TOOL, m_pressed);
            command->SetEventObject(this);
            // Queuing lets the timer handler finish before the command runs; the queue takes
            // ownership of the event.
            wxQueueEvent(frame->GetEventHandler(), command);
        }
    }
}
