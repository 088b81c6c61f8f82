#include "editors/list/KelNewEventSelectDlg.h"

#include "app/base/KelDialog.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

namespace {

const char* const kKindNames[] = {"Text",       "Text block", "Bitmap text", "Image",
                                  "Image tile", "Bitmap",     "Bitmap tile", "Rectangle"};

class KelNewEventSelectDlg : public KelDialog {
public:
    KelNewEventSelectDlg(wxWindow* parent, int mode)
        : KelDialog(parent, wxID_ANY, "New Event"), m_choices(KelNewEventSelectChoices(mode))
    {
        wxArrayString labels;
        for (int index : m_choices) {
            labels.Add(kKindNames[index]);
        }
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_radio = new wxRadioBox(this, wxID_ANY, "Event kind", wxDefaultPosition, wxDefaultSize, labels, 1,
                                 wxRA_SPECIFY_COLS);
        sizer->Add(m_radio, 1, wxEXPAND | wxALL, 8);
        sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
        SetSizerAndFit(sizer);
    }

    int GetSelection() const
    {
        const int row = m_radio->GetSelection();
        return row >= 0 && row < static_cast<int>(m_choices.size()) ? m_choices[row] : -1;
    }

private:
    std::vector<int> m_choices;
    wxRadioBox* m_radio = nullptr;
};

} // namespace

std::vector<int> KelNewEventSelectChoices(int mode)
{
    switch (mode) {
    case 1:
        return {0, 1, 2};
    case 2:
        return {3, 4};
    case 3:
        return {5, 6};
    default:
        return {};
    }
}

int KelShowNewEventSelect(wxWindow* parent, int mode)
{
    if (KelNewEventSelectChoices(mode).empty()) {
        return -1;
    }
    KelNewEventSelectDlg dialog(parent, mode);
    return dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : -1;
}
