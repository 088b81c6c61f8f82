#pragma once
// The frame-window base of the main frame and the editor frames: while a menu is open the title shows
// the prompt of the highlighted command (its string-table text up to the first line break), and the
// title comes back when the menu closes.

#include <wx/frame.h>

class KelFrameWnd : public wxFrame {
public:
    KelFrameWnd();
    KelFrameWnd(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE,
                const wxString& name = wxASCII_STR(wxFrameNameStr));

    // The handlers of the menu loop, public so that they can be driven without a pointer.
    void EnterMenuLoop();
    void SelectMenuItem(int id);
    void ExitMenuLoop();

    // The prompt of a command: its string up to the first "\n"; empty when there is none.
    static wxString PromptOf(int id);

private:
    void BindMenuEvents();

    wxString m_savedTitle;
    bool m_inMenuLoop = false;
};
