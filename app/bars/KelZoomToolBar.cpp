/*
 * Replaces the second button of a tool bar with a list of zooms and reports the user's choice to
 * an owner window. The button table must be loaded before the list is created, and the time mode
 * must be set after that, since setting it is what fills the list. Each entry carries its zoom
 * value as client data, which both selecting and reading back rely on.
 */
#include "app/bars/KelZoomToolBar.h"

#include "app/bars/KelBarMessages.h"

#include <wx/settings.h>

KelZoomToolBar::KelZoomToolBar(wxWindow* parent, wxWindowID barId) : KelToolBarBase(parent, barId) {}

std::vector<KelZoomToolBar::Item> KelZoomToolBar::ZoomItems(int mode)
{
    std::vector<Item> items;
    if (mode == 0) {
        static const char* const kTexts[] = {"MAX",   "500%",  "250%",  "166%",  "125%", "100%",
                                             "83.3%", "71.4%", "62.5%", "55.5%", "50%"};
        static const int kZooms[] = {1, 15, 30, 45, 60, 75, 90, 105, 120, 135, 150};
        // Apart from MAX, the percentage is 7500 / zoom: 30 gives 250%, 75 gives 100% and 90 gives
        // 83.3%, cut to one decimal.
        for (int i = 0; i < 11; ++i) {
            items.push_back({kZooms[i], kTexts[i]});
        }
        return items;
    }
    for (int i = 0; i < 15; ++i) {
        // The steps are 1, 5, 10 and so on up to 70; the first is set to 1 because 5 * 0 would
        // give a zoom of 0.
        const int zoom = i == 0 ? 1 : 5 * i;
        items.push_back({zoom, wxString::Format("%2dmsec/dot", zoom)});
    }
    return items;
}

bool KelZoomToolBar::CreateZoomCombo(wxWindow* owner)
{
    // At least two commands are needed, as the list takes the place of the one at index 1.
    const std::vector<int> commands = GetCommands();
    if (commands.size() < 2) {
        return false;
    }
    m_combo = new wxChoice(this, kComboId, wxDefaultPosition, wxSize(kComboWidth, -1));
    m_combo->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_combo->Bind(wxEVT_CHOICE, &KelZoomToolBar::OnComboChanged, this);
    // The buttons are laid out again with the list in place of the second one.
    Clear();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (i == 1) {
            AddControl(m_combo);
        } else {
            AddCommandTool(commands[i]);
        }
    }
    Realize();
    m_owner = owner;
    return true;
}

bool KelZoomToolBar::SetTimeMode(int mode)
{
    m_timeMode = mode;
    if (m_combo) {
        m_combo->Clear();
        for (const Item& item : ZoomItems(mode)) {
            // The number itself is stored in the pointer, so there is nothing to allocate or free.
            m_combo->Append(item.text, reinterpret_cast<void*>(static_cast<std::intptr_t>(item.zoom)));
        }
        Realize();
    }
    return true;
}

void KelZoomToolBar::SelectZoom(int zoom)
{
    if (!m_combo) {
        return;
    }
    // Setting the selection from code sends no choice event, so the owner is not told about a zoom
    // set this way.
    for (unsigned int i = 0; i < m_combo->GetCount(); ++i) {
        if (static_cast<int>(reinterpret_cast<std::intptr_t>(m_combo->GetClientData(i))) == zoom) {
            m_combo->SetSelection(static_cast<int>(i));
            return;
        }
    }
    m_combo->SetSelection(wxNOT_FOUND);
}

int KelZoomToolBar::GetZoom() const
{
    if (!m_combo || m_combo->GetSelection() == wxNOT_FOUND) {
        // 0 is free to mean "none" because no list contains it. Refilling the list also drops the
        // selection, so the zoom has to be selected again afterwards.
        return 0;
    }
    return static_cast<int>(reinterpret_cast<std::intptr_t>(m_combo->GetClientData(m_combo->GetSelection())));
}

void KelZoomToolBar::OnComboChanged(wxCommandEvent& event)
{
    if (m_owner && m_combo->GetSelection() != wxNOT_FOUND) {
        wxCommandEvent zoom(wxEVT_KEL_ZOOM_CHOSEN, GetId());
        zoom.SetInt(GetZoom());
        zoom.SetEventObject(this);
        // The owner handles the message before this call returns.
        m_owner->GetEventHandler()->ProcessEvent(zoom);
    }
    event.Skip();
}
