/*
 * Keeps a colour and shows it in a swatch, with a button that lets the user choose another from
 * the colour sheet. m_color holds the colour whether or not the controls exist; Create copies it
 * into the new swatch, and SetColor updates both.
 */
#include "app/colorsheet/KelColorField.h"

#include "app/colorctl/KelColorControls.h"
#include "app/colorsheet/KelColorSheet.h"

#include <wx/button.h>
#include <wx/sizer.h>

void KelColorField::Create(wxWindow* parent, int swatchId, int buttonId)
{
    // Framed, so a colour like the page's own still shows where it is.
    m_swatch = new KelColorSwatch(parent, swatchId, wxDefaultPosition, wxSize(40, 20), wxBORDER_SIMPLE);
    m_swatch->SetColor(m_color);
    m_button = new wxButton(parent, buttonId, ">>", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // The button calls back into this object, so the field has to live as long as the button can
    // be clicked.
    m_button->Bind(wxEVT_BUTTON, &KelColorField::OnButton, this);
}

wxSizer* KelColorField::MakeSizer() const
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_swatch, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(m_button, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    return row;
}

void KelColorField::SetColor(KelColorRef color)
{
    m_color = color;
    if (m_swatch) {
        m_swatch->SetColor(color);
    }
}

// Does nothing before Create, and the request is not remembered.
void KelColorField::EnableButton(bool enable)
{
    if (m_button) {
        m_button->Enable(enable);
    }
}

void KelColorField::Enable(bool enable)
{
    if (m_swatch) {
        m_swatch->Enable(enable);
    }
    EnableButton(enable);
}

bool KelColorField::Choose()
{
    // The sheet works on a copy of the palette code, so Cancel leaves m_color exact. After OK it
    // becomes a palette colour, even if the user changed nothing.
    std::uint8_t code = ColorToRgb332(m_color);
    wxWindow* parent = m_swatch ? m_swatch->GetParent() : nullptr;
    if (!KelChooseColorCode(parent, m_captionId, code)) {
        return false;
    }
    SetColor(Rgb332ToColor(code));
    if (m_onChosen) {
        m_onChosen(m_color);
    }
    return true;
}

void KelColorField::OnButton(wxCommandEvent& /*event*/)
{
    Choose();
}
