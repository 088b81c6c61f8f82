/*
 * Lets the user pick one of several string ids by its text and hands back the id behind the picked
 * line. KelChoosePasteForm passes in the settings and the forms before ShowModal, because the list
 * is filled from them when TransferDataToWindow runs as the dialog opens. Accept and Decline leave
 * the answer in m_chosen, which is read after the modal loop while the dialog object still exists.
 */
#include "editors/page/KelPasteSpecialDlg.h"

#include "app/settings/KelAppSettings.h"
#include "resources/strings/KelStrings.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr const char* kRememberSection = "Paste Special Dlg";
constexpr const char* kRememberKey = "Default";
constexpr std::uint32_t kCaption = 2050;
constexpr std::uint32_t kPrompt = 2051;

wxString Text(std::uint32_t id)
{
    return wxString::FromUTF8(KelLoadString(id));
}

} // namespace

KelPasteSpecialDlg::KelPasteSpecialDlg(wxWindow* parent) : KelDialog(parent, kDialogId, Text(kCaption))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, Text(kPrompt)), 0, wxALL, 8);
    m_list = new wxListBox(this, kFormList, wxDefaultPosition, ConvertDialogToPixels(wxSize(170, 70)), 0,
                           nullptr, wxLB_SINGLE | wxLB_SORT | wxLB_NEEDED_SB);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_list, 1, wxEXPAND | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    m_ok = new wxButton(this, wxID_OK, "OK");
    m_ok->SetDefault();
    buttons->Add(m_ok, 0, wxBOTTOM, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    row->Add(buttons);
    top->Add(row, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(top);

    Bind(
        wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateOk(); }, kFormList);
    Bind(
        wxEVT_LISTBOX_DCLICK,
        [this](wxCommandEvent&) {
            if (m_list->GetSelection() != wxNOT_FOUND) {
                Accept();
            }
        },
        kFormList);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Decline(); }, wxID_CANCEL);
}

bool KelPasteSpecialDlg::TransferDataToWindow()
{
    // Here -1 means that nothing is remembered; a null m_settings gives the same.
    const int remembered = m_settings ? m_settings->ReadIniInt(kRememberSection, kRememberKey, -1) : -1;
    m_list->Clear();
    for (std::uint32_t form : m_forms) {
        m_list->Append(Text(form), reinterpret_cast<void*>(static_cast<std::uintptr_t>(form)));
    }
    int line = wxNOT_FOUND;
    // The -1 is ruled out before the cast, which would turn it into 4294967295. A stored number
    // without a string is skipped too.
    if (remembered != -1 && KelHasString(static_cast<std::uint32_t>(remembered))) {
        // The search is case-sensitive and by text. A remembered form that is not offered this
        // time is not found, and the first line is taken below.
        line = m_list->FindString(Text(static_cast<std::uint32_t>(remembered)), true);
    }
    if (line == wxNOT_FOUND && m_list->GetCount() > 0) {
        line = 0;
    }
    if (line != wxNOT_FOUND) {
        m_list->SetSelection(line);
    }
    UpdateOk();
    return true;
}

void KelPasteSpecialDlg::UpdateOk()
{
    m_ok->Enable(m_list->GetSelection() != wxNOT_FOUND);
}

void KelPasteSpecialDlg::Accept()
{
    // Without a selection the dialog still ends with wxID_OK; the -1 in m_chosen tells the caller,
    // and the remembered form stays as it was.
    const int line = m_list->GetSelection();
    if (line == wxNOT_FOUND) {
        m_chosen = -1;
    } else {
        m_chosen = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(m_list->GetClientData(line)));
        if (m_settings) {
            m_settings->WriteIniInt(kRememberSection, kRememberKey, m_chosen);
        }
    }
    // EndModal needs a running modal loop, so a direct call outside one just sets the result.
    if (IsModal()) {
        EndModal(wxID_OK);
    }
}

void KelPasteSpecialDlg::Decline()
{
    m_chosen = -1;
    if (IsModal()) {
        EndModal(wxID_CANCEL);
    }
}

std::int32_t KelChoosePasteForm(wxWindow* parent, KelAppSettings* settings, const std::vector<std::uint32_t>& forms)
{
    KelPasteSpecialDlg dialog(parent);
    dialog.SetSettings(settings);
    for (std::uint32_t form : forms) {
        dialog.AddForm(form);
    }
    dialog.ShowModal();
    return dialog.GetChosenForm();
}
