// The dialog "Audio Information Edit" (1388): the pan setting of one audio item.
#include "sound/pagerules/KelSoundPageRules.h"
#include "views/sound/pages/KelRegistrationSupport.h"
#include "views/sound/pages/KelSoundPagesUi.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>

namespace {

namespace Ids = KelSoundPageIds;

constexpr int kDefaultPan = 64;

// Holds the setting as a pair: m_mode is the index of the chosen radio button, 0 to 2, or -1 for
// no pan, and m_value goes with it, 255 when there is no pan. ShowSetting derives the state of the
// controls from this pair.
class KelWaveInformationEditDlg : public wxDialog {
public:
    explicit KelWaveInformationEditDlg(wxWindow* parent)
        : wxDialog(parent, Ids::kWaveInformation, "Audio Information Edit")
    {
        m_pan = new wxCheckBox(this, Ids::kPanCheck, "Pan");
        m_slider = new wxSlider(this, Ids::kPanSlider, kDefaultPan, 0, 127, wxDefaultPosition,
                                wxSize(220, -1), wxSL_HORIZONTAL | wxSL_VALUE_LABEL);
        // wxRB_GROUP on the first button opens the group; the two that follow join it, so choosing
        // one clears the others.
        m_modes[0] =
            new wxRadioButton(this, Ids::kPanpot, "Panpot", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        m_modes[1] = new wxRadioButton(this, Ids::kPanClear, "Clear");
        m_modes[2] = new wxRadioButton(this, Ids::kPanOff, "PanOFF");
        auto* radios = new wxBoxSizer(wxHORIZONTAL);
        for (wxRadioButton* radio : m_modes) {
            radios->Add(radio, 0, wxRIGHT, 12);
        }
        auto* all = new wxBoxSizer(wxVERTICAL);
        all->Add(m_pan, 0, wxALL, 8);
        all->Add(m_slider, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
        all->Add(radios, 0, wxALL, 8);
        all->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
        SetSizerAndFit(all);
        CentreOnParent();

        // Ticking the box turns "no pan" into a first setting: (-1, 255) becomes (0, 64).
        // ShowSetting then disables the box, so it works in this one direction.
        m_pan->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
            if (event.IsChecked()) {
                m_mode = 0;
                m_value = kDefaultPan;
                ShowSetting();
            }
        });
        for (int mode = 0; mode < 3; ++mode) {
            // The loop variable is captured by value, so each button keeps its own index.
            m_modes[mode]->Bind(wxEVT_RADIOBUTTON, [this, mode](wxCommandEvent&) { m_mode = mode; });
        }
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&) {
                // An item without a pan setting keeps none, whatever the disabled slider shows.
                m_value = m_mode < 0 ? 255 : m_slider->GetValue();
                EndModal(wxID_OK);
            },
            wxID_OK);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); }, wxID_CANCEL);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
    }

    // Normalizes the pair before storing it, so m_mode is fit to index m_modes when ShowSetting
    // runs.
    void Set(int mode, int value)
    {
        const KelSoundPageRules::PanSetting pan = KelSoundPageRules::NormalizePan(mode, value);
        m_mode = pan.mode;
        m_value = pan.value;
        ShowSetting();
    }
    void Get(int& mode, int& value) const
    {
        mode = m_mode;
        value = m_value;
    }

private:
    void ShowSetting()
    {
        const bool on = m_mode >= 0;
        m_pan->SetValue(on);
        // The box can be clicked just while there is no pan; once one is set, it stays ticked.
        m_pan->Enable(!on);
        m_slider->Enable(on);
        // A value the slider cannot show (none, cleared) shows the centre.
        m_slider->SetValue(m_value >= 0 && m_value <= 127 ? m_value : kDefaultPan);
        for (int mode = 0; mode < 3; ++mode) {
            m_modes[mode]->Enable(on);
            if (on && mode == m_mode) {
                m_modes[mode]->SetValue(true);
            }
        }
        if (on) {
            m_slider->SetFocus();
        } else {
            // Without a mode the value goes back to 255, whatever Set had stored.
            m_value = 255;
        }
    }

    // Shared by the Cancel button and the window's close box. The pair is reset to "no pan", but
    // the caller does not read it after a cancel.
    void Cancel()
    {
        m_mode = -1;
        m_value = 255;
        // EndModal is valid only during a modal run, hence the test.
        if (IsModal()) {
            EndModal(wxID_CANCEL);
        }
    }

    wxCheckBox* m_pan;
    wxSlider* m_slider;
    wxRadioButton* m_modes[3];
    int m_mode = -1;
    int m_value = 255;
};

} // namespace

// Both references serve as input and output. They are written after OK alone, so after false the
// caller still has its old setting.
bool KelRunWaveInformationEdit(wxWindow* parent, int& panMode, int& panValue)
{
    KelWaveInformationEditDlg dialog(parent);
    dialog.Set(panMode, panValue);
    if (KelRegistrationSupport::RunModal(dialog) != wxID_OK) {
        return false;
    }
    dialog.Get(panMode, panValue);
    return true;
}
