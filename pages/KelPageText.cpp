/*
 * Small helpers that turn string ids into captions, labels and check boxes, and translate between
 * wxWidgets check states and the 0, 1, 2 the pages store. The controls belong to the panel passed
 * in.
 */
#include "pages/KelPageText.h"

#include "app/base/KelMessageBox.h"
#include "resources/strings/KelStrings.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr std::uint32_t kNumberMessage = 90001;

} // namespace

wxString KelPageText(std::uint32_t id)
{
    return wxString::FromUTF8(KelLoadString(id));
}

wxStaticBoxSizer* KelMakePageGroup(wxWindow* panel, std::uint32_t labelId)
{
    return new wxStaticBoxSizer(wxVERTICAL, panel, KelPageText(labelId));
}

wxFlexGridSizer* KelMakeFieldGrid()
{
    // Two columns with gaps of 6 down and 12 across; the label column takes the spare width.
    auto* grid = new wxFlexGridSizer(2, 6, 12);
    grid->AddGrowableCol(0);
    return grid;
}

void KelAddFieldRow(wxWindow* panel, wxFlexGridSizer* grid, std::uint32_t labelId, wxSizer* field)
{
    grid->Add(new wxStaticText(panel, wxID_ANY, KelPageText(labelId)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(field, 0, wxALIGN_CENTER_VERTICAL);
}

void KelAddFieldRow(wxWindow* panel, wxFlexGridSizer* grid, std::uint32_t labelId, wxWindow* field)
{
    grid->Add(new wxStaticText(panel, wxID_ANY, KelPageText(labelId)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(field, 0, wxALIGN_CENTER_VERTICAL);
}

wxCheckBox* KelMakePageCheck(wxWindow* panel, int id, std::uint32_t labelId, bool threeState)
{
    // Without the user flag a click could not bring the box back to undecided; only code could.
    const long style = threeState ? wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER : wxCHK_2STATE;
    return new wxCheckBox(panel, id, KelPageText(labelId), wxDefaultPosition, wxDefaultSize, style);
}

int KelGetCheckState(const wxCheckBox* box)
{
    if (!box->Is3State()) {
        return box->GetValue() ? 1 : 0;
    }
    switch (box->Get3StateValue()) {
    case wxCHK_UNCHECKED:
        return 0;
    case wxCHK_CHECKED:
        return 1;
    default:
        return 2;
    }
}

void KelSetCheckState(wxCheckBox* box, int state)
{
    // A two-state box cannot show undecided, so 2 is shown as off here and reads back as 0.
    if (!box->Is3State()) {
        box->SetValue(state == 1);
        return;
    }
    box->Set3StateValue(state == 0 ? wxCHK_UNCHECKED : state == 1 ? wxCHK_CHECKED : wxCHK_UNDETERMINED);
}

void KelShowNumberMessage(wxWindow* field, std::uint32_t maximum)
{
    // The string is a format that takes `maximum`, so each text under this id must keep a
    // placeholder for an unsigned number.
    KelMessageBox::Show(wxString::Format(KelPageText(kNumberMessage), maximum), KelMsgIcon::Warning,
                        KelMsgButtons::Ok, kNumberMessage);
    if (field) {
        field->SetFocus();
    }
}
