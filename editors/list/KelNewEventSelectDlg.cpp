/*
 * Shows a modal choice of event kinds and offers the same rules as plain functions that need no
 * window. One index from 0 to 7 ties everything together: the row in the kind table, the radio
 * button, the enabled test, the default and the returned choice. The mode is applied when the
 * dialog initialises, and the caller turns the chosen index into a type code with
 * KelNewEventTypeOfChoice.
 */
#include "editors/list/KelNewEventSelectDlg.h"

#include "app/base/KelDialog.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

#include <array>

namespace {

struct KindRow {
    const char* text;
    std::uint32_t type;
};

// The order is a contract: IsEnabledIn and KelNewEventSelectDefault name rows by number, so moving
// a row means changing both.
constexpr std::array<KindRow, kKelNewEventKindCount> kKinds = {{
    {"Text event", 0x40002},
    {"Text block event", 0x40020},
    {"Bitmap text event", 0x40400},
    {"Image event", 0x40008},
    {"Image tile event", 0x40040},
    {"Bitmap event", 0x40004},
    {"Bitmap tile event", 0x40080},
    {"Rectangle event", 0x40010},
}};

// The rectangle, index 7, is enabled only by the default case, which also takes any mode other
// than 1 to 3.
bool IsEnabledIn(int mode, int index)
{
    switch (mode) {
    case 1:
        return index <= 2;
    case 2:
        return index == 3 || index == 4;
    case 3:
        return index == 5 || index == 6;
    default:
        return true;
    }
}

class KelNewEventSelectDlg : public KelDialog {
public:
    KelNewEventSelectDlg(wxWindow* parent, int mode)
        : KelDialog(parent, kKelNewEventSelectDialogId, "New Event Select"), m_mode(mode)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* column = new wxBoxSizer(wxVERTICAL);
        for (int i = 0; i < kKelNewEventKindCount; ++i) {
            // Only the first button carries wxRB_GROUP, which puts those after it in the same
            // exclusive group.
            auto* radio = new wxRadioButton(this, kKelNewEventSelectFirstRadio + i, kKinds[i].text,
                                            wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
            // The index is captured by value because the handler runs long after the loop variable
            // is gone.
            radio->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { m_selection = i; });
            m_radios[i] = radio;
            column->Add(radio, 0, wxTOP, 4);
        }
        sizer->Add(column, 1, wxLEFT | wxRIGHT | wxTOP, 14);
        sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
        SetSizerAndFit(sizer);
        Bind(wxEVT_INIT_DIALOG, &KelNewEventSelectDlg::OnInitDialog, this);
    }

    int GetSelection() const { return m_selection; }

private:
    void OnInitDialog(wxInitDialogEvent& event)
    {
        event.Skip(); // the base registers the dialog with the popup guard
        for (int i = 0; i < kKelNewEventKindCount; ++i)
            m_radios[i]->Enable(IsEnabledIn(m_mode, i));
        // SetValue sends no radio button event, so the selection is stored here as well; otherwise
        // pressing OK at once would return the initial 0 even in mode 2, where the default is 3.
        m_selection = KelNewEventSelectDefault(m_mode);
        m_radios[m_selection]->SetValue(true);
    }

    int m_mode;
    int m_selection = 0;
    // The buttons are children of the dialog, which destroys them; these pointers do not own them.
    std::array<wxRadioButton*, kKelNewEventKindCount> m_radios{};
};

} // namespace

// The result must be an index that IsEnabledIn accepts for the same mode, or the dialog would open
// with a disabled button checked.
int KelNewEventSelectDefault(int mode)
{
    switch (mode) {
    case 2:
        return 3;
    case 3:
        return 5;
    default:
        return 0;
    }
}

std::vector<int> KelNewEventSelectChoices(int mode)
{
    std::vector<int> choices;
    for (int i = 0; i < kKelNewEventKindCount; ++i) {
        if (IsEnabledIn(mode, i))
            choices.push_back(i);
    }
    return choices;
}

std::uint32_t KelNewEventTypeOfChoice(int choice)
{
    return choice >= 0 && choice < kKelNewEventKindCount ? kKinds[choice].type : 0;
}

int KelShowNewEventSelect(wxWindow* parent, int mode)
{
    KelNewEventSelectDlg dialog(parent, mode);
    // The dialog object outlives ShowModal, so its selection can still be read after it closes.
    return dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : -1;
}
