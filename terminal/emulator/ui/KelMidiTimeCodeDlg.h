#pragma once
// The "MIDI Time Code" dialog (2341): whether time code is sent while playing, the output device and
// the offset. Control ids are the program's, so tests find the controls by id. The main frame's
// command 40345 runs it through KelRunMidiTimeCodeDialog with the settings it keeps.

#include "terminal/emulator/KelEmulatorController.h"

#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

class wxCheckBox;
class wxChoice;
class wxSpinButton;
class wxTextCtrl;

using KelMidiDeviceLister = std::function<std::vector<std::string>()>;

class KelMidiTimeCodeDlg : public wxDialog {
public:
    static constexpr int kDialogId = 2341;
    static constexpr int kEnableCheck = 439;
    static constexpr int kDeviceCombo = 3814;
    static constexpr int kFrameField = 3807;
    static constexpr int kMinuteField = 3808;
    static constexpr int kSecondField = 3809;
    static constexpr int kHourField = 3810;
    static constexpr int kHourSpin = 3811;
    static constexpr int kMinuteSpin = 3812;
    static constexpr int kSecondSpin = 3813;
    static constexpr int kFrameSpin = 3815;

    using Settings = KelEmulatorController::TimeCodeSettings;

    // devices: the output devices' names (the system's by default).
    KelMidiTimeCodeDlg(wxWindow* parent, const Settings& settings, KelMidiDeviceLister devices = {});

    bool TransferDataToWindow() override;
    // False, and the field focused, while a value lies outside its range.
    bool TransferDataFromWindow() override;
    // The fields follow the check box.
    void UpdateEnabled();
    // Leaving the frame field: even and at most 28.
    void NormaliseFrame();

    const Settings& GetSettings() const { return m_settings; }
    wxCheckBox* EnableCheck() const { return m_enable; }
    wxChoice* DeviceCombo() const { return m_device; }
    wxTextCtrl* Field(int id) const;
    wxSpinButton* Spin(int id) const;

private:
    struct Row {
        int field;
        int spin;
        int maximum;
        int step;
        int Settings::*value;
    };
    static const Row kRows[4];
    void BuildControls();

    Settings m_settings;
    std::vector<std::string> m_deviceNames;
    wxCheckBox* m_enable = nullptr;
    wxChoice* m_device = nullptr;
};

// Runs the dialog on `settings`; on OK stores the dialog's values there and hands them to the
// controller (output on or off, device, offset). True on OK.
bool KelRunMidiTimeCodeDialog(wxWindow* parent, KelEmulatorController& controller,
                              KelEmulatorController::TimeCodeSettings& settings,
                              KelMidiDeviceLister devices = {});
