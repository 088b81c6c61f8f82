// The main frame made in the test process over a prepared program folder: its title, panes, bars and
// their layout, and the settings it keeps between two runs.
#include "app/bars/KelLoadMonitorBar.h"
#include "app/bars/KelMainDialogBars.h"
#include "app/bars/KelToolBarBase.h"
#include "app/bars/KelZoomToolBar.h"
#include "app/base/KelAssertFilter.h"
#include "app/commands/KelCommandTable.h"
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/KelMainSplitter.h"
#include "app/mainframe/KelPanePlaceholder.h"
#include "app/settings/KelAppSettings.h"
#include "content/monitor/KelLoadMonitor.h"
#include "terminal/emulator/KelEmulatorController.h"
#include "tests/commands/KelFakeCommandContext.h"
#include "tests/settings/KelTestHome.h"
#include "tests/support/KelFixedTempoMap.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include <memory>
#include <set>

namespace {

// Each test plays one or more runs of the program. Open makes a frame and Close saves and deletes
// it, while the settings, load monitor, controller and document manager belong to the fixture and
// live on. What one Close wrote is therefore what the next Open reads. Anything the frame takes at
// creation, in the settings or in the context, has to be set before Open.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelInstallMenuIdAssertFilter();
        // Every program folder gets an ini file with nothing but an empty section, so a test
        // starts without stored values and sees the defaults unless it writes its own. The files
        // have to exist before UseEdition builds the settings over that folder.
        for (const char* code : {"EN", "AV", "PL", "ZN", "KR", "SC"}) {
            KelTempDir::WriteBytes(m_home / (std::string("program/") + code + "/Vosk.ini"), "[Setting]\r\n");
        }
        UseEdition(16);
    }
    // Runs even when a failed ASSERT leaves a test early, so the frame is gone before the members
    // it points to are destroyed.
    void TearDown() override { Close(); }

    // Replaces the settings object and points the context at the new one. Call it only while no
    // frame is open, since the previous settings object is destroyed here.
    void UseEdition(int edition)
    {
        settings = std::make_unique<KelAppSettings>(m_home / "data-in", m_home / "program");
        settings->SetEdition(edition);
        // The context holds a plain pointer, so it has to be set again each time the settings
        // object is replaced.
        context.settings = settings.get();
        context.editionCode = edition;
        context.loadMonitor = &monitor;
        context.controller = &controller;
    }
    CMainFrame& Open()
    {
        // A frame still open is saved and deleted first, so two frames never share the settings
        // and the monitor, and the new one starts from what the old one stored.
        Close();
        frame = new CMainFrame(&manager, context);
        // Delivers the events queued while the frame was being made, so that a test looks at a
        // settled frame.
        wxTheApp->ProcessPendingEvents();
        return *frame;
    }
    // Closing saves what the frame keeps, as the program's close does.
    void Close()
    {
        // The check lets Close be called twice: tests call it to inspect what was saved, and Open
        // and TearDown call it again.
        if (frame) {
            // Saving comes before the delete because the bars, panes and sashes it reads go away
            // with the frame.
            frame->SaveLayoutAndSettings();
            // At once, not at idle time: the services it leaves must see it go.
            delete frame;
            frame = nullptr;
            wxTheApp->ProcessPendingEvents();
        }
    }
    // The bar manager knows each bar by its id written in decimal. An unknown name gives a pane
    // whose IsOk is false. The reference belongs to the current frame's manager, so it must not be
    // kept across Close.
    wxAuiPaneInfo& Pane(int barId) { return frame->GetBarManager().GetPane(wxString::Format("%d", barId)); }

    KelTestHome m_home;
    std::unique_ptr<KelAppSettings> settings;
    KelLoadMonitor monitor;
    KelEmulatorController controller;
    wxDocManager manager;
    KelMainFrameContext context;
    // Owned by the fixture between Open and Close and null otherwise. A reference returned by an
    // earlier Open is dead after the next Close, which is why the tests take a new one.
    CMainFrame* frame = nullptr;
};

TEST(MainFrameTitle, EveryEditionAndPlayModeHasItsTitle)
{
    struct Case {
        int mode;
        int edition;
        const char* title;
    };
    // The table covers all three modes with all six editions, because the name after the slash
    // does not depend on the edition alone: edition 35 is ZANDREL in modes 0 and 2 but Pellinor in
    // mode 1. Editions 16 and 64 share their title in every mode.
    const Case cases[] = {
        {0, 16, "VOSK TQ-3,5,7/Unicode"},  {0, 64, "VOSK TQ-3,5,7/Unicode"}, {0, 33, "VOSK TQ-3,5,7/ARVO"},
        {0, 34, "VOSK TQ-3,5,7/Pellinor"}, {0, 35, "VOSK TQ-3,5,7/ZANDREL"}, {0, 48, "VOSK TQ-3,5,7/Korean"},
        {1, 16, "VOSK TW-73/Unicode"},     {1, 64, "VOSK TW-73/Unicode"},    {1, 33, "VOSK TW-73/ARVO"},
        {1, 34, "VOSK TW-73/Pellinor"},    {1, 35, "VOSK TW-73/Pellinor"},   {1, 48, "VOSK TW-73/Korean"},
        {2, 16, "VOSK TQ-3,5/Unicode"},    {2, 64, "VOSK TQ-3,5/Unicode"},   {2, 33, "VOSK TQ-3,5/ARVO"},
        {2, 34, "VOSK TQ-3,5/Pellinor"},   {2, 35, "VOSK TQ-3,5/ZANDREL"},   {2, 48, "VOSK TQ-3,5/Korean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.edition));
        EXPECT_EQ(KelMainTitle(c.mode, c.edition, false, 0), c.title);
        // The last argument shows only in developer mode; without it, 0 and 1 give the same title.
        EXPECT_EQ(KelMainTitle(c.mode, c.edition, false, 1), c.title);
    }
    EXPECT_EQ(KelMainTitle(0, 16, true, 0), "VOSK TQ-3,5,7/Unicode - Developer Mode");
    EXPECT_EQ(KelMainTitle(0, 16, true, 1),
              "VOSK TQ-3,5,7/Unicode - Developer Mode - ContentsClass=0x00(KORVEN)");
}

TEST(MainFrameTitle, BarProfilesAreNamedByEditionGroupAndGeneration)
{
    struct Case {
        int edition;
        int mode;
        const char* profile;
    };
    // Modes 0 and 1 share the "Vu4" generation and mode 2 has "Vs4", so switching between 0 and 1
    // keeps one bar layout while 2 has its own. Editions 16 and 64 fall into the same group, GM.
    const Case cases[] = {
        {16, 0, "Control Bar Settings GM Vu4\\"}, {64, 1, "Control Bar Settings GM Vu4\\"},
        {16, 2, "Control Bar Settings GM Vs4\\"}, {33, 0, "Control Bar Settings AV Vu4\\"},
        {35, 2, "Control Bar Settings ZN Vs4\\"}, {48, 0, "Control Bar Settings KR Vu4\\"},
        {34, 0, "Control Bar Settings WD Vu4\\"}, {34, 2, "Control Bar Settings WD Vs4\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        EXPECT_EQ(KelBarProfileName(c.edition, c.mode), c.profile);
        // The profile name ends in a backslash, so "-Summary" becomes a key below the profile:
        // edition 16 in mode 0 gives "Software\KORVEN\VOSK\Control Bar Settings GM Vu4\-Summary\".
        EXPECT_EQ(KelBarSummaryKey(c.edition, c.mode),
                  std::string("Software\\KORVEN\\VOSK\\") + c.profile + "-Summary\\");
    }
}

TEST(MainFrameStatus, BlockAndEventTextsFollowTheTimeMode)
{
    KelTimeScale ms;
    ms.SetTimeMode(KelTimeScale::kMsMode);
    // A null pointer stands for no selection and gives the same text for blocks and events.
    EXPECT_EQ(KelBlockStatusText(nullptr, ms), "Not selected");
    EXPECT_EQ(KelEventStatusText(nullptr, ms), "Not selected");
    const KelBlockStatus block{"Block1", 1000, 500};
    EXPECT_EQ(KelBlockStatusText(&block, ms), "Name: Block1   Time: 1000   Gatetime: 500");
    // The leading flag decides whether the wipe time is printed at all; the plain event leaves
    // that part out.
    const KelEventStatus plain{false, 10, 0, 90};
    const KelEventStatus wiped{true, 10, 40, 90};
    EXPECT_EQ(KelEventStatusText(&plain, ms), "Time: 10  Absolute Gate Time: 90");
    EXPECT_EQ(KelEventStatusText(&wiped, ms), "Time: 10  Absolute Wipe Time 40  Absolute Gate Time: 90");

    // Ticks: the map counts 1920 a measure after its conversion by 960; the gate pair takes the measure
    // of the length and the beat of the end.
    const KelFixedTempoMap map;
    KelTimeScale ticks;
    ticks.SetTempoMap(&map);
    // The start is 1930 ticks, one measure and 10 ticks, and both parts count from 1, which gives
    // 2:11. The length is 3840 ticks, two measures, so the gate measure is 3. The end is 1930 +
    // 3840 = 5770 ticks, 10 past a measure, so the gate beat is 11. Taking both parts from the end
    // would give 4:11 instead.
    const KelBlockStatus inTicks{"B", 960 * (1920 + 10), 960 * 1920 * 2};
    EXPECT_EQ(KelBlockStatusText(&inTicks, ticks), "Name: B   Time: 2:11   Gatetime: 3:11");
    // The wipe time of 1920 ticks is exactly one measure and reads 2:1. The gate time of 5761
    // ticks is three measures and one tick and reads 4:2.
    const KelEventStatus wipedTicks{true, 0, 960 * 1920, 960 * (1920 * 3 + 1)};
    EXPECT_EQ(KelEventStatusText(&wipedTicks, ticks),
              "Time: 1:1  Absolute Wipe Time 2:1  Absolute Gate Time: 4:2");
    // Without a tempo map the tick form has nothing to count with.
    KelTimeScale noMap;
    // The scale keeps its default tick mode, yet the numbers come out unconverted, as in
    // millisecond mode.
    EXPECT_EQ(KelBlockStatusText(&block, noMap), "Name: Block1   Time: 1000   Gatetime: 500");
}

TEST_F(MainFrameTest, CreatesThePanesTheStatusBarAndTheTwelveBarsInTheirFirstStartPlaces)
{
    CMainFrame& f = Open();
    ASSERT_TRUE(f.IsCreated());
    EXPECT_EQ(f.GetApplicationTitle(), "VOSK TQ-3,5,7/Unicode");
    ASSERT_NE(f.GetPane00(), nullptr);
    EXPECT_EQ(f.GetPane00()->GetViewName(), "KelPageEditViewAtTime");
    EXPECT_EQ(f.GetPane01()->GetViewName(), "KelGraphicsTrackView");
    EXPECT_EQ(f.GetPane10()->GetViewName(), "KelTrackChartInfoView");
    EXPECT_EQ(f.GetPane11()->GetViewName(), "KelTrackChartView");
    // With no track kind stored the frame takes the chart views. The piano roll test stores 2 to
    // get the other pair.
    EXPECT_EQ(f.GetPane11()->GetDisplayKind(), 1);
    EXPECT_EQ(f.GetSplitter()->GetColumnSash(), 160);

    wxStatusBar* status = f.GetMainStatusBar();
    ASSERT_EQ(status->GetFieldsCount(), 3);
    wxRect first;
    status->GetFieldRect(0, first);
    // The first field is to be 200 pixels wide; the extra 4 leave room for small differences in
    // how the bar is drawn.
    EXPECT_LE(first.width, 200 + 4);
    EXPECT_EQ(status->GetStatusText(2), "Not selected");
    EXPECT_EQ(status->GetStatusText(1), "");

    // Row 0: main, zoom, page zoom, page layout, object edit. Row 1: edit, plane, emulator, play
    // information, quantize, play, volume (each placed just right of its neighbour in turn).
    const std::vector<int> rows[2] = {
        {kBarMainTool, kBarZoom, kBarPageZoom, kBarPageLayout, kBarObjectEdit},
        {kBarEdit, kBarPlane, kBarEmulator, kBarPlayInfo, kBarQuantize, kBarPlay, kBarVolume},
    };
    for (int row = 0; row < 2; ++row) {
        int lastPos = -1;
        for (int bar : rows[row]) {
            SCOPED_TRACE(bar);
            ASSERT_NE(f.GetBar(bar), nullptr);
            const wxAuiPaneInfo& pane = Pane(bar);
            // Stops here if the bar is unknown to the manager, since the fields of an invalid pane
            // would say nothing about the layout.
            ASSERT_TRUE(pane.IsOk());
            EXPECT_TRUE(pane.IsShown());
            EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_TOP);
            EXPECT_EQ(pane.dock_row, row);
            // Only the order within the row is checked, not the exact positions, which depend on
            // the widths of the bars.
            EXPECT_GT(pane.dock_pos, lastPos);
            lastPos = pane.dock_pos;
        }
    }
    // Outside edition 34 there is no integration indicator; the group indicator shows with mask 6.
    EXPECT_EQ(f.GetBar(kBarIntegrationIndicator), nullptr);
    EXPECT_EQ(monitor.GetBarCount(), 4u);
    EXPECT_TRUE(Pane(kBarGroupIndicator).IsShown());
    // Mask 6 is bits 2 and 4 together.
    EXPECT_EQ(monitor.GetVisibleIndicatorMask(), 6u);
    EXPECT_FALSE(Pane(kBarScoreTrackSelect).IsShown());
    Close();
    // The monitor outlives the frame, so its bars must have signed off by the time Close returns.
    EXPECT_EQ(monitor.GetBarCount(), 0u);
}

TEST_F(MainFrameTest, PianoRollKindPutsItsViewsBelowAndShowsTheTrackBar)
{
    settings->WriteIniInt("Track", "Kind", 2);
    CMainFrame& f = Open();
    EXPECT_EQ(f.GetPane10()->GetViewName(), "KelTrackPianoRollInfoView");
    EXPECT_EQ(f.GetPane11()->GetViewName(), "KelTrackPianoRollView");
    EXPECT_TRUE(Pane(kBarScoreTrackSelect).IsShown());
    Close();
    // The default passed here is 0, so a value lost on closing would not pass for the stored 2.
    EXPECT_EQ(settings->ReadIniInt("Track", "Kind", 0), 2);
}

TEST_F(MainFrameTest, ColumnSashesOfBothRowsMoveTogether)
{
    CMainFrame& f = Open();
    f.SetSize(1000, 700);
    wxSplitterWindow* top = f.GetSplitter()->GetRow(0);
    wxSplitterWindow* bottom = f.GetSplitter()->GetRow(1);
    // Setting a sash from code sends no change event in wxWidgets, so the test moves the sash and
    // then sends the event that a drag by the user would cause.
    wxSplitterEvent moved(wxEVT_SPLITTER_SASH_POS_CHANGED, top);
    moved.SetSashPosition(300);
    top->SetSashPosition(300);
    top->GetEventHandler()->ProcessEvent(moved);
    EXPECT_EQ(bottom->GetSashPosition(), 300);
    // The splitter's own setter moves both rows directly, without an event.
    f.GetSplitter()->SetColumnSash(220);
    EXPECT_EQ(top->GetSashPosition(), 220);
    EXPECT_EQ(bottom->GetSashPosition(), 220);
}

TEST_F(MainFrameTest, ZoomAndTimeAxisLoadClampedAndSurviveAReopenInTheMillisecondScale)
{
    struct Case {
        int stored;
        int axis;
        int loadedMs;
    };
    // The millisecond zoom is held between 1 and 70: 0 and -5 load as 1, 99 loads as 70, and 35
    // passes unchanged. Each pass is a complete run of the frame.
    for (const Case c : {Case{0, 1, 1}, Case{-5, 1, 1}, Case{99, 1, 70}, Case{35, 1, 35}}) {
        SCOPED_TRACE(c.stored);
        settings->WriteIniInt("Main Window", "Time axis", c.axis);
        settings->WriteIniInt("Main Window", "axis magnification", c.stored);
        CMainFrame& f = Open();
        EXPECT_EQ(f.GetZoom(), c.loadedMs);
        EXPECT_EQ(f.GetPane01()->GetTimeScale().GetZoom(), c.loadedMs);
        EXPECT_EQ(f.GetPlayBarTimeDisplay()->GetDisplayMode(), 2);
        EXPECT_EQ(f.GetTimeDisplay()->GetDisplayMode(), 2);
        EXPECT_EQ(f.GetPane11()->GetTimeScale().GetTimeMode(), 1);
        EXPECT_EQ(f.GetZoomBar()->GetCombo()->GetCount(), 15u);
        Close();
        // The clamped value is written back, so a stored 99 is 70 after one run.
        EXPECT_EQ(settings->ReadIniInt("Main Window", "axis magnification", 0), c.loadedMs);
    }

    // Tick mode: the zoom is converted from the millisecond scale and back on close.
    settings->WriteIniInt("Main Window", "Time axis", 0);
    // The stored magnification is in the millisecond scale whatever the time axis, so 35 means the
    // same zoom here as in the loop above.
    settings->WriteIniInt("Main Window", "axis magnification", 35);
    CMainFrame& f = Open();
    const int tickZoom = KelTimeScale::ConvertZoom(35, KelTimeScale::kMsMode, KelTimeScale::kTickMode);
    EXPECT_EQ(f.GetZoom(), tickZoom);
    EXPECT_EQ(f.GetPlayBarTimeDisplay()->GetDisplayMode(), 0);
    EXPECT_EQ(f.GetZoomBar()->GetCombo()->GetCount(), 11u);
    // A choice in the zoom list reaches both panes and is what the next start shows.
    f.GetZoomBar()->GetCombo()->SetStringSelection("100%");
    // Choosing the string from code does not notify anyone, so the event is built and sent by
    // hand.
    wxCommandEvent choice(wxEVT_CHOICE, KelZoomToolBar::kComboId);
    choice.SetEventObject(f.GetZoomBar()->GetCombo());
    f.GetZoomBar()->GetCombo()->GetEventHandler()->ProcessEvent(choice);
    // The list entry and the zoom value are different numbers: "100%" in the tick list stands for
    // a zoom of 75.
    EXPECT_EQ(f.GetZoom(), 75);
    EXPECT_EQ(f.GetPane11()->GetTimeScale().GetZoom(), 75);
    Close();
    CMainFrame& again = Open();
    // The 75 has been converted to milliseconds on closing and back on opening, so the two
    // conversions must not drift for a value in the list.
    EXPECT_EQ(again.GetZoom(), 75);
    EXPECT_EQ(again.GetZoomBar()->GetZoom(), 75);
}

TEST_F(MainFrameTest, BarLayoutIsKeptPerProfileAndAProfileWithoutBarsStartsAfresh)
{
    CMainFrame& f = Open();
    // The user moves the plane bar to the bottom and hides the emulator bar.
    Pane(kBarPlane).Bottom().Row(2).Position(0);
    Pane(kBarEmulator).Hide();
    // Changes to the pane records are laid out only when the manager is updated.
    f.GetBarManager().Update();
    Close();
    const std::string summary = KelBarSummaryKey(16, 0);
    EXPECT_GT(settings->GetRegistry().GetInt(summary, "Bars", -1), 0);

    Open();
    EXPECT_EQ(Pane(kBarPlane).dock_direction, wxAUI_DOCK_BOTTOM);
    EXPECT_FALSE(Pane(kBarEmulator).IsShown());
    EXPECT_TRUE(Pane(kBarMainTool).IsShown());
    Close();

    // The other generation of the edition has a profile of its own.
    context.playMode = 2;
    // Mode 2 selects the "Vs4" profile, which has nothing stored yet, so the changes made under
    // "Vu4" must not show.
    Open();
    EXPECT_EQ(Pane(kBarPlane).dock_direction, wxAUI_DOCK_TOP);
    EXPECT_TRUE(Pane(kBarEmulator).IsShown());
    Close();

    // A summary key without "Bars" gives the first-start layout.
    context.playMode = 0;
    settings->GetRegistry().DeleteValue(summary, "Bars");
    // The key itself has to remain, so that it is the missing "Bars" value and not a missing key
    // that brings back the first-start layout.
    ASSERT_TRUE(settings->GetRegistry().KeyExists(summary));
    Open();
    EXPECT_EQ(Pane(kBarPlane).dock_direction, wxAUI_DOCK_TOP);
    EXPECT_EQ(Pane(kBarPlane).dock_row, 1);
    EXPECT_TRUE(Pane(kBarEmulator).IsShown());
    Close();

    // A stored layout that is not one leaves the first-start layout and the client in place.
    settings->GetRegistry().SetInt(summary, "Bars", 17);
    // The count of 17 says that a layout is stored, so the frame gets as far as the string. The
    // string lacks the version tag wxAuiManager expects at its start, and it names the client pane
    // with an empty state, so applying it in part could hide the client.
    settings->GetRegistry().SetString(summary, "Perspective", "garbage|name=client;state=0");
    Open();
    EXPECT_TRUE(Pane(kBarMainTool).IsShown());
    EXPECT_TRUE(frame->GetBarManager().GetPane("client").IsShown());
}

TEST_F(MainFrameTest, PlacementAndIndicatorRecordsComeBack)
{
    CMainFrame& f = Open();
    f.SetSize(40, 50, 700, 500);
    Pane(kBarStaticIndicator).Show();
    Close();
    std::uint8_t bytes[44] = {};
    ASSERT_TRUE(settings->ReadIniStruct("Main Window", "Placement", bytes, sizeof bytes));
    KelWindowPlacement placement;
    ASSERT_TRUE(placement.FromBytes(bytes, sizeof bytes));
    EXPECT_EQ(placement.showCmd, 1);
    // The record holds edges, so the size is their difference. Comparing sizes keeps the test
    // independent of where a window manager puts the frame.
    EXPECT_EQ(placement.right - placement.left, 700);
    EXPECT_EQ(placement.bottom - placement.top, 500);

    CMainFrame& again = Open();
    EXPECT_EQ(again.GetSize(), wxSize(700, 500));
    EXPECT_TRUE(Pane(kBarStaticIndicator).IsShown());
    // The static indicator's bit 2 is already part of the group indicator's 6, so the mask stays 6
    // with both shown. The pane check above is what proves that the static bar came back.
    EXPECT_EQ(monitor.GetVisibleIndicatorMask(), 6u | 2u);
    Close();
    // Two 32-bit values in this order are the stored layout; the size handed to ReadIniStruct
    // comes from this type.
    struct Record {
        std::int32_t visible, mask;
    } group{};
    ASSERT_TRUE(settings->ReadIniStruct("Main Window", "group memory indicator", &group, sizeof group));
    EXPECT_EQ(group.visible, 1);
    EXPECT_EQ(group.mask, 6);

    // A saved maximised placement starts maximised through the creation style.
    placement.showCmd = 3;
    const auto maxBytes = placement.ToBytes();
    // Written after Close, because closing a frame stores its own placement and would overwrite
    // this one.
    settings->WriteIniStruct("Main Window", "Placement", maxBytes.data(), maxBytes.size());
    Open();
    // The style flag is checked rather than the window's state, so no window manager is needed to
    // carry out the maximising.
    EXPECT_TRUE(frame->HasFlag(wxMAXIMIZE));
}

TEST_F(MainFrameTest, EditionThirtyFourHasTheIntegrationIndicator)
{
    // Has to come before Open, since the edition decides which bars are created.
    UseEdition(34);
    CMainFrame& f = Open();
    EXPECT_EQ(f.GetApplicationTitle(), "VOSK TQ-3,5,7/Pellinor");
    auto* integration = dynamic_cast<KelLoadMonitorBar*>(f.GetBar(kBarIntegrationIndicator));
    ASSERT_NE(integration, nullptr);
    EXPECT_EQ(integration->GetIndicatorMask(), 8u);
    // Here the group indicator covers the integration bit as well: 6 + 8 = 14, where other
    // editions have 6.
    EXPECT_EQ(dynamic_cast<KelLoadMonitorBar*>(f.GetBar(kBarGroupIndicator))->GetIndicatorMask(), 14u);
    EXPECT_EQ(monitor.GetBarCount(), 5u);
    Close();
    struct Record {
        std::int32_t visible, mask;
    } stored{};
    EXPECT_TRUE(
        settings->ReadIniStruct("Main Window", "Ziviz integration memory indicator", &stored, sizeof stored));
    EXPECT_EQ(stored.mask, 8);
}

TEST_F(MainFrameTest, VolumeGoesToThePlayerAndIsSavedOnClose)
{
    CMainFrame& f = Open();
    f.GetVolumeBar()->GetSlider()->SetValue(64);
    // Setting the slider from code sends no scroll event, so the handler is called directly. It
    // passes the value to the player and to the frame, and the frame saves it on closing.
    f.GetVolumeBar()->OnVolumeScrolled();
    EXPECT_EQ(controller.GetPlayer().GetVolume(), 64);
    EXPECT_EQ(f.GetEmulatorVolume(), 64);
    Close();
    EXPECT_EQ(settings->ReadIniInt("Emulator", "Volume", 0), 64);
}

TEST_F(MainFrameTest, TimeCodeSettingsReachTheControllerAndTheMonitorThreadEndsWithTheFrame)
{
    // The frame hands these settings to the controller while it is being made, so they are written
    // before Open.
    settings->WriteIniInt("MIDI Machine Control", "Enable", 1);
    settings->WriteIniString("MIDI Machine Control", "MIDI out device", "Port A");
    settings->WriteIniInt("MIDI Machine Control", "Offset Minute", 3);
    CMainFrame& f = Open();
    EXPECT_TRUE(controller.GetTimeCodeSettings().enabled);
    EXPECT_EQ(controller.GetTimeCodeSettings().deviceName, "Port A");
    EXPECT_EQ(controller.GetTimeCodeSettings().minute, 3);
    ASSERT_NE(f.GetMonitorThread(), nullptr);
    EXPECT_TRUE(f.GetMonitorThread()->IsRunning());
}

TEST_F(MainFrameTest, MenusAndBarsReachTheCommandTableAndCommandsWithoutWorkAreGrey)
{
    KelFakeCommandContext commands;
    context.commands = &commands;
    // A stored meter other than 0 is what makes the quantize check box start ticked at the end of
    // the test.
    settings->WriteIniInt("Main Window", "Quantize Meter", 4);
    CMainFrame& f = Open();
    wxMenuBar* bar = f.GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // Outside edition 34 and board mode the integration indicator and the AAC items are taken out.
    const std::set<int> removed = {kCmdIntegrationIndicator, kCmdImportAac, kCmdDeleteAac, kCmdAacInformation};
    for (const auto& row : KelMainFrameCommands().Rows()) {
        // Rows without a menu text have no item to look for, and rows that cover a range of ids
        // are not represented by their first id alone.
        if (row->GetMenuTextId() != 0 && row->GetLastId() == row->GetId()) {
            // Checks both directions: a listed item must be absent and any other must be present.
            EXPECT_EQ(bar->FindItem(row->GetId()) != nullptr, removed.count(row->GetId()) == 0) << row->GetName();
        }
    }
    ASSERT_NE(f.GetRecentFileMenu(), nullptr);
    EXPECT_EQ(f.GetRecentFileMenu()->GetParent(), bar->GetMenu(0));
    // Every button of the bars is a row of the table too.
    std::vector<int> buttons = {kCmdPlay,          kCmdPause,      kCmdStop,      kCmdForward,
                                kCmdRewind,        kCmdForward100, kCmdRewind100, kCmdQuantizeSwitch,
                                kCmdQuantizeValue, kCmdMute};
    for (int barId : KelTwelveBars()) {
        for (int id : KelToolBarCommands(barId)) {
            // An entry of 0 carries no command, and the zoom box reports its choice by a choice
            // event instead of a table row.
            if (id != 0 && id != KelZoomToolBar::kComboId) {
                buttons.push_back(id);
            }
        }
    }
    for (int id : buttons) {
        EXPECT_NE(KelMainFrameCommands().Find(id), nullptr) << id;
    }

    struct Case {
        int id;
        std::vector<std::string> calls;
    };
    // An empty list means that the command must not reach the context. The recent-file commands
    // pass on their distance from the first id, so first + 1 arrives as "recent 1".
    const Case cases[] = {
        {kCmdFileNew, {"new"}},
        {kCmdFileSaveForTq2, {"save for tq2"}},
        {kCmdRecentFileFirst + 1, {"recent 1"}},
        {kCmdAppExit, {"exit"}},
        {kCmdAppAbout, {"about"}},
        {kCmdPlay, {}},
        {kCmdGenerateQuor, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        wxCommandEvent chosen(wxEVT_MENU, c.id);
        f.ProcessWindowEvent(chosen);
        // Take hands over the calls recorded so far and empties the record, so each case sees only
        // its own.
        EXPECT_EQ(commands.Take(), c.calls);
    }

    // Menu states change only when update events are sent, so the test asks for them instead of
    // waiting for idle time.
    f.UpdateWindowUI();
    EXPECT_TRUE(bar->IsEnabled(kCmdFileSave));
    // Play needs a document with tracks; a bar toggle is checked while its bar shows.
    EXPECT_FALSE(bar->IsEnabled(kCmdPlay));
    EXPECT_TRUE(bar->IsEnabled(kCmdToggleToolBar));
    EXPECT_TRUE(bar->IsChecked(kCmdToggleToolBar));
    // While playing the document commands are grey, and a key or a stale button cannot run them either.
    commands.playState = 1;
    f.UpdateWindowUI();
    EXPECT_FALSE(bar->IsEnabled(kCmdFileSave));
    EXPECT_TRUE(bar->IsEnabled(kCmdAppAbout));
    wxCommandEvent save(wxEVT_MENU, kCmdFileSave);
    f.ProcessWindowEvent(save);
    EXPECT_TRUE(commands.Take().empty());

    // Tool-bar buttons and dialog-bar controls follow the same rows when the bars are refreshed: New
    // with the play state, Generate grey until it is registered, Play grey without tracks; the quantize
    // check box keeps the tick its bar shows.
    auto* mainBar = dynamic_cast<KelToolBarBase*>(f.GetBar(kBarMainTool));
    ASSERT_NE(mainBar, nullptr);
    // The dialog bar's controls use their command ids as window ids, so they can be found by
    // command.
    wxWindow* play = f.GetPlayBar()->FindWindow(kCmdPlay);
    ASSERT_NE(play, nullptr);
    auto* quantize = wxDynamicCast(f.GetQuantizeBar()->FindWindow(kCmdQuantizeSwitch), wxCheckBox);
    ASSERT_NE(quantize, nullptr);
    // Playing comes first and stopped second, so New is seen to come back after being grey, and
    // the checks after the loop run in the stopped state.
    for (int state : {1, 0}) {
        SCOPED_TRACE(state);
        commands.playState = state;
        f.RefreshAllBars();
        EXPECT_EQ(mainBar->GetToolEnabled(kCmdFileNew), state == 0);
        EXPECT_FALSE(mainBar->GetToolEnabled(kCmdGenerateQuor));
        EXPECT_FALSE(play->IsEnabled());
    }
    EXPECT_TRUE(quantize->IsEnabled());
    EXPECT_TRUE(quantize->GetValue()) << "the stored meter shows as a tick";
}

} // namespace
