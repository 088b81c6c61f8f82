/*
 * Tests the play, quantize and volume bars and the time read-out as real child windows of the
 * fixture's frame. Handlers for timers, button presses, scrolling and keys are called directly, so
 * no test waits for a clock or simulates a mouse. Commands and posted events reach the frame
 * through the event queue, which has to be processed before they are counted. The quantize and
 * volume tests write settings first and then build or refresh a bar to see them taken up.
 */
#include "BarsTestSupport.h"

#include "app/bars/KelBarArt.h"
#include "app/bars/KelMainDialogBars.h"
#include "app/bars/KelTimeDisplay.h"
#include "app/controls/KelTransportMessages.h"
#include "tests/support/KelFixedTempoMap.h"

namespace {

TEST_F(BarsTest, TimeReadOutFormatsEachModeAndRedrawsOnlyOnChange)
{
    const KelFixedTempoMap map;
    struct Case {
        std::int64_t time;
        int mode;
        const KelTempoMapBase* map;
        const char* text;
    };
    // In mode 0 the time goes through the map's conversion first: 960 per unit here, 1920 a measure.
    const Case cases[] = {
        {3725000, 1, nullptr, "1:02:05"},
        {3725450, 2, nullptr, "1:02:05.4"},
        {0, 2, nullptr, "0:00:00.0"},
        {59999, 1, nullptr, "0:00:59"},
        {0, 0, nullptr, ""},
        {0, 0, &map, "1:1"},
        {960 * 1920 * 2 + 960 * 5, 0, &map, "3:6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KelTimeDisplay::FormatTime(c.time, c.mode, c.map), c.text);
    }

    auto* display = new KelTimeDisplay(frame, 27000, wxPoint(0, 0), wxSize(120, 30));
    EXPECT_EQ(display->GetDisplayMode(), 2);
    EXPECT_EQ(display->GetFontHeight(), 13);
    // Outstanding paints are done first, so that they do not fall into the count compared below.
    frame->Update();
    display->Update();
    const int before = display->GetDrawCount();
    // The read-out already shows 0:00:00.0, so the same text must not cause a redraw.
    display->SetTime(0);
    EXPECT_EQ(display->GetDrawCount(), before);
    display->SetTime(1500);
    EXPECT_EQ(display->GetDrawCount(), before + 1);
    EXPECT_EQ(display->GetText(), "0:00:01.5");
}

TEST_F(BarsTest, PlayBarSetsUpItsButtonsRepeatsAndReadOut)
{
    auto* bar = new KelPlayBar(frame, 59431);
    wxTheApp->ProcessPendingEvents();
    for (int id : {32884, 32899, 32861, 32862, 32863, 32900, 32885}) {
        SCOPED_TRACE(id);
        KelImageButton* button = bar->GetButton(id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetCellSize(), 26);
        EXPECT_FALSE(bar->GetToolTipText(id).empty());
    }
    EXPECT_EQ(bar->GetToolTipText(32861), "Play");
    // Play and its neighbours 32862 and 32863 have buttons but are not in the repeat list.
    EXPECT_EQ(bar->GetRepeatCommands(), (std::vector<unsigned int>{32885, 32884, 32900, 32899}));
    KelTimeDisplay* display = bar->GetTimeDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetId(), 27000);
    EXPECT_EQ(display->GetFontHeight(), 24);
    // The read-out takes the exact place of window 3684. The last etched line stands 6 pixels
    // beyond it; the 1 is added because GetRight gives the last pixel inside the rectangle.
    EXPECT_EQ(display->GetRect(), bar->FindWindow(3684)->GetRect());
    EXPECT_EQ(bar->EtchedLines().back().first, bar->FindWindow(3684)->GetRect().GetRight() + 1 + 6);

    struct Step {
        int state;
        int picture;
    };
    // The steps go to the playing picture and back, so a picture that is set once and not restored
    // would be caught.
    for (const Step s : {Step{1, kArtPlaying}, Step{5, kArtPlaying}, Step{0, kArtPlay}, Step{2, kArtPlay}}) {
        bar->SetPlayState(s.state);
        EXPECT_EQ(bar->GetPlayPicture(), s.picture) << s.state;
    }

    // Held Forward repeats every 100 ms after the first 500 ms; Play does not repeat.
    TakeCommands();
    bar->OnButtonDown(bar->GetButton(32885));
    EXPECT_TRUE(bar->GetFirstDelayTimer().IsRunning());
    EXPECT_EQ(bar->GetFirstDelayTimer().GetInterval(), 500);
    bar->OnTimer(KelDialogBar::kFirstDelayTimerId);
    EXPECT_EQ(bar->GetRepeatTimer().GetInterval(), 100);
    bar->OnTimer(KelDialogBar::kRepeatTimerId);
    // One command in total: the press, the end of the first delay and one repeat tick together
    // send a single Forward.
    EXPECT_EQ(TakeCommands(), std::vector<int>{32885});
    // Stops the timers of the first press; otherwise the check after pressing Play could see the
    // old delay still running.
    bar->StopRepeat();
    bar->OnButtonDown(bar->GetButton(32861));
    EXPECT_FALSE(bar->GetFirstDelayTimer().IsRunning());
    bar->StopRepeat();
}

TEST_F(BarsTest, QuantizeBarShowsTheSettingOfTheTimeMode)
{
    int mode = 1;
    // The bar gets a function and not a value, so changing the local mode is enough for the next
    // Refresh to see it.
    auto* bar = new KelQuantizeBar(frame, 59441, *settings, [&mode] { return mode; });
    wxTheApp->ProcessPendingEvents();
    struct Case {
        int mode;
        int quantizeTime, realTime, quantizeMeter, realMeter;
        bool checked;
        const char* value;
    };
    // The label comes from the real value of the current mode, as the row with 2 and 120 shows.
    // The switch is off at a quantize time of 1 in mode 1 and at a quantize meter of 0 in mode 0;
    // the last row is on despite a time of 1, so the other mode's setting has no say.
    const Case cases[] = {
        {1, 1, 50, 0, 1, false, "50 ms"},   {1, 50, 50, 0, 1, true, "50 ms"},
        {1, 2, 120, 0, 1, true, "120 ms"},  {0, 1, 50, 0, 1, false, "1/1 Beat"},
        {0, 1, 50, 1, 4, true, "1/4 Beat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        mode = c.mode;
        settings->WriteIniInt("Main Window", "Quantize Time", c.quantizeTime);
        settings->WriteIniInt("Main Window", "Real Quantize Time", c.realTime);
        settings->WriteIniInt("Main Window", "Quantize Meter", c.quantizeMeter);
        settings->WriteIniInt("Main Window", "Real Quantize Meter", c.realMeter);
        // The settings are written behind the bar's back, so it has to be told to read them again.
        bar->Refresh();
        EXPECT_EQ(bar->GetSwitch()->GetValue(), c.checked);
        EXPECT_EQ(bar->GetValueButton()->GetLabel(), c.value);
        EXPECT_EQ(bar->GetSwitch()->GetLabel(), "Quantize");
    }
    // Another mode changes nothing.
    mode = 7;
    bar->Refresh();
    EXPECT_EQ(bar->GetValueButton()->GetLabel(), "1/4 Beat");
    EXPECT_EQ(bar->GetToolTipText(3779), "Quantize Setting");
    EXPECT_EQ(bar->GetToolTipText(3780), "Quantize Value");
    EXPECT_EQ(bar->GetToolTipText(1), "");
}

TEST_F(BarsTest, VolumeBarStartsFromTheSettingAndReportsEveryMove)
{
    std::vector<int> volumes;
    auto* fresh = new KelVolumeBar(frame, 59432, *settings, [&volumes](int v) { volumes.push_back(v); });
    wxTheApp->ProcessPendingEvents();
    // No volume has been written yet, so this is the default.
    EXPECT_EQ(fresh->GetVolume(), 100);
    EXPECT_EQ(fresh->GetSlider()->GetMin(), 0);
    EXPECT_EQ(fresh->GetSlider()->GetMax(), 127);
    EXPECT_EQ(fresh->GetMuteButton()->GetCellSize(), 23);
    fresh->GetSlider()->SetValue(64);
    // Setting a wxSlider's value from code sends no scroll event, so the handler is called by
    // hand. The single entry below also shows that building the bar reported nothing.
    fresh->OnVolumeScrolled();
    EXPECT_EQ(volumes, std::vector<int>{64});
    EXPECT_EQ(fresh->GetToolTipText(3670), "Volume - 64");
    EXPECT_EQ(fresh->GetToolTipText(3669), "Volume - 64");
    EXPECT_EQ(fresh->GetToolTipText(1), "");

    settings->WriteIniInt("Emulator", "Volume", 40);
    // The stored volume is read while the bar is built, so it has to be written before; a bar
    // without a callback is allowed.
    auto* stored = new KelVolumeBar(frame, 59433, *settings, nullptr);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(stored->GetVolume(), 40);
}

TEST_F(BarsTest, PlayKeysPressedOnTheBarsReachTheMainWindow)
{
    auto* bar = new KelVolumeBar(frame, 59432, *settings, nullptr);
    // The play key goes to the application's top window, which must therefore be the frame that
    // listens here.
    wxTheApp->SetTopWindow(frame);
    int posted = 0;
    frame->Bind(wxEVT_KEL_PLAY, [&posted](wxCommandEvent&) { ++posted; });
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    EXPECT_TRUE(bar->HandlePlayKey(enter));
    wxKeyEvent letter(wxEVT_KEY_DOWN);
    letter.m_keyCode = 'Q';
    // A key that is not a play key is left to others and, as the count of 1 shows, posts nothing.
    EXPECT_FALSE(bar->HandlePlayKey(letter));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(posted, 1);
    // TearDown destroys the frame, so the application must not go on naming it as its top window.
    wxTheApp->SetTopWindow(nullptr);
}

} // namespace
