/*
 * Builds two fixed-layout confirmation dialogs from string-table texts. The import one works in
 * stages: the caller's setters only store values, OnInit puts caption, message and availability on
 * the controls when the dialog starts, and the two transfer methods copy the check values to the
 * boxes and back. The setters therefore have to run before the dialog is shown. The delete
 * confirmation holds no state; its answer is just the button pressed.
 */
#include "app/dialogs/KelConfirmDialogs.h"

#include "resources/strings/KelStrings.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {

wxString ConfirmText(std::uint32_t id)
{
    return wxString::FromUTF8(KelLoadString(id));
}

// The icon at the top left, the text beside it, a separator below.
wxBoxSizer* IconAndText(wxWindow* parent, int iconId, const wxArtID& art, wxStaticText* text)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(parent, iconId, wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX)), 0, wxALL, 10);
    row->Add(text, 1, wxTOP | wxRIGHT | wxBOTTOM, 10);
    return row;
}

wxSizer* OkCancel(wxWindow* parent)
{
    // The stretch spacer takes up the free width and so pushes both buttons to the right. They get
    // no label here because wx supplies one for the stock ids.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(parent, wxID_OK), 0, wxALL, 5);
    buttons->Add(new wxButton(parent, wxID_CANCEL), 0, wxALL, 5);
    return buttons;
}

} // namespace

KelImportConfirmDlg::KelImportConfirmDlg(wxWindow* parent) : KelDialog(parent, 101, wxEmptyString)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_text = new wxStaticText(this, kIdText, ConfirmText(kIdText), wxDefaultPosition, wxSize(260, -1));
    top->Add(IconAndText(this, kIdIcon, wxART_QUESTION, m_text), 0, wxEXPAND);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    // The order must match the Option values, which index m_boxes, m_checks and m_enabled. Each id
    // is also the string id of its label: box 1192 is kClearPlay and shows string 1192.
    const int ids[] = {kIdContents, kIdClearPlay, kIdClearGraphics};
    for (int i = 0; i < 3; ++i) {
        m_boxes[i] = new wxCheckBox(this, ids[i], ConfirmText(static_cast<std::uint32_t>(ids[i])));
        top->Add(m_boxes[i], 0, wxLEFT | wxTOP, 8);
    }
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 5);
    top->Add(OkCancel(this), 0, wxEXPAND);
    SetSizerAndFit(top);
    Bind(wxEVT_INIT_DIALOG, &KelImportConfirmDlg::OnInit, this);
}

void KelImportConfirmDlg::SetMessageId(std::uint32_t id)
{
    m_message = ConfirmText(id);
}

void KelImportConfirmDlg::OnInit(wxInitDialogEvent& event)
{
    // Without Skip the default wx handling of this event would not run, and that is what calls
    // TransferDataToWindow to set the boxes.
    event.Skip();
    SetTitle(wxString::Format("%s", m_caption));
    if (!m_message.empty()) {
        m_text->SetLabel(m_message);
    }
    for (int i = 0; i < 3; ++i) {
        m_boxes[i]->Enable(m_enabled[i]);
    }
    // The message may be longer or shorter than the text the constructor sized the dialog for.
    Fit();
}

bool KelImportConfirmDlg::TransferDataToWindow()
{
    for (int i = 0; i < 3; ++i) {
        m_boxes[i]->SetValue(m_checks[i]);
    }
    return true;
}

bool KelImportConfirmDlg::TransferDataFromWindow()
{
    for (int i = 0; i < 3; ++i) {
        m_checks[i] = m_boxes[i]->GetValue();
    }
    return true;
}

wxString KelImportConfirmDlg::GetShownText() const
{
    // Until OnInit has run this is still string 1003, even if a message has been set.
    return m_text->GetLabel();
}

KelDeletePlayInfoDlg::KelDeletePlayInfoDlg(wxWindow* parent) : KelDialog(parent, 2018, "VOSK")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, wxID_ANY, ConfirmText(2018), wxDefaultPosition, wxSize(380, -1));
    top->Add(IconAndText(this, kIdIcon, wxART_WARNING, text), 0, wxEXPAND);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    top->Add(OkCancel(this), 0, wxEXPAND);
    SetSizerAndFit(top);
}
