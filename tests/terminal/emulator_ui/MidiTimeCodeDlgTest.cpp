// Dialog 2341 driven through its controls: the check box enables the fields, the frame field leaves
// even and at most 28, OK stores the settings and the controller gets them, Cancel changes nothing, and
// without a device the list is empty.
#include "terminal/emulator/ui/KelMidiTimeCodeDlg.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <memory>

namespace {

using Settings = KelEmulatorController::TimeCodeSettings;

// wxWidgets wants a top-level window to go through Destroy, which can put the deletion off until
// pending events are handled. A plain delete from the smart pointer would bypass that, hence this
// deleter.
struct DialogCloser {
    void operator()(wxDialog* d) const { d->Destroy(); }
};
using DialogPtr = std::unique_ptr<KelMidiTimeCodeDlg, DialogCloser>;

// The lambda holds its own copy of the names, so the lister stays valid after the argument is gone
// and gives the same list on every call.
KelMidiDeviceLister Devices(std::vector<std::string> names)
{
    return [names] { return names; };
}

// The starting point of the tests. "Port B" is the second entry of the two-port list, so a correct
// selection cannot be confused with a default first entry, and frame 4 is already even and within
// the limit.
Settings Stored()
{
    Settings s;
    s.enabled = false;
    s.deviceName = "Port B";
    s.hour = 1;
    s.minute = 2;
    s.second = 3;
    s.frame = 4;
    return s;
}

// Ends the modal loop that is about to start with `id`, after `act` ran on the dialog. The caller keeps
// the timer until the loop has ended.
std::unique_ptr<wxTimer> EndSoon(std::function<void()> act, int id)
{
    auto timer = std::make_unique<wxTimer>();
    timer->Bind(wxEVT_TIMER, [act, id](wxTimerEvent&) {
        // The dialog is created inside the call under test and does not exist yet when the timer
        // is armed, so it is looked up when the timer fires.
        for (wxWindow* w : wxTopLevelWindows) {
            if (auto* dlg = dynamic_cast<KelMidiTimeCodeDlg*>(w); dlg && dlg->IsModal()) {
                // The edits come before the click, because the button's handler reads the fields.
                act();
                wxCommandEvent click(wxEVT_BUTTON, id);
                click.SetEventObject(dlg->FindWindow(id));
                // The click is handed to the button's own handler. As a command event it travels
                // up to the dialog if the button does not handle it, just as a real click does.
                dlg->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
                break;
            }
        }
    });
    // One shot is enough. The timer event is delivered by a running event loop, which here is the
    // dialog's own modal loop.
    timer->StartOnce(50);
    return timer;
}

// Gives null when no such dialog is modal. The callers run as the `act` of EndSoon, which has just
// found a modal one, so they use the result unchecked.
KelMidiTimeCodeDlg* Modal()
{
    for (wxWindow* w : wxTopLevelWindows) {
        if (auto* dlg = dynamic_cast<KelMidiTimeCodeDlg*>(w); dlg && dlg->IsModal()) {
            return dlg;
        }
    }
    return nullptr;
}

} // namespace

TEST(MidiTimeCodeDlg, CheckBoxEnablesTheFieldsAndTheStoredValuesShow)
{
    DialogPtr dlg(new KelMidiTimeCodeDlg(nullptr, Stored(), Devices({"Port A", "Port B"})));
    EXPECT_EQ(dlg->GetId(), KelMidiTimeCodeDlg::kDialogId);
    EXPECT_EQ(dlg->GetTitle(), "MIDI Time Code");
    EXPECT_EQ(dlg->DeviceCombo()->GetSelection(), 1) << "the stored name selected";
    EXPECT_EQ(dlg->Field(KelMidiTimeCodeDlg::kMinuteField)->GetValue(), "2");
    const int ids[] = {KelMidiTimeCodeDlg::kDeviceCombo, KelMidiTimeCodeDlg::kHourField,
                       KelMidiTimeCodeDlg::kHourSpin,    KelMidiTimeCodeDlg::kMinuteField,
                       KelMidiTimeCodeDlg::kSecondSpin,  KelMidiTimeCodeDlg::kFrameField,
                       KelMidiTimeCodeDlg::kFrameSpin};
    // Starting with off and ending with off covers the change in both directions.
    for (bool on : {false, true, false}) {
        dlg->EnableCheck()->SetValue(on);
        // SetValue sends no event, so the toggle has to be sent by hand for the dialog to react.
        wxCommandEvent toggle(wxEVT_CHECKBOX, KelMidiTimeCodeDlg::kEnableCheck);
        toggle.SetEventObject(dlg->EnableCheck());
        dlg->EnableCheck()->GetEventHandler()->ProcessEvent(toggle);
        for (int id : ids) {
            EXPECT_EQ(dlg->FindWindow(id)->IsEnabled(), on) << id << (on ? " on" : " off");
        }
    }
}

TEST(MidiTimeCodeDlg, TheFrameFieldLeavesEvenAndAtMostTwentyEight)
{
    DialogPtr dlg(new KelMidiTimeCodeDlg(nullptr, Stored(), Devices({})));
    // Odd values go down to the next even one (7 to 6, 29 to 28), larger ones are capped (30 to
    // 28), and an empty field becomes 0.
    const std::pair<const char*, const char*> cases[] = {{"7", "6"}, {"29", "28"}, {"30", "28"},
                                                         {"0", "0"}, {"", "0"},    {"12", "12"}};
    for (const auto& [typed, left] : cases) {
        dlg->Field(KelMidiTimeCodeDlg::kFrameField)->ChangeValue(typed);
        wxFocusEvent leave(wxEVT_KILL_FOCUS, KelMidiTimeCodeDlg::kFrameField);
        leave.SetEventObject(dlg->Field(KelMidiTimeCodeDlg::kFrameField));
        // Focus events do not travel up to parent windows, so this one must go to the field
        // itself.
        dlg->Field(KelMidiTimeCodeDlg::kFrameField)->GetEventHandler()->ProcessEvent(leave);
        EXPECT_EQ(dlg->Field(KelMidiTimeCodeDlg::kFrameField)->GetValue(), left) << typed;
    }
    // The spin steps by two.
    dlg->Field(KelMidiTimeCodeDlg::kFrameField)->ChangeValue("4");
    dlg->NormaliseFrame();
    wxSpinEvent up(wxEVT_SPIN_UP, KelMidiTimeCodeDlg::kFrameSpin);
    up.SetEventObject(dlg->Spin(KelMidiTimeCodeDlg::kFrameSpin));
    dlg->Spin(KelMidiTimeCodeDlg::kFrameSpin)->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(dlg->Field(KelMidiTimeCodeDlg::kFrameField)->GetValue(), "6");
}

TEST(MidiTimeCodeDlg, OkStoresTheValuesAndTheControllerGetsThemCancelChangesNothing)
{
    KelEmulatorController controller;
    Settings settings = Stored();
    auto ok = EndSoon(
        [] {
            KelMidiTimeCodeDlg* dlg = Modal();
            dlg->EnableCheck()->SetValue(true);
            dlg->DeviceCombo()->SetSelection(0);
            // One hour and 6 frames, with minutes and seconds zero, keeps the expected offset easy
            // to work out below.
            dlg->Field(KelMidiTimeCodeDlg::kHourField)->ChangeValue("1");
            dlg->Field(KelMidiTimeCodeDlg::kMinuteField)->ChangeValue("0");
            dlg->Field(KelMidiTimeCodeDlg::kSecondField)->ChangeValue("0");
            dlg->Field(KelMidiTimeCodeDlg::kFrameField)->ChangeValue("6");
        },
        wxID_OK);
    ASSERT_TRUE(KelRunMidiTimeCodeDialog(nullptr, controller, settings, Devices({"Port A", "Port B"})));
    EXPECT_TRUE(settings.enabled);
    EXPECT_EQ(settings.deviceName, "Port A");
    EXPECT_EQ(settings.hour, 1);
    EXPECT_EQ(settings.frame, 6);
    EXPECT_TRUE(controller.GetTimeCodeSettings().enabled);
    EXPECT_EQ(controller.GetTimeCode().GetDeviceName(), "Port A");
    // One hour is 3600000 ms, and 6 frames at 30 per second are 6 * 1000 / 30 = 200 ms.
    EXPECT_EQ(controller.GetTimeCode().GetOffset(), 3600000 + 200);

    const Settings before = settings;
    auto cancel =
        EndSoon([] { Modal()->Field(KelMidiTimeCodeDlg::kHourField)->ChangeValue("9"); }, wxID_CANCEL);
    // The hour was changed to 9 before the Cancel, so both the settings and the controller's
    // offset would show it if it had been taken.
    EXPECT_FALSE(KelRunMidiTimeCodeDialog(nullptr, controller, settings, Devices({"Port A"})));
    EXPECT_EQ(settings.hour, before.hour);
    EXPECT_EQ(controller.GetTimeCode().GetOffset(), 3600000 + 200);
}

TEST(MidiTimeCodeDlg, OutOfRangeValuesDoNotCommitAndNoDeviceListsNothing)
{
    DialogPtr dlg(new KelMidiTimeCodeDlg(nullptr, Stored(), Devices({})));
    EXPECT_EQ(dlg->DeviceCombo()->GetCount(), 0u);
    const std::pair<int, const char*> cases[] = {{KelMidiTimeCodeDlg::kHourField, "13"},
                                                 {KelMidiTimeCodeDlg::kMinuteField, "60"},
                                                 {KelMidiTimeCodeDlg::kFrameField, "29"},
                                                 {KelMidiTimeCodeDlg::kSecondField, ""}};
    for (const auto& [id, text] : cases) {
        // Puts the stored values back into the fields, so that each case has exactly one bad field
        // and its refusal can be put down to that one.
        dlg->TransferDataToWindow();
        dlg->Field(id)->ChangeValue(text);
        EXPECT_FALSE(dlg->TransferDataFromWindow()) << id << " " << text;
        EXPECT_EQ(dlg->GetSettings().hour, 1) << "nothing taken";
    }
    // The stored "Port B" is not in the empty list, so nothing gets selected. The valid numbers
    // still commit, and the device name comes back empty.
    dlg->TransferDataToWindow();
    ASSERT_TRUE(dlg->TransferDataFromWindow());
    EXPECT_EQ(dlg->GetSettings().deviceName, "") << "no device selected: empty";
}
