/*
 * Shows a status byte as three check boxes and reads it back. SetStatus fills the flags and the
 * boxes, with bit 0 for transfer, bit 1 for save and bit 2 for edit. GetStatus returns the byte
 * given to SetStatus until TransferDataFromWindow builds a new one from the boxes.
 */
#include "content/generate/ui/KelEsTagDlg.h"

#include "core/KelEdition.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

KelEsTagDlg::KelEsTagDlg(wxWindow* parent, std::int32_t edition)
    : KelDialog(parent, kDialogId, "ES Tag Designation"), m_edition(edition)
{
    m_editBox = new wxCheckBox(this, kEdit, "Edit");
    m_saveBox = new wxCheckBox(this, kSave, "Save");
    m_transferBox = new wxCheckBox(this, kTransfer, "Transfer");
    auto* all = new wxBoxSizer(wxVERTICAL);
    for (wxCheckBox* box : {m_editBox, m_saveBox, m_transferBox}) {
        all->Add(box, 0, wxLEFT | wxRIGHT | wxTOP, 12);
    }
    all->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(all);
    CentreOnParent();
    if (m_edition == kKelEditionArvo) {
        m_saveBox->Disable();
    }
    TransferDataToWindow();
}

void KelEsTagDlg::SetStatus(std::uint8_t status)
{
    m_status = status;
    m_transfer = (status & 1) == 0;
    m_save = (status & 2) == 0 || m_edition == kKelEditionArvo;
    m_edit = (status & 4) == 0;
    TransferDataToWindow();
}

bool KelEsTagDlg::TransferDataToWindow()
{
    m_editBox->SetValue(m_edit);
    m_saveBox->SetValue(m_save || m_edition == kKelEditionArvo);
    m_transferBox->SetValue(m_transfer);
    return true;
}

bool KelEsTagDlg::TransferDataFromWindow()
{
    m_edit = m_editBox->GetValue();
    m_save = m_saveBox->GetValue() || m_edition == kKelEditionArvo;
    m_transfer = m_transferBox->GetValue();
    // The upper five bits are written as ones whatever SetStatus was given. With Edit and Transfer
    // allowed and Save not, the byte becomes 0xF8 | 2 = 0xFA.
    std::uint8_t status = 0xF8;
    status |= m_edit ? 0 : 4;
    status |= m_save ? 0 : 2;
    status |= m_transfer ? 0 : 1;
    m_status = status;
    return true;
}
