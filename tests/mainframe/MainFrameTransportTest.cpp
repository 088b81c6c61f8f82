// The main frame's transport against a player of the test's own: the play keys' messages, the moves,
// greying in beat mode, the monitor thread's position updates and end of play, and the close rule.
#include "tests/mainframe/FrameTestSupport.h"

#include "app/bars/KelMainDialogBars.h"
#include "app/bars/KelTimeDisplay.h"
#include "app/controls/KelTransportMessages.h"
#include "app/mainframe/KelGraphicsPaneSlot.h"
#include "app/mainframe/KelPanePlaceholder.h"
#include "views/graphics/KelGraphicsTrackView.h"
#include "views/graphics/pane/KelTimeRulerPane.h"
#include "tests/support/KelFixedTempoMap.h"

#include <gtest/gtest.h>


namespace {

// Three play/pause messages take the fake player's state through 1, 2 and 1, so the same message
// starts, pauses and resumes. In state 3 neither that message nor the plain play message reaches
// the player.
TEST_F(FrameCommandsTest, SpacePlaysPausesAndDoesNothingWhileHeldElsewhere)
{
    AddTrack();
    Open();
    Post(wxEVT_KEL_PLAY_PAUSE);
    EXPECT_EQ(player.state, 1);
    Post(wxEVT_KEL_PLAY_PAUSE);
    EXPECT_EQ(player.state, 2);
    Post(wxEVT_KEL_PLAY_PAUSE);
    EXPECT_EQ(player.state, 1);
    player.state = 3;
    // Reading the call log also empties it. Dropping the calls of the first three messages here
    // lets the empty log at the end speak for the last two alone.
    player.Take();
    Post(wxEVT_KEL_PLAY_PAUSE);
    Post(wxEVT_KEL_PLAY);
    EXPECT_EQ(player.state, 3);
    EXPECT_TRUE(player.Take().empty());
}

TEST_F(FrameCommandsTest, PlayOpensTheFirstTerminalAndWithoutOneShowsItsMessage)
{
    AddTrack();
    // Set before Open() so that the comparison after Play shows the frame has handed the player
    // its own volume by then.
    player.volume = -1;
    Open();
    EXPECT_EQ(player.Take(), std::vector<std::string>{"load settings"}) << "the saved emulator windows come back";
    Command(kCmdPlay);
    // The whole list is compared, so the order counts too: the terminals are scanned before the
    // first is opened, and play comes last.
    EXPECT_EQ(player.Take(), (std::vector<std::string>{"rescan", "open 0", "reload", "play"}));
    EXPECT_EQ(player.volume, frame->GetEmulatorVolume());

    // The player goes back to stopped with no terminal known or visible, so Play has nothing to
    // open. It answers with message 6 and leaves the state at 0.
    player.state = 0;
    player.terminals.clear();
    player.visible.clear();
    Command(kCmdPlay);
    EXPECT_EQ(messages, std::vector<std::uint32_t>{6});
    EXPECT_EQ(player.state, 0);

    // In board mode a missing board refuses before anything opens.
    delete frame;
    // Cleared at once, so the fixture's pointer does not keep the deleted window's address until
    // Open() runs again.
    frame = nullptr;
    messages.clear();
    context.playMode = 1;
    player.deviceType = 0;
    Open();
    Command(kCmdPlay);
    EXPECT_EQ(messages, std::vector<std::uint32_t>{25067});
}

TEST_F(FrameCommandsTest, MovesInMillisecondsStopAtZeroAndGoToStart)
{
    AddTrack();
    Open();
    struct Case {
        int command;
        std::int64_t from;
        std::int64_t to;
    };
    // The start values sit on both sides of the stop at zero: 800 - 1000 would be -200 and gives
    // 0, while 1001 - 1000 gives 1. The short step does the same with 100 and 101.
    const Case cases[] = {
        {kCmdRewind, 800, 0},      {kCmdRewind, 1001, 1},    {kCmdForward, 800, 1800},
        {kCmdRewind100, 100, 0},   {kCmdRewind100, 101, 1},  {kCmdForward100, 0, 100},
        {kCmdGoToStart, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The start position is traced as well, because the rewind commands appear twice and the
        // command number alone would not tell which case failed.
        SCOPED_TRACE(c.from);
        player.SetPosition(c.from);
        Command(c.command);
        EXPECT_EQ(player.GetPosition(), c.to);
        EXPECT_EQ(frame->GetShownPlayPosition(), c.to);
        EXPECT_EQ(frame->GetPlayBarTimeDisplay()->GetTime(), c.to);
        // The graphics track view's ruler marks where play goes on.
        KelGraphicsTrackView* view = KelGetGraphicsTrackView(frame->GetPane01());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetRulerPane()->GetPlayMarker(), c.to);
    }
    // The keys' messages do the same.
    player.SetPosition(800);
    // The second message goes on from where the first one ended: 800 is cut to 0, then one short
    // step leads to 100.
    Post(wxEVT_KEL_REWIND);
    EXPECT_EQ(player.GetPosition(), 0);
    Post(wxEVT_KEL_STEP_FORWARD);
    EXPECT_EQ(player.GetPosition(), 100);
}

TEST_F(FrameCommandsTest, InBeatModeTheHundredMillisecondCommandsAreGreyAndTheirKeysDoNothing)
{
    AddTrack();
    KelFixedTempoMap map;
    Open();
    KelTimeScale& scale = frame->GetPane01()->GetTimeScale();
    scale.SetTimeMode(KelTimeScale::kTickMode);
    // The scale is given the address of a local map, so the map has to stay alive for as long as
    // the scale refers to it.
    scale.SetTempoMap(&map);
    ASSERT_TRUE(frame->IsBeatMode());
    player.SetPosition(960);
    EXPECT_FALSE(Enabled(kCmdForward100));
    EXPECT_FALSE(Enabled(kCmdRewind100));
    EXPECT_TRUE(Enabled(kCmdForward));
    Post(wxEVT_KEL_STEP_FORWARD);
    Post(wxEVT_KEL_STEP_BACK);
    EXPECT_EQ(player.GetPosition(), 960);
    // Forward and Rewind go by one unit of the tempo map.
    Command(kCmdForward);
    // The expected place is worked out through the scale: 960 is turned into the map's units and
    // rounded, one unit is added, and the sum is turned back into a player position.
    EXPECT_EQ(player.GetPosition(), scale.MsToTick(static_cast<double>(scale.TickToMsRounded(960) + 1)));
    player.SetPosition(960);
    Command(kCmdRewind);
    EXPECT_EQ(player.GetPosition(), 0);
    // The frame belongs to the fixture and outlives this body, so the local map is taken away from
    // its scale before it goes out of scope.
    scale.SetTempoMap(nullptr);
}

TEST_F(FrameCommandsTest, PositionUpdatesComeOnlyWhilePlayingAndDuplicatesAreDrained)
{
    AddTrack();
    Open();
    // Sleeping dispatches nothing on this thread. An update posted in the meantime would wait in
    // the queue and be counted by the next line.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(frame->GetPositionUpdateCount(), 0);

    Command(kCmdPlay);
    player.SetPosition(700);
    // The GUI thread is held for several ticks: the updates that wait are answered by one.
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(frame->GetPositionUpdateCount(), 1);
    EXPECT_EQ(frame->GetShownPlayPosition(), 700);
    player.Advance(300);
    // The next update comes from the monitor thread in its own time, so the test pumps events
    // until 700 + 300 shows instead of checking at once.
    ASSERT_TRUE(PumpUntil([this] { return frame->GetShownPlayPosition() == 1000; }));

    Command(kCmdPause);
    // An update posted just before the pause may still be queued. It is handled before the count
    // is taken, or it would look like one sent while paused.
    wxTheApp->ProcessPendingEvents();
    const int updates = frame->GetPositionUpdateCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(frame->GetPositionUpdateCount(), updates);
}

TEST_F(FrameCommandsTest, TheEndOfTheMelodyStopsAndKeepsTheLastPosition)
{
    AddTrack();
    Open();
    Command(kCmdPlay);
    player.SetPosition(4321);
    // Drops the calls made by Play, so that the list below holds what the end of the melody alone
    // caused.
    player.Take();
    // From the player's own thread, as its event sink reports.
    std::thread reporter([this] { frame->GetMonitorThread()->PostPlayerEvent(KelPlayMonitorThread::kEventEnd, 0); });
    reporter.join();
    // The reporter has only posted the event. The player is stopped when this thread handles it,
    // hence the pumping after the join.
    ASSERT_TRUE(PumpUntil([this] { return player.state == 0; }));
    EXPECT_EQ(player.Take(), (std::vector<std::string>{"stop playing", "stop"}));
    EXPECT_EQ(player.GetPosition(), 4321);
    EXPECT_EQ(frame->GetShownPlayPosition(), 4321);
    EXPECT_EQ(frame->GetPlayBarTimeDisplay()->GetTime(), 4321);
}

TEST_F(FrameCommandsTest, ClosingWhilePlayingJoinsTheThreadAndNothingArrivesAfterwards)
{
    AddTrack();
    Open();
    Command(kCmdPlay);
    // Atomic because this thread writes it while the reporter's loop reads it.
    std::atomic<bool> going{true};
    KelPlayMonitorThread* thread = frame->GetMonitorThread();
    // The player keeps reporting from its thread up to the moment the frame stops the monitor.
    std::thread reporter([&] {
        while (going) {
            thread->PostPlayerEvent(1, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    player.state = 0; // the frame's own tear-down stops the player first
    // The monitor is stopped while the reporter still posts, so posts during and after Stop() are
    // covered. The reporter is joined before the frame is deleted, since it calls through a
    // pointer obtained from that frame.
    thread->Stop();
    going = false;
    reporter.join();
    delete frame;
    frame = nullptr;
    // Anything still posted would reach a deleted window here.
    wxTheApp->ProcessPendingEvents();
    // There is no value to compare: the test passes by getting through the tear-down and the last
    // event pass.
    SUCCEED();
}

TEST_F(FrameCommandsTest, TheWindowStaysWhileAnEditorHoldsATrackOrThePlayerPlays)
{
    KelTrack* track = AddTrack();
    Open();
    track->AddBusy();
    EXPECT_FALSE(frame->CanCloseNow());
    // Close(false) lets the frame refuse, and the false result means the window is still there for
    // the checks that follow.
    EXPECT_FALSE(frame->Close(false));
    track->ReleaseBusy();
    player.state = 1;
    EXPECT_FALSE(frame->CanCloseNow());
    // State 3 does not hold the window open, unlike state 1. The track was released earlier, so
    // the player alone decides here.
    player.state = 3;
    EXPECT_TRUE(frame->CanCloseNow());
}

TEST_F(FrameCommandsTest, AWheelOverAnyPaneScrollsNothing)
{
    Open();
    for (wxWindow* pane : {static_cast<wxWindow*>(frame->GetPane00()), static_cast<wxWindow*>(frame->GetPane01()),
                           static_cast<wxWindow*>(frame->GetPane10()), static_cast<wxWindow*>(frame->GetPane11())}) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetEventObject(pane);
        wheel.m_wheelRotation = -120;
        // ProcessEvent returns true when a handler took the event without skipping it, so the
        // wheel turn ends at the pane.
        EXPECT_TRUE(pane->GetEventHandler()->ProcessEvent(wheel));
    }
}

} // namespace

namespace {

TEST_F(FrameCommandsTest, EachBarToggleShowsOrHidesItsBarAndChecksItsItem)
{
    Open();
    const std::pair<int, int> toggles[] = {
        {kCmdToggleToolBar, kBarMainTool},     {kCmdToggleEditBar, kBarEdit},
        {kCmdToggleZoomBar, kBarZoom},         {kCmdTogglePlayBar, kBarPlay},
        {kCmdToggleEmulatorBar, kBarEmulator}, {kCmdToggleVolumeBar, kBarVolume},
        {kCmdToggleObjectEditBar, kBarObjectEdit}, {kCmdTogglePageZoomBar, kBarPageZoom},
        {kCmdTogglePageLayoutBar, kBarPageLayout}, {kCmdTogglePlaneBar, kBarPlane},
        {kCmdTogglePlayInfoBar, kBarPlayInfo}, {kCmdToggleQuantizeBar, kBarQuantize},
    };
    wxMenuBar* bar = frame->GetMenuBar();
    for (const auto& [command, barId] : toggles) {
        SCOPED_TRACE(command);
        wxAuiPaneInfo& pane = frame->GetBarManager().GetPane(frame->GetBar(barId));
        // Two rounds test both directions whether a bar starts shown or hidden, and leave it as it
        // was found.
        for (int round = 0; round < 2; ++round) {
            const bool before = pane.IsShown();
            Command(command);
            EXPECT_EQ(pane.IsShown(), !before);
            EXPECT_EQ(frame->GetBar(barId)->IsShown(), !before);
            // Menu check marks are refreshed by the update handlers, which this call runs at once.
            // Without it the item could still show the state before the command.
            frame->UpdateWindowUI();
            EXPECT_EQ(bar->IsChecked(command), !before);
        }
    }
}

} // namespace

namespace {

TEST_F(FrameCommandsTest, CtrlIMarksThePlayPositionOnlyWhilePlaying)
{
    AddTrack();
    Open();
    player.SetPosition(700);
    Post(wxEVT_KEL_MARK_PLAY_POSITION);
    EXPECT_TRUE(root.GetTimeMarks().empty()) << "stopped: no mark";

    Command(kCmdPlay);
    ASSERT_EQ(player.state, 1);
    player.SetPosition(700);
    Post(wxEVT_KEL_MARK_PLAY_POSITION);
    // 700 is marked first, then 300 twice, so the list of two proves both the sorting and the
    // dropped duplicate.
    player.SetPosition(300);
    Post(wxEVT_KEL_MARK_PLAY_POSITION);
    Post(wxEVT_KEL_MARK_PLAY_POSITION);
    EXPECT_EQ(root.GetTimeMarks(), (std::vector<std::uint32_t>{300, 700})) << "sorted, no duplicate";

    Command(kCmdPause);
    player.SetPosition(900);
    Post(wxEVT_KEL_MARK_PLAY_POSITION);
    EXPECT_EQ(root.GetTimeMarks().size(), 2u) << "paused: no mark";
}

} // namespace
