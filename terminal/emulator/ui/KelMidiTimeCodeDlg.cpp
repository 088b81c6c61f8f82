/*
 * Edits an on/off switch, an output device and an offset of hour, minute, second and frame, and
 * passes them to the controller after OK. kRows ties each number's text field, spin button, limit
 * and setting together, and building, loading, checking and enabling all walk that table. Field
 * and spin button follow each other; the spin side writes with ChangeValue, which sends no text
 * event, so the two do not trigger each other in a circle. The entries are checked as a whole
 * before they replace m_settings, from which the caller then copies.
 */
#include "terminal/emulator/ui/KelMidiTimeCodeDlg.h"

#include "terminal/emulator/KelMidiOut.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

// Field id, spin id, largest value, step and the setting it fills. The order must match the labels
// in BuildControls, and a step of 2 makes odd values be refused.
const KelMidiTimeCodeDlg::Row KelMidiTimeCodeDlg::kRows[4] = {
    {kHourField, kHourSpin, 12, 1, &Settings::hour},
    {kMinuteField, kMinuteSpin, 59, 1, &Settings::minute},
    {kSecondField, kSecondSpin, 59, 1, &Settings::second},
    {kFrameField, kFrameSpin, 28, 2, &Settings::frame},
};

namespace {

// The field's number, or -1 when it holds none.
int NumberIn(const wxTextCtrl* field)
{
    long value = 0;
    const wxString text = field->GetValue();
    // The whole text must be a number from 0 to 99: "07" gives 7, while "7a", "-1" and an empty
    // field give -1.
    if (text.empty() || !text.ToLong(&value) || value < 0 || value > 99) {
        return -1;
    }
    return static_cast<int>(value);
}

} // namespace

KelMidiTimeCodeDlg::KelMidiTimeCodeDlg(wxWindow* parent, const Settings& settings,
                                       KelMidiDeviceLister devices)
    : wxDialog(parent, kDialogId, "MIDI Time Code"), m_settings(settings),
      m_deviceNames(devices ? devices() : KelMidiOut::DeviceNames())
{
    // The controls have to exist before the values are loaded, since Field and Spin look them up
    // by id.
    BuildControls();
    TransferDataToWindow();
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateEnabled(); }, kEnableCheck);
    for (const Row& row : kRows) {
        Bind(
            wxEVT_SPIN,
            [this, row](wxSpinEvent& event) {
                Field(row.field)->ChangeValue(wxString::Format("%d", event.GetPosition()));
            },
            row.spin);
        Field(row.field)->Bind(wxEVT_TEXT, [this, row](wxCommandEvent& event) {
            const int value = NumberIn(Field(row.field));
            // Text that is no number leaves the spin button alone. Typing 75 minutes sets it to 59
            // while the field keeps showing 75, which OK then refuses.
            if (value >= 0) {
                Spin(row.spin)->SetValue(std::min(value, row.maximum));
            }
            event.Skip();
        });
    }
    // The frame spin keeps the value even: it steps by two.
    const auto stepFrame = [this](wxSpinEvent& event, int by) {
        // The veto stops the button's own step, so field and button are both set here. From 7 the
        // odd bit is dropped and up gives 8; up at 28 stays at 28 and down at 0 stays at 0.
        event.Veto();
        const int frame = std::clamp((Spin(kFrameSpin)->GetValue() & ~1) + by, 0, 28);
        Spin(kFrameSpin)->SetValue(frame);
        Field(kFrameField)->ChangeValue(wxString::Format("%d", frame));
    };
    Bind(
        wxEVT_SPIN_UP, [stepFrame](wxSpinEvent& event) { stepFrame(event, 2); }, kFrameSpin);
    Bind(
        wxEVT_SPIN_DOWN, [stepFrame](wxSpinEvent& event) { stepFrame(event, -2); }, kFrameSpin);
    Field(kFrameField)->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        NormaliseFrame();
        // Focus events must be skipped, or the text control misses its own focus handling.
        event.Skip();
    });
}

void KelMidiTimeCodeDlg::BuildControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_enable = new wxCheckBox(this, kEnableCheck, "Offset MIDI time code");
    top->Add(m_enable, 0, wxALL, 8);

    auto* device = new wxBoxSizer(wxHORIZONTAL);
    device->Add(new wxStaticText(this, wxID_ANY, "Device out"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_device = new wxChoice(this, kDeviceCombo);
    for (const std::string& name : m_deviceNames) {
        m_device->Append(wxString::FromUTF8(name));
    }
    device->Add(m_device, 1, wxEXPAND);
    top->Add(device, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    // Four columns: the labels fill the first row and the field and spin pairs the second.
    auto* offset = new wxFlexGridSizer(4, wxSize(6, 6));
    const char* labels[4] = {"Hour", "Minute", "Second", "Frame"};
    for (int i = 0; i < 4; ++i) {
        offset->Add(new wxStaticText(this, wxID_ANY, labels[i]));
    }
    for (const Row& row : kRows) {
        auto* pair = new wxBoxSizer(wxHORIZONTAL);
        auto* field = new wxTextCtrl(this, row.field, "0", wxDefaultPosition, wxSize(40, -1));
        field->SetMaxLength(2);
        auto* spin = new wxSpinButton(this, row.spin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        spin->SetRange(0, row.maximum);
        pair->Add(field);
        pair->Add(spin, 0, wxEXPAND);
        offset->Add(pair);
    }
    top->Add(offset, 0, wxALL, 8);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
}

wxTextCtrl* KelMidiTimeCodeDlg::Field(int id) const
{
    // The cast is not checked, so the id must be that of a text field.
    return static_cast<wxTextCtrl*>(FindWindow(id));
}

wxSpinButton* KelMidiTimeCodeDlg::Spin(int id) const
{
    return static_cast<wxSpinButton*>(FindWindow(id));
}

bool KelMidiTimeCodeDlg::TransferDataToWindow()
{
    m_enable->SetValue(m_settings.enabled);
    // The device is kept by name, so it is found again if its place in the list has changed; a
    // name no longer listed leaves nothing selected.
    const auto it = std::find(m_deviceNames.begin(), m_deviceNames.end(), m_settings.deviceName);
    m_device->SetSelection(it == m_deviceNames.end() ? wxNOT_FOUND
                                                     : static_cast<int>(it - m_deviceNames.begin()));
    for (const Row& row : kRows) {
        // A stored value outside the range is shown at the nearest limit, for example minute 75 as
        // 59.
        const int value = std::clamp(m_settings.*row.value, 0, row.maximum);
        Field(row.field)->ChangeValue(wxString::Format("%d", value));
        Spin(row.spin)->SetValue(value);
    }
    UpdateEnabled();
    return true;
}

bool KelMidiTimeCodeDlg::TransferDataFromWindow()
{
    // Filled as a copy, so a refused entry leaves m_settings untouched. The first bad field, such
    // as hour 13 or frame 7, gets the focus, and the false result keeps the dialog open on OK.
    Settings taken = m_settings;
    for (const Row& row : kRows) {
        const int value = NumberIn(Field(row.field));
        if (value < 0 || value > row.maximum || (row.step == 2 && value % 2 != 0)) {
            Field(row.field)->SetFocus();
            return false;
        }
        taken.*row.value = value;
    }
    taken.enabled = m_enable->GetValue();
    const int selected = m_device->GetSelection();
    // No selection is stored as an empty name.
    taken.deviceName =
        selected == wxNOT_FOUND ? std::string() : m_deviceNames[static_cast<std::size_t>(selected)];
    m_settings = taken;
    return true;
}

void KelMidiTimeCodeDlg::UpdateEnabled()
{
    // Only input is blocked: disabled fields keep their numbers, and OK still checks and takes
    // them.
    const bool on = m_enable->GetValue();
    m_device->Enable(on);
    for (const Row& row : kRows) {
        Field(row.field)->Enable(on);
        Spin(row.spin)->Enable(on);
    }
}

void KelMidiTimeCodeDlg::NormaliseFrame()
{
    // No number counts as 0, an odd one goes down by one, and the result stops at 28: 7 becomes 6,
    // and 45 becomes 44 and then 28.
    const int value = std::max(0, NumberIn(Field(kFrameField)));
    const int frame = std::min(value & ~1, 28);
    Field(kFrameField)->ChangeValue(wxString::Format("%d", frame));
    Spin(kFrameSpin)->SetValue(frame);
}

bool KelRunMidiTimeCodeDialog(wxWindow* parent, KelEmulatorController& controller,
                              KelEmulatorController::TimeCodeSettings& settings, KelMidiDeviceLister devices)
{
    KelMidiTimeCodeDlg dialog(parent, settings, std::move(devices));
    // Any result but OK leaves both the caller's settings and the controller as they were.
    if (dialog.ShowModal() != wxID_OK) {
        return false;
    }
    settings = dialog.GetSettings();
    controller.SetTimeCodeOutput(settings.enabled);
    controller.SetTimeCodeDeviceName(settings.deviceName);
    controller.SetTimeCodeOffset(settings.hour, settings.minute, settings.second, settings.frame);
    return true;
}
