#pragma once
// The base of the program's tool bars: the buttons come from a table of command ids (0 for a separator)
// with their pictures and tooltips, and buttons named with AddRepeatCommand repeat their command while
// held: after a first delay of 500 ms the bar sends the command to its parent frame every repeat period.
// A press still acts once in the normal way when it is released.

#include <wx/aui/auibar.h>
#include <wx/timer.h>

#include <vector>

class KelToolBarBase : public wxAuiToolBar {
public:
    static constexpr int kRepeatTimerId = 100;
    static constexpr int kDelayTimerId = 101;
    static constexpr int kDelayMs = 500;
    static constexpr int kDefaultRepeatPeriodMs = 200;
    static constexpr int kToolSize = 16;

    KelToolBarBase(wxWindow* parent, wxWindowID barId);
    ~KelToolBarBase() override;

    // Adds the buttons of the table in order; 0 adds a separator. Realizes the bar.
    void LoadTools(const std::vector<int>& commands);
    const std::vector<int>& GetCommands() const { return m_commands; }

    // Adds the id unless it is there already. Returns 1.
    int AddRepeatCommand(int commandId);
    const std::vector<int>& GetRepeatCommands() const { return m_repeatCommands; }
    void SetRepeatPeriod(int ms) { m_repeatPeriod = ms; }
    int GetRepeatPeriod() const { return m_repeatPeriod; }

    // The press, the release and the ticks of the two timers, public so that they can be driven.
    void PressAt(const wxPoint& point);
    void Release();
    void OnRepeatTimer(int timerId);
    int GetPressedCommand() const { return m_pressed; }
    bool IsDelayRunning() const { return m_delayTimer.IsRunning(); }
    bool IsRepeatRunning() const { return m_repeatTimer.IsRunning(); }

protected:
    // Adds one button of the table; the zoom bar puts its list in place of one.
    void AddCommandTool(int commandId);

private:
    void StopTimers();

    std::vector<int> m_commands;
    std::vector<int> m_repeatCommands;
    int m_pressed = 0;
    int m_repeatPeriod = kDefaultRepeatPeriodMs;
    wxTimer m_repeatTimer;
    wxTimer m_delayTimer;
};
