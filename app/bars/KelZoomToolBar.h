#pragma once
// The tool bar with the zoom list in place of its second button. The list holds the zooms of the time
// mode: in musical time 11 steps shown as percentages (75 is 100%), in real time 15 steps of
// milliseconds per dot. A choice in the list is sent to the owner as the zoom message.

#include "app/bars/KelToolBarBase.h"

#include <wx/choice.h>

class KelZoomToolBar : public KelToolBarBase {
public:
    static constexpr int kComboId = 27011;
    static constexpr int kComboWidth = 95;
    static constexpr int kListExtra = 200;

    KelZoomToolBar(wxWindow* parent, wxWindowID barId);

    // Turns button 1 into the zoom list; false when the list cannot be made.
    bool CreateZoomCombo(wxWindow* owner);
    // Stores the mode and refills the list. Returns true.
    bool SetTimeMode(int mode);
    int GetTimeMode() const { return m_timeMode; }
    // Selects the first item with that zoom; none when no item has it.
    void SelectZoom(int zoom);
    // The zoom of the selected item; 0 when none is selected.
    int GetZoom() const;
    wxChoice* GetCombo() const { return m_combo; }

    // The list of a mode: the zoom values and their texts.
    struct Item {
        int zoom;
        wxString text;
    };
    static std::vector<Item> ZoomItems(int mode);

private:
    void OnComboChanged(wxCommandEvent& event);

    wxChoice* m_combo = nullptr;
    wxWindow* m_owner = nullptr;
    int m_timeMode = -1;
};
