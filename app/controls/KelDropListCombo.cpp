/*
 * Builds a read-only combo box around its own list box popup. The combo's calls for adding,
 * counting and selecting entries go to that list, which holds both the entries and the selection.
 * A left click in the list closes it and copies the entry's text to the combo, while right-button
 * events stop in the list.
 */
#include "app/controls/KelDropListCombo.h"

#include <algorithm>

bool CDropList::Create(wxWindow* parent)
{
    if (!wxListBox::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE)) {
        return false;
    }
    Bind(wxEVT_LEFT_UP, &CDropList::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &CDropList::OnRightButton, this);
    Bind(wxEVT_RIGHT_UP, &CDropList::OnRightButton, this);
    Bind(wxEVT_RIGHT_DCLICK, &CDropList::OnRightButton, this);
    return true;
}

void CDropList::SetStringValue(const wxString& value)
{
    // Text that matches no entry leaves the current selection as it was.
    const int index = FindString(value);
    if (index != wxNOT_FOUND) {
        wxListBox::SetSelection(index);
    }
}

wxString CDropList::GetStringValue() const
{
    const int index = wxListBox::GetSelection();
    return index != wxNOT_FOUND ? GetString(index) : wxString();
}

wxSize CDropList::GetAdjustedSize(int minWidth, int prefHeight, int maxHeight)
{
    // Between 1 and 12 rows are shown, so an empty list still has some height and a long one
    // scrolls. With 3 entries and a character height of 16, the rows need 3 * 20 + 4 = 64 pixels;
    // a larger preferred height wins, and maxHeight caps the result.
    const int rows = std::max<int>(1, std::min<int>(static_cast<int>(GetCount()), 12));
    const int height = std::min(maxHeight, std::max(prefHeight, rows * (GetCharHeight() + 4) + 4));
    return wxSize(minWidth, height);
}

void CDropList::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    const int index = HitTest(event.GetPosition());
    // A release below the last entry hits nothing and leaves the list open.
    if (index != wxNOT_FOUND) {
        wxListBox::SetSelection(index);
        Dismiss();
        GetComboCtrl()->SetValue(GetString(index));
    }
}

void CDropList::OnRightButton(wxMouseEvent&)
{
    // Swallowed: the right button neither selects nor closes the list.
}

KelDropListCombo::KelDropListCombo(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxComboCtrl(parent, id, wxString(), pos, size, wxCB_READONLY)
{
    SubclassDropList();
}

void KelDropListCombo::SubclassDropList()
{
    // A second list would replace the first one and lose its entries.
    if (m_list != nullptr) {
        return;
    }
    m_list = new CDropList;
    // Made at once (not lazily), so that entries can be added before the list first drops down.
    SetPopupControl(m_list);
}

int KelDropListCombo::Append(const wxString& item)
{
    return m_list->Append(item);
}

int KelDropListCombo::GetSelection() const
{
    return m_list->wxListBox::GetSelection();
}

void KelDropListCombo::SetSelection(int index)
{
    // An index out of range, -1 included, is ignored, so this cannot clear the selection.
    // Otherwise list and combo text are set together to keep them in step.
    if (index >= 0 && index < static_cast<int>(m_list->GetCount())) {
        m_list->wxListBox::SetSelection(index);
        SetValue(m_list->GetString(index));
    }
}

unsigned int KelDropListCombo::GetCount() const
{
    return m_list->GetCount();
}
