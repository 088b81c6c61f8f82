#include "app/base/KelFrameWnd.h"

#include "resources/strings/KelStrings.h"

#include <wx/menu.h>

KelFrameWnd::KelFrameWnd()
{
    BindMenuEvents();
}

KelFrameWnd::KelFrameWnd(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style, const wxString& name)
    : wxFrame(parent, id, title, pos, size, style, name)
{
    BindMenuEvents();
}

void KelFrameWnd::BindMenuEvents()
{
    Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        event.Skip();
        EnterMenuLoop();
    });
    // Not skipped: the prompt goes into the title instead of the status bar.
    Bind(wxEVT_MENU_HIGHLIGHT, [this](wxMenuEvent& event) { SelectMenuItem(event.GetMenuId()); });
    Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
        event.Skip();
        // Submenus close on their own; the loop ends with the menu of the bar.
        const wxMenu* menu = event.GetMenu();
        if (!menu || !menu->GetParent()) {
            ExitMenuLoop();
        }
    });
}

wxString KelFrameWnd::PromptOf(int id)
{
    if (id <= 0) {
        return {};
    }
    const wxString text = wxString::FromUTF8(KelLoadString(static_cast<std::uint32_t>(id)));
    return text.BeforeFirst('\n');
}

void KelFrameWnd::EnterMenuLoop()
{
    if (!m_inMenuLoop) {
        m_savedTitle = GetTitle();
        m_inMenuLoop = true;
    }
}

void KelFrameWnd::SelectMenuItem(int id)
{
    if (!m_inMenuLoop) {
        return;
    }
    // Separators and submenus have no command: the normal title shows.
    if (id == wxID_NONE || id == wxID_SEPARATOR) {
        SetTitle(m_savedTitle);
        return;
    }
    SetTitle(PromptOf(id));
}

void KelFrameWnd::ExitMenuLoop()
{
    if (m_inMenuLoop) {
        m_inMenuLoop = false;
        SetTitle(m_savedTitle);
    }
}
