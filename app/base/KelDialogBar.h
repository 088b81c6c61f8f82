#pragma once
// The base of the main frame's dialog bars. Once its window exists it posts itself
// KEL_EVT_DIALOGBAR_CREATED (the bar's private message WM_USER + 1), so that a derived bar can finish
// its set-up after creation. Buttons registered with AddRepeatCommand repeat while held: after a
// first delay of 500 ms the bar sends the button's command to its parent frame every repeat period.

#include <wx/panel.h>
#include <wx/timer.h>

#include <vector>

wxDECLARE_EVENT(KEL_EVT_DIALOGBAR_CREATED, wxCommandEvent);

class KelDialogBar : public wxPanel {
public:
    static constexpr int kRepeatTimerId = 100;
    static constexpr int kFirstDelayTimerId = 101;
    static constexpr int kFirstDelayMs = 500;
    static constexpr int kDefaultRepeatPeriodMs = 200;
    static constexpr int kCreatedMessage = 0x400 + 1;

    KelDialogBar(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~KelDialogBar() override;

    // Registers a command for auto-repeat; an id already there is not added again. Returns true.
    bool AddRepeatCommand(unsigned int commandId);
    const std::vector<unsigned int>& GetRepeatCommands() const { return m_repeatCommands; }
    void SetRepeatPeriod(int ms) { m_repeatPeriod = ms; }

    // A left-button press over a child (seen before the child handles it) and any release.
    void OnButtonDown(wxWindow* child);
    void StopRepeat();
    // The two timers' ticks.
    void OnTimer(int timerId);

    int GetCurrentCommand() const { return m_currentCommand; }
    const wxTimer& GetRepeatTimer() const { return m_repeatTimer; }
    const wxTimer& GetFirstDelayTimer() const { return m_firstDelayTimer; }

    void AddChild(wxWindowBase* child) override;

private:
    void OnChildLeftDown(wxMouseEvent& event);
    void OnChildLeftUp(wxMouseEvent& event);
    void OnTimerEvent(wxTimerEvent& event);

    std::vector<unsigned int> m_repeatCommands;
    int m_currentCommand = 0;
    wxTimer m_repeatTimer;
    wxTimer m_firstDelayTimer;
    int m_repeatPeriod = kDefaultRepeatPeriodMs;
};
