#pragma once
// The main frame's three dialog bars: the play bar (transport buttons and the play-position read-out),
// the quantize bar (the quantize switch and value) and the volume bar (the emulator volume). Their
// buttons send their commands to the frame like any dialog bar; the play and volume bars pass the play
// keys on to the main window while they have the focus.

#include "app/bars/KelTimeDisplay.h"
#include "app/base/KelDialogBar.h"
#include "app/controls/KelImageButton.h"
#include "app/controls/KelPlayKeyHandler.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <functional>
#include <vector>

class KelAppSettings;

// Control ids of the bars.
enum KelBarControl : int {
    kCtlRewind = 32884,
    kCtlRewind100 = 32899,
    kCtlPlay = 32861,
    kCtlPause = 32862,
    kCtlStop = 32863,
    kCtlForward100 = 32900,
    kCtlForward = 32885,
    kCtlPlayTime = 27000,
    kCtlPlayTimePlace = 3684,
    kCtlQuantizeSwitch = 3779,
    kCtlQuantizeValue = 3780,
    kCtlMute = 3669,
    kCtlVolume = 3670,
};

// What the bars share: the etched lines they paint and the tooltip each gives its controls.
class KelMainDialogBar : public KelDialogBar {
public:
    KelMainDialogBar(wxWindow* parent, wxWindowID barId);

    // The tooltip text of one of the bar's controls; empty for none.
    virtual wxString GetToolTipText(int controlId) const = 0;
    // Gives every child its tooltip again (after a value that a tooltip shows has changed).
    void RefreshToolTips();
    // Where the etched lines go: x and width of each.
    virtual std::vector<std::pair<int, int>> EtchedLines() const { return {{3, 3}}; }

protected:
    void OnPaint(wxPaintEvent& event);
    // Play keys while a child has the focus; true when the key was posted.
    bool OfferPlayKey(wxKeyEvent& event, KelPlayKeyHandler& handler);
};

class KelPlayBar : public KelMainDialogBar, public KelPlayKeyHandler {
public:
    static constexpr int kCell = 26;
    static constexpr int kRepeatPeriodMs = 100;
    static constexpr int kTimeFontHeight = 24;

    KelPlayBar(wxWindow* parent, wxWindowID barId);

    KelTimeDisplay* GetTimeDisplay() const { return m_timeDisplay; }
    // 0 shows the play picture, 1 the picture of playing; other states change nothing.
    void SetPlayState(int state);
    int GetPlayPicture() const { return m_playPicture; }
    KelImageButton* GetButton(int id) const;

    wxString GetToolTipText(int controlId) const override;
    std::vector<std::pair<int, int>> EtchedLines() const override;
    // The set-up after creation: pictures, repeat list, the read-out in the place of its placeholder.
    void InitBar();

private:
    std::vector<KelImageButton*> m_buttons;
    wxStaticText* m_place = nullptr;
    KelTimeDisplay* m_timeDisplay = nullptr;
    int m_playPicture = 0;
};

class KelQuantizeBar : public KelMainDialogBar {
public:
    // timeMode answers the time mode of the frame's chart pane (0 musical, 1 real time).
    KelQuantizeBar(wxWindow* parent, wxWindowID barId, KelAppSettings& settings,
                   std::function<int()> timeMode);

    // Rereads the quantize settings and updates the switch and the value button.
    void Refresh();
    wxCheckBox* GetSwitch() const { return m_switch; }
    wxButton* GetValueButton() const { return m_value; }
    wxString GetToolTipText(int controlId) const override;
    void InitBar();

private:
    KelAppSettings& m_settings;
    std::function<int()> m_timeMode;
    wxCheckBox* m_switch = nullptr;
    wxButton* m_value = nullptr;
};

class KelVolumeBar : public KelMainDialogBar, public KelPlayKeyHandler {
public:
    static constexpr int kCell = 23;
    static constexpr int kDefaultVolume = 100;

    // setVolume gets every new position of the slider (the player's volume).
    KelVolumeBar(wxWindow* parent, wxWindowID barId, KelAppSettings& settings,
                 std::function<void(int)> setVolume);

    int GetVolume() const;
    wxSlider* GetSlider() const { return m_slider; }
    KelImageButton* GetMuteButton() const { return m_mute; }
    wxString GetToolTipText(int controlId) const override;
    void InitBar();
    // The slider moved.
    void OnVolumeScrolled();

private:
    KelAppSettings& m_settings;
    std::function<void(int)> m_setVolume;
    KelImageButton* m_mute = nullptr;
    wxSlider* m_slider = nullptr;
};
