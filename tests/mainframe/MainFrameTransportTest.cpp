// The main frame's transport against a player of the test's own: the play keys' messages, the moves,
// greying in beat mode, the monitor thread's position updates and end of play, and the close rule.
#include "app/base/KelAssertFilter.h"
#include "app/base/KelMessageBox.h"
#include "app/bars/KelMainDialogBars.h"
#include "app/bars/KelTimeDisplay.h"
#include "app/controls/KelTransportMessages.h"
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/KelPanePlaceholder.h"
#include "app/settings/KelAppSettings.h"
#include "content/monitor/KelLoadMonitor.h"
#include "core/KelDataRoot.h"
#include "core/KelUnknownTrack.h"
#include "tests/commands/KelFakeCommandContext.h"
#include "tests/mainframe/KelFakeTransport.h"
#include "tests/settings/KelTestHome.h"
#include "tests/support/KelFixedTempoMap.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/menu.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

class TransportFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelInstallMenuIdAssertFilter();
        KelTempDir::WriteBytes(m_home / "program/EN/Vosk.ini", "[Setting]\r\n");
        settings = std::make_unique<KelAppSettings>(m_home / "data-in", m_home / "program");
        settings->SetEdition(16);
        context.settings = settings.get();
        context.loadMonitor = &monitor;
        context.transport = &player;
        context.commands = &commands;
        context.dataRoot = [this] { return &root; };
        KelMessageBox::SetHook([this](const KelMessageBoxRequest& r) {
            messages.push_back(r.stringId);
            return kKelAnswerOk;
        });
    }
    void TearDown() override
    {
        for (KelTrack* track : root.GetTracks()) {
            while (track->GetBusyCount() > 0) {
                track->ReleaseBusy();
            }
        }
        player.state = 0;
        delete frame;
        wxTheApp->ProcessPendingEvents();
        KelMessageBox::SetHook(nullptr);
    }
    CMainFrame& Open()
    {
        frame = new CMainFrame(&manager, context);
        wxTheApp->ProcessPendingEvents();
        return *frame;
    }
    KelTrack* AddTrack()
    {
        auto* track = new KelUnknownTrack(&root);
        root.AddTrackTail(track, false);
        return track;
    }
    void Post(wxEventType type)
    {
        wxQueueEvent(frame, new wxCommandEvent(type));
        wxTheApp->ProcessPendingEvents();
    }
    void Command(int id)
    {
        wxCommandEvent chosen(wxEVT_MENU, id);
        frame->ProcessWindowEvent(chosen);
    }
    bool Enabled(int id)
    {
        frame->UpdateWindowUI();
        return frame->GetMenuBar()->IsEnabled(id);
    }
    // Runs the event loop's pending work until the condition holds or a second has gone.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!done() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            wxTheApp->ProcessPendingEvents();
        }
        return done();
    }

    KelTestHome m_home;
    std::unique_ptr<KelAppSettings> settings;
    KelLoadMonitor monitor;
    KelFakeTransport player;
    KelFakeCommandContext commands;
    KelDataRoot root;
    wxDocManager manager;
    KelMainFrameContext context;
    CMainFrame* frame = nullptr;
    std::vector<std::uint32_t> messages;
};

TEST_F(TransportFrameTest, SpacePlaysPausesAndDoesNothingWhileHeldElsewhere)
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
    player.Take();
    Post(wxEVT_KEL_PLAY_PAUSE);
    Post(wxEVT_KEL_PLAY);
    EXPECT_EQ(player.state, 3);
    EXPECT_TRUE(player.Take().empty());
}

TEST_F(TransportFrameTest, PlayOpensTheFirstTerminalAndWithoutOneShowsItsMessage)
{
    AddTrack();
    player.volume = -1;
    Open();
    Command(kCmdPlay);
    EXPECT_EQ(player.Take(), (std::vector<std::string>{"rescan", "open 0", "reload", "play"}));
    EXPECT_EQ(player.volume, frame->GetEmulatorVolume());

    player.state = 0;
    player.terminals.clear();
    player.visible.clear();
    Command(kCmdPlay);
    EXPECT_EQ(messages, std::vector<std::uint32_t>{6});
    EXPECT_EQ(player.state, 0);

    // In board mode a missing board refuses before anything opens.
    delete frame;
    frame = nullptr;
    messages.clear();
    context.playMode = 1;
    player.deviceType = 0;
    Open();
    Command(kCmdPlay);
    EXPECT_EQ(messages, std::vector<std::uint32_t>{25067});
}

TEST_F(TransportFrameTest, MovesInMillisecondsStopAtZeroAndGoToStart)
{
    AddTrack();
    Open();
    struct Case {
        int command;
        std::int64_t from;
        std::int64_t to;
    };
    const Case cases[] = {
        {kCmdRewind, 800, 0},      {kCmdRewind, 1001, 1},    {kCmdForward, 800, 1800},
        {kCmdRewind100, 100, 0},   {kCmdRewind100, 101, 1},  {kCmdForward100, 0, 100},
        {kCmdGoToStart, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SCOPED_TRACE(c.from);
        player.SetPosition(c.from);
        Command(c.command);
        EXPECT_EQ(player.GetPosition(), c.to);
        EXPECT_EQ(frame->GetShownPlayPosition(), c.to);
        EXPECT_EQ(frame->GetPlayBarTimeDisplay()->GetTime(), c.to);
    }
    // The keys' messages do the same.
    player.SetPosition(800);
    Post(wxEVT_KEL_REWIND);
    EXPECT_EQ(player.GetPosition(), 0);
    Post(wxEVT_KEL_STEP_FORWARD);
    EXPECT_EQ(player.GetPosition(), 100);
}

TEST_F(TransportFrameTest, InBeatModeTheHundredMillisecondCommandsAreGreyAndTheirKeysDoNothing)
{
    AddTrack();
    KelFixedTempoMap map;
    Open();
    KelTimeScale& scale = frame->GetPane01()->GetTimeScale();
    scale.SetTimeMode(KelTimeScale::kTickMode);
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
    EXPECT_EQ(player.GetPosition(), scale.MsToTick(static_cast<double>(scale.TickToMsRounded(960) + 1)));
    player.SetPosition(960);
    Command(kCmdRewind);
    EXPECT_EQ(player.GetPosition(), 0);
    scale.SetTempoMap(nullptr);
}

TEST_F(TransportFrameTest, PositionUpdatesComeOnlyWhilePlayingAndDuplicatesAreDrained)
{
    AddTrack();
    Open();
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
    ASSERT_TRUE(PumpUntil([this] { return frame->GetShownPlayPosition() == 1000; }));

    Command(kCmdPause);
    wxTheApp->ProcessPendingEvents();
    const int updates = frame->GetPositionUpdateCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(frame->GetPositionUpdateCount(), updates);
}

TEST_F(TransportFrameTest, TheEndOfTheMelodyStopsAndKeepsTheLastPosition)
{
    AddTrack();
    Open();
    Command(kCmdPlay);
    player.SetPosition(4321);
    player.Take();
    // From the player's own thread, as its event sink reports.
    std::thread reporter([this] { frame->GetMonitorThread()->PostPlayerEvent(KelPlayMonitorThread::kEventEnd, 0); });
    reporter.join();
    ASSERT_TRUE(PumpUntil([this] { return player.state == 0; }));
    EXPECT_EQ(player.Take(), (std::vector<std::string>{"stop playing", "stop"}));
    EXPECT_EQ(player.GetPosition(), 4321);
    EXPECT_EQ(frame->GetShownPlayPosition(), 4321);
    EXPECT_EQ(frame->GetPlayBarTimeDisplay()->GetTime(), 4321);
}

TEST_F(TransportFrameTest, ClosingWhilePlayingJoinsTheThreadAndNothingArrivesAfterwards)
{
    AddTrack();
    Open();
    Command(kCmdPlay);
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
    thread->Stop();
    going = false;
    reporter.join();
    delete frame;
    frame = nullptr;
    // Anything still posted would reach a deleted window here.
    wxTheApp->ProcessPendingEvents();
    SUCCEED();
}

TEST_F(TransportFrameTest, TheWindowStaysWhileAnEditorHoldsATrackOrThePlayerPlays)
{
    KelTrack* track = AddTrack();
    Open();
    track->AddBusy();
    EXPECT_FALSE(frame->CanCloseNow());
    EXPECT_FALSE(frame->Close(false));
    track->ReleaseBusy();
    player.state = 1;
    EXPECT_FALSE(frame->CanCloseNow());
    player.state = 3;
    EXPECT_TRUE(frame->CanCloseNow());
}

TEST_F(TransportFrameTest, AWheelOverAnyPaneScrollsNothing)
{
    Open();
    for (wxWindow* pane : {static_cast<wxWindow*>(frame->GetPane00()), static_cast<wxWindow*>(frame->GetPane01()),
                           static_cast<wxWindow*>(frame->GetPane10()), static_cast<wxWindow*>(frame->GetPane11())}) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetEventObject(pane);
        wheel.m_wheelRotation = -120;
        EXPECT_TRUE(pane->GetEventHandler()->ProcessEvent(wheel));
    }
}

} // namespace

namespace {

TEST_F(TransportFrameTest, EachBarToggleShowsOrHidesItsBarAndChecksItsItem)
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
        for (int round = 0; round < 2; ++round) {
            const bool before = pane.IsShown();
            Command(command);
            EXPECT_EQ(pane.IsShown(), !before);
            EXPECT_EQ(frame->GetBar(barId)->IsShown(), !before);
            frame->UpdateWindowUI();
            EXPECT_EQ(bar->IsChecked(command), !before);
        }
    }
}

} // namespace
