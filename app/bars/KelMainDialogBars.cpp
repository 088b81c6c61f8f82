/*
 * Builds the play, quantize and volume bars on a common base that paints grooves, sets tooltips
 * and offers keys to a handler. Each bar's constructor makes the controls and fixes the size;
 * InitBar, run on KEL_EVT_DIALOGBAR_CREATED, then supplies pictures, stored values and tips. The
 * derived bars steer the base through GetToolTipText and, for the play bar, EtchedLines. Settings
 * are only read here: a chosen volume leaves through a callback, and the time mode comes in
 * through another.
 */
#include "app/bars/KelMainDialogBars.h"

#include "app/bars/KelBarArt.h"
#include "app/bars/KelBarMessages.h"
#include "app/settings/KelAppSettings.h"
#include "resources/strings/KelStrings.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

constexpr int kPadTop = 2;

wxString Text(std::uint32_t id)
{
    return wxString::FromUTF8(KelLoadString(id));
}

} // namespace

KelMainDialogBar::KelMainDialogBar(wxWindow* parent, wxWindowID barId) : KelDialogBar(parent, barId)
{
    Bind(wxEVT_PAINT, &KelMainDialogBar::OnPaint, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        // A plain repaint, not the Refresh of KelQuantizeBar, which also rereads the settings.
        // Skip lets other handlers see the change too.
        wxWindow::Refresh();
        event.Skip();
    });
}

void KelMainDialogBar::RefreshToolTips()
{
    for (wxWindow* child : GetChildren()) {
        // The virtual GetToolTipText of the derived bar supplies the text, and an empty one
        // removes a tip set earlier. Texts that change, such as the volume, need another call.
        const wxString tip = GetToolTipText(child->GetId());
        if (tip.empty()) {
            child->UnsetToolTip();
        } else {
            child->SetToolTip(tip);
        }
    }
}

void KelMainDialogBar::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const int height = GetClientSize().y;
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    for (const auto& [x, width] : EtchedLines()) {
        // The shadow on the left, the highlight beside it: a groove.
        dc.SetPen(wxPen(shadow));
        dc.DrawLine(x, 0, x, height);
        dc.SetPen(wxPen(light));
        // A width of 3 gives one shadow line and two highlight lines; a width of 1 would give the
        // shadow alone.
        for (int i = 1; i < width; ++i) {
            dc.DrawLine(x + i, 0, x + i, height);
        }
    }
}

bool KelMainDialogBar::OfferPlayKey(wxKeyEvent& event, KelPlayKeyHandler& handler)
{
    return handler.HandlePlayKey(event);
}

// The play bar.

KelPlayBar::KelPlayBar(wxWindow* parent, wxWindowID barId) : KelMainDialogBar(parent, barId)
{
    // The controls of the bar's template; their pictures and the read-out come with InitBar.
    int x = 8;
    // InitBar pairs these buttons with kPictures by position, so both lists need the same order
    // and length.
    for (int id : {kCtlRewind, kCtlRewind100, kCtlPlay, kCtlPause, kCtlStop, kCtlForward100, kCtlForward}) {
        auto* button = new KelImageButton(this, id, wxPoint(x, kPadTop));
        button->SetSize(kCell, kCell);
        // Seen before the button takes the press itself, so that held buttons repeat.
        button->Bind(wxEVT_LEFT_DOWN, [this, button](wxMouseEvent& event) {
            // Skipped before the test, so the button still gets the press for its own handling,
            // while OnButtonDown runs only for an enabled one.
            event.Skip();
            if (button->IsEnabled()) {
                OnButtonDown(button);
            }
        });
        button->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            event.Skip();
            StopRepeat();
        });
        m_buttons.push_back(button);
        x += kCell;
    }
    m_place =
        new wxStaticText(this, kCtlPlayTimePlace, wxEmptyString, wxPoint(x + 4, kPadTop), wxSize(120, kCell));
    // Stays hidden: InitBar takes its position and size for the time display, and EtchedLines
    // places the right groove by it.
    m_place->Hide();
    // After the 120 pixels of the read-out come 6 of space, the groove of 2 and a margin of 4,
    // matching the offsets in EtchedLines.
    SetMinSize(wxSize(x + 4 + 120 + 6 + 2 + 4, kCell + 2 * kPadTop));
    SetSize(GetMinSize());
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // A key that the handler does not take is skipped, so that it can still reach the control
        // with the focus.
        if (!OfferPlayKey(event, *this)) {
            event.Skip();
        }
    });
    Bind(KEL_EVT_DIALOGBAR_CREATED, [this](wxCommandEvent&) { InitBar(); });
}

void KelPlayBar::InitBar()
{
    // The time display doubles as the mark that InitBar has run, so a second call cannot create it
    // twice.
    if (m_timeDisplay) {
        return;
    }
    static const int kPictures[] = {kArtRewind, kArtRewind100,  kArtPlay,   kArtPause,
                                    kArtStop,   kArtForward100, kArtForward};
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->SetBitmap(KelButtonStrip(kPictures[i], kCell), kCell, wxColour(0, 255, 0));
    }
    m_playPicture = kArtPlay;
    SetRepeatPeriod(kRepeatPeriodMs);
    // Only the four rewind and forward buttons repeat while held; play, pause and stop are not
    // registered.
    for (int id : {kCtlForward, kCtlRewind, kCtlForward100, kCtlRewind100}) {
        AddRepeatCommand(static_cast<unsigned int>(id));
    }
    m_timeDisplay =
        new KelTimeDisplay(this, kCtlPlayTime, m_place->GetPosition(), m_place->GetSize(), kTimeFontHeight);
    RefreshToolTips();
}

KelImageButton* KelPlayBar::GetButton(int id) const
{
    for (KelImageButton* button : m_buttons) {
        if (button->GetId() == id) {
            return button;
        }
    }
    return nullptr;
}

void KelPlayBar::SetPlayState(int state)
{
    // A state other than 0 or 1 keeps the picture already shown.
    const int picture = state == 0 ? kArtPlay : state == 1 ? kArtPlaying : 0;
    if (picture == 0) {
        return;
    }
    m_playPicture = picture;
    if (KelImageButton* play = GetButton(kCtlPlay)) {
        play->SetBitmap(KelButtonStrip(picture, kCell), kCell, wxColour(0, 255, 0));
    }
}

wxString KelPlayBar::GetToolTipText(int controlId) const
{
    if (controlId == kCtlPlayTime || controlId == kCtlPlayTimePlace) {
        return {};
    }
    return KelCommandTip(controlId);
}

std::vector<std::pair<int, int>> KelPlayBar::EtchedLines() const
{
    const wxRect place = m_place->GetRect();
    return {{3, 3}, {place.GetRight() + 1 + 6, 2}};
}

// The quantize bar.

KelQuantizeBar::KelQuantizeBar(wxWindow* parent, wxWindowID barId, KelAppSettings& settings,
                               std::function<int()> timeMode)
    : KelMainDialogBar(parent, barId), m_settings(settings), m_timeMode(std::move(timeMode))
{
    m_switch = new wxCheckBox(this, kCtlQuantizeSwitch, Text(9100), wxPoint(10, 5), wxSize(90, 22));
    m_value = new wxButton(this, kCtlQuantizeValue, wxEmptyString, wxPoint(102, 2), wxSize(96, 28));
    SetMinSize(wxSize(204, 32));
    SetSize(GetMinSize());
    Bind(KEL_EVT_DIALOGBAR_CREATED, [this](wxCommandEvent&) { InitBar(); });
}

void KelQuantizeBar::InitBar()
{
    const wxFont menuFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (menuFont.IsOk()) {
        m_switch->SetFont(menuFont);
        m_value->SetFont(menuFont);
        Refresh();
    }
    RefreshToolTips();
}

void KelQuantizeBar::Refresh()
{
    // Without a time mode function the mode is 0. Any mode but 0 and 1 leaves label and tick as
    // they were.
    const int mode = m_timeMode ? m_timeMode() : 0;
    const int quantizeTime = m_settings.ReadIniInt("Main Window", "Quantize Time", 1);
    const int realTime = m_settings.ReadIniInt("Main Window", "Real Quantize Time", 50);
    const int quantizeMeter = m_settings.ReadIniInt("Main Window", "Quantize Meter", 0);
    const int realMeter = m_settings.ReadIniInt("Main Window", "Real Quantize Meter", 1);
    m_switch->SetLabel(Text(9100));
    // The label and the tick come from different entries: the Real value is shown even when
    // quantizing is off. Off is 0 for the meter but 1 for the time, hence the test for > 1. With
    // the defaults, mode 1 shows 50 and no tick.
    if (mode == 0) {
        m_value->SetLabel(wxString::Format("1/%d ", realMeter) + Text(9102));
        m_switch->SetValue(quantizeMeter != 0);
    } else if (mode == 1) {
        m_value->SetLabel(wxString::Format("%d ", realTime) + Text(9101));
        m_switch->SetValue(quantizeTime > 1);
    }
    wxWindow::Refresh();
}

wxString KelQuantizeBar::GetToolTipText(int controlId) const
{
    return controlId == kCtlQuantizeSwitch  ? Text(9103)
           : controlId == kCtlQuantizeValue ? Text(9104)
                                            : wxString();
}

// The volume bar.

KelVolumeBar::KelVolumeBar(wxWindow* parent, wxWindowID barId, KelAppSettings& settings,
                           std::function<void(int)> setVolume)
    : KelMainDialogBar(parent, barId), m_settings(settings), m_setVolume(std::move(setVolume))
{
    m_mute = new KelImageButton(this, kCtlMute, wxPoint(8, 4));
    m_mute->SetSize(kCell, kCell);
    m_slider =
        new wxSlider(this, kCtlVolume, kDefaultVolume, 0, 127, wxPoint(8 + kCell + 2, 2), wxSize(110, 28));
    SetMinSize(wxSize(8 + kCell + 2 + 110 + 4, 32));
    SetSize(GetMinSize());
    m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnVolumeScrolled(); });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (!OfferPlayKey(event, *this)) {
            event.Skip();
        }
    });
    Bind(KEL_EVT_DIALOGBAR_CREATED, [this](wxCommandEvent&) { InitBar(); });
}

void KelVolumeBar::InitBar()
{
    m_mute->SetBitmap(KelButtonStrip(kArtVolume, kCell), kCell, wxColour(0, 255, 0));
    m_slider->SetRange(0, 127);
    // Only the slider is set from the stored volume; InitBar does not itself call m_setVolume,
    // which OnVolumeScrolled does.
    m_slider->SetValue(m_settings.ReadIniInt("Emulator", "Volume", kDefaultVolume));
    m_slider->Refresh();
    RefreshToolTips();
}

int KelVolumeBar::GetVolume() const
{
    return m_slider->GetValue();
}

// The tooltip holds the number, so it is rebuilt after each move. The new volume is passed on but
// not stored in the settings here.
void KelVolumeBar::OnVolumeScrolled()
{
    if (m_setVolume) {
        m_setVolume(m_slider->GetValue());
    }
    RefreshToolTips();
}

wxString KelVolumeBar::GetToolTipText(int controlId) const
{
    if (controlId == kCtlMute || controlId == kCtlVolume) {
        return wxString::Format("Volume - %d", m_slider->GetValue());
    }
    return {};
}
