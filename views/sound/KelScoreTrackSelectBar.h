#pragma once
// The piano roll's bar that chooses the score track and channel shown. Its entries come from the score
// track with the sound track views' own work; until then the list holds no entries.

#include "app/base/KelDialogBar.h"

#include <wx/choice.h>

class KelScoreTrackSelectBar : public KelDialogBar {
public:
    static constexpr int kListId = 1000;

    KelScoreTrackSelectBar(wxWindow* parent, wxWindowID barId);

    int GetSelectedIndex() const;
    // Refills the list from the active document.
    void Refresh();
    // Selects the entry at the index, 0 when it is out of range.
    void SelectEntry(int index);
    wxChoice* GetList() const { return m_list; }

private:
    wxChoice* m_list = nullptr;
};
