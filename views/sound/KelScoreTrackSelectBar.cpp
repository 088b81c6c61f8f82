#include "views/sound/KelScoreTrackSelectBar.h"

KelScoreTrackSelectBar::KelScoreTrackSelectBar(wxWindow* parent, wxWindowID barId)
    : KelDialogBar(parent, barId)
{
    m_list = new wxChoice(this, kListId, wxPoint(8, 3), wxSize(220, -1));
    SetMinSize(wxSize(236, m_list->GetSize().y + 6));
    SetSize(GetMinSize());
}

int KelScoreTrackSelectBar::GetSelectedIndex() const
{
    return m_list->GetSelection();
}

void KelScoreTrackSelectBar::Refresh()
{
    KelDialogBar::Refresh();
}

void KelScoreTrackSelectBar::SelectEntry(int index)
{
    if (m_list->GetCount() == 0) {
        return;
    }
    m_list->SetSelection(index >= 0 && static_cast<unsigned int>(index) < m_list->GetCount() ? index : 0);
}
