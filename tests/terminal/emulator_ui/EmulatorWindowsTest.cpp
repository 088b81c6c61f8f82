// The terminal and emulator windows under Xvfb: the terminal view's sizes and origin, the emulator
// window made by the controller over the stand-in library (caption, magnification, play keys, hiding
// while playing, the picture of a playing document in the effective area), and the Emulator Window
// dialog (sort modes, presets, "Open").
#include "PlayerHarness.h"

#include "app/base/KelAssertFilter.h"
#include "app/controls/KelTransportMessages.h"
#include "app/settings/KelAppSettings.h"
#include "core/KelArchive.h"
#include "core/document/KelDocumentContent.h"
#include "terminal/config/KelDefaultTerminal.h"
#include "terminal/emulator/KelEmulatorController.h"
#include "terminal/emulator/ui/KelEmulatorFrame.h"
#include "terminal/emulator/ui/KelEmulatorView.h"
#include "terminal/emulator/ui/KelEmulatorWindowDlg.h"
#include "tests/support/KelTestRegistry.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace playertest;

namespace {

// The program's command ids lie above the toolkit's 16-bit check.
class CommandIds : public ::testing::Environment {
public:
    void SetUp() override { KelInstallMenuIdAssertFilter(); }
};
// GoogleTest owns a registered environment and deletes it, so these pointers must never be deleted
// here. Environments are set up in the order of registration, which within one source file is the
// order of these definitions: the assert filter comes before the registry.
const auto* const g_commandIds = ::testing::AddGlobalTestEnvironment(new CommandIds);
const auto* const g_registry =
    ::testing::AddGlobalTestEnvironment(new KelTestRegistryEnvironment<&KelRegisterDocumentContent>);

// Runs the event loop by hand, since no main loop is running during a test. One round is not
// enough: a handler may post further events, and a layout change may cause another, so five rounds
// let such chains settle.
void Pump()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        // With true, a yield inside another yield is quietly skipped instead of raising an assert.
        wxTheApp->Yield(true);
        // Destroy on a top-level window only schedules its deletion; idle processing carries it
        // out.
        wxTheApp->ProcessIdle();
    }
}

// Builds a terminal from the default profile. The name is set after the profile, so it is the one
// that stays.
KelDisplayConfig Terminal(const std::string& name)
{
    KelDisplayConfig c;
    SetDefaultTerminalProfile(c, 16);
    c.SetName(name);
    return c;
}

// Caps Lock pressed on the display shows "CAP" in the frame's first lock pane and hides it again.
TEST(TerminalView, TheLockPanesFollowCapsLock)
{
    auto* frame = new KelTerminalFrame(nullptr);
    ASSERT_TRUE(frame->CreateBars());
    frame->Show();
    Pump();
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->GetFieldsCount(), 4);
    // Caps Lock is a state of the whole display and may be on already, so the expectations are
    // relative to this first reading. The second key press also puts it back for later tests.
    const bool wasOn = wxGetKeyState(WXK_CAPITAL);
    wxUIActionSimulator keys;
    keys.Char(WXK_CAPITAL);
    Pump();
    // The panes are refreshed explicitly here, so the check does not depend on when the frame
    // would do it by itself.
    frame->UpdateLockIndicators();
    EXPECT_EQ(status->GetStatusText(1), wasOn ? "" : "CAP");
    keys.Char(WXK_CAPITAL);
    Pump();
    frame->UpdateLockIndicators();
    EXPECT_EQ(status->GetStatusText(1), wasOn ? "CAP" : "");
    frame->Destroy();
    Pump();
}

TEST(TerminalView, SizesAndOriginFollowTheDisplayAndMagnification)
{
    auto* frame = new KelTerminalFrame(nullptr);
    ASSERT_TRUE(frame->CreateBars());
    auto* view = new KelTerminalView(frame);
    frame->SetView(view);
    const KelDisplayConfig config = Terminal("Unknown Cellular Phone");
    frame->SetDisplayConfig(config);
    EXPECT_EQ(frame->GetTitle(), "Terminal - Unknown Cellular Phone");
    view->SetDisplayConfig(config, false);
    // The picture grows with the magnification while the margin does not: for a display of 120 by
    // 160, 2 * 120 + 30 = 270 and 2 * 160 + 30 = 350. At magnification 1 the same sum gives 150 by
    // 190.
    EXPECT_EQ(view->WantedClientSize(2), wxSize(270, 350));
    EXPECT_EQ(view->WantedClientSize(1), wxSize(150, 190));
    frame->Show();
    view->SetZoom(2);
    Pump();
    EXPECT_EQ(frame->GetClientSize(), wxSize(270, 350));

    // Without a refit neither the frame nor the magnification changes.
    const wxSize before = frame->GetSize();
    KelDisplayConfig wide = config;
    wide.SetDisplaySize({240, 320});
    view->SetDisplayConfig(wide, false);
    Pump();
    EXPECT_EQ(frame->GetSize(), before);
    EXPECT_EQ(view->GetMagnification(), 2);
    EXPECT_EQ(view->GetDisplayConfig().GetDisplaySize().width, 240);
    view->SetDisplayConfig(config, true);
    // Command 32782 selects magnification 1, hence the client size of 150 by 190 below.
    view->RunZoomCommand(32782);
    Pump();
    EXPECT_EQ(frame->GetClientSize(), wxSize(150, 190));
    frame->Destroy();

    // The origin in a client area of its own (a parent that is no terminal frame is never refitted).
    auto* host = new wxFrame(nullptr, wxID_ANY, "host");
    auto* panel = new wxPanel(host);
    auto* loose = new KelTerminalView(panel);
    loose->SetDisplayConfig(config, false);
    struct Case {
        wxSize client;
        wxPoint origin;
    };
    // The picture takes 240 by 320 here. In 300 by 400 it is centred: (300 - 240) / 2 = 30 and
    // (400 - 320) / 2 = 40. In 200 by 300 it does not fit, and the origin stays at 4, 4 instead of
    // going negative. An exact fit leaves no margin at all.
    for (const Case c : {Case{{300, 400}, {30, 40}}, Case{{200, 300}, {4, 4}}, Case{{240, 320}, {0, 0}}}) {
        SCOPED_TRACE(c.client.x);
        loose->SetClientSize(c.client);
        // Confirms that the toolkit granted the size asked for; otherwise the origin below would
        // be checked against the wrong area.
        ASSERT_EQ(loose->GetClientSize(), c.client);
        EXPECT_EQ(loose->GetDisplayOrigin(), c.origin);
    }
    host->Destroy();
}

// A main window that records the transport messages it is posted.
class RecordingMain : public wxFrame {
public:
    RecordingMain() : wxFrame(nullptr, wxID_ANY, "main")
    {
        // Walks the whole id range and skips ids that have no event type. Each handler stores the
        // integer carried by the event, which the tests compare with the message id.
        for (int message = kKelMsgPlayPause; message <= kKelMsgMarkPlayPosition; ++message) {
            if (const wxEventType type = KelTransportEventType(message); type != wxEVT_NULL) {
                Bind(wxEventTypeTag<wxCommandEvent>(type),
                     [this](wxCommandEvent& e) { messages.push_back(e.GetInt()); });
            }
        }
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
    }
    std::vector<int> messages;
    std::vector<int> commands;
};

// Puts a controller with a real window factory on top of the player fixture, over a temporary
// edition folder. A test writes its terminal files first, then has the controller scan the folder,
// then opens windows.
class EmulatorWindows : public PlayerFixture {
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        // The conf folder has to exist before WriteTerminal saves into it.
        fs::create_directories(dir / "EN/conf");
        settings.SetEdition(16);
        main = new RecordingMain;
        wxTheApp->SetTopWindow(main);
        controller = std::make_unique<KelEmulatorController>(&library, locks.Path());
        controller->SetEditionFolder(dir / "EN", 0);
        controller->SetWindowMaker(&maker);
        controller->SetDataRoot(&root);
    }
    // The order matters: windows close while their controller still exists, and the pump lets
    // their deletion finish before the controller goes. The main window is taken out of the
    // application before it is destroyed, so that no pointer to it remains there.
    void TearDown() override
    {
        controller->CloseAllWindows();
        Pump();
        controller.reset();
        wxTheApp->SetTopWindow(nullptr);
        main->Destroy();
        Pump();
        PlayerFixture::TearDown();
    }
    void WriteTerminal(const std::string& file, const std::string& name)
    {
        KelArchive archive;
        Terminal(name).Write(archive);
        archive.SaveFile(dir / ("EN/conf/" + file));
    }
    // Rescans the folder, so files written before this call are found, and opens the first entry.
    // The result can be null when no window was made, which the tests check before they go on.
    KelEmulatorFrameTQ5* OpenFirst()
    {
        controller->RescanTerminalFiles();
        controller->OpenEmulatorWindow(controller->GetTerminalAt(0), true);
        Pump();
        return maker.LastFrame();
    }
    // The canvas pixels of a colour on the controller's screen.
    std::size_t CountOnScreen(std::uint32_t color) const
    {
        // Stays 0 while there is no screen yet, so the count can be polled from the moment playing
        // starts.
        std::size_t count = 0;
        if (const KelDibSurface* screen = controller->GetPlayer().GetScreen()) {
            // The pixel pointer is used only inside the callback. The width is widened before the
            // multiplication, so the product is computed in std::size_t and not in int.
            screen->WithPixels([&](const std::uint32_t* pixels, int w, int h) {
                count = static_cast<std::size_t>(std::count(pixels, pixels + std::size_t(w) * h, color));
            });
        }
        return count;
    }
    // Gives null when the frame's view is of another class.
    KelEmulatorViewTQ5* ViewOf(KelEmulatorFrame* frame) const
    {
        return dynamic_cast<KelEmulatorViewTQ5*>(frame->GetEmulatorView());
    }

    KelTempDir dir;
    // Initialized from dir, so dir has to stay declared before it.
    KelAppSettings settings{dir.Path(), dir.Path()};
    RecordingMain* main = nullptr;
    KelEmulatorWindowFactory maker;
    std::unique_ptr<KelEmulatorController> controller;
};

TEST_F(EmulatorWindows, TheWindowShowsTheTerminalAndResizesWithItsMagnification)
{
    WriteTerminal("a.cfg", "Alpha Phone");
    KelEmulatorFrameTQ5* frame = OpenFirst();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), "Emulator - Alpha Phone");
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(frame->HasFlag(wxSTAY_ON_TOP));
    ASSERT_NE(frame->GetMenuBar(), nullptr);
    EXPECT_NE(frame->GetMenuBar()->FindItem(40424), nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 1);
    KelEmulatorViewTQ5* view = ViewOf(frame);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetController(), controller.get());
    EXPECT_EQ(view->GetMagnification(), 1);
    // The menu bar keeps the window from getting narrower than its three menus.
    EXPECT_GE(frame->GetClientSize().x, 150);
    // Only the height is exact at magnification 1: 160 + 30 = 190. The width may exceed 120 + 30 =
    // 150 because of the menus.
    EXPECT_EQ(frame->GetClientSize().y, 190);

    wxCommandEvent times3(wxEVT_MENU, 32784);
    frame->GetEventHandler()->ProcessEvent(times3);
    Pump();
    EXPECT_EQ(view->GetMagnification(), 3);
    // At magnification 3 the picture is wider than the menus, so both sides are exact: 3 * 120 +
    // 30 = 390 and 3 * 160 + 30 = 510.
    EXPECT_EQ(frame->GetClientSize(), wxSize(390, 510));
    ASSERT_NE(controller->GetPlayer().GetScreen(), nullptr);
    // The player's screen has to take over the view's magnification, or the picture would be drawn
    // at another scale than the window was sized for.
    EXPECT_EQ(controller->GetPlayer().GetScreen()->GetZoom(), 3);
}

TEST_F(EmulatorWindows, PlayKeysAndTransportCommandsGoToTheMainWindow)
{
    WriteTerminal("a.cfg", "Alpha Phone");
    KelEmulatorViewTQ5* view = ViewOf(OpenFirst());
    ASSERT_NE(view, nullptr);
    struct Case {
        int key;
        bool control;
        bool handled;
        int message;
    };
    for (const Case c :
         {Case{WXK_RETURN, false, true, kKelMsgPlay}, Case{'I', true, true, kKelMsgMarkPlayPosition},
          Case{'I', false, false, 0}, Case{WXK_NUMPAD0, false, true, kKelMsgStop}}) {
        SCOPED_TRACE(c.key);
        main->messages.clear();
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = c.key;
        key.SetControlDown(c.control);
        EXPECT_EQ(view->HandlePlayKey(key), c.handled);
        // The messages are posted, not delivered directly, so they reach the main window only when
        // the queue is pumped.
        Pump();
        EXPECT_EQ(main->messages, c.handled ? std::vector<int>{c.message} : std::vector<int>{});
    }
    const std::pair<int, int> commands[] = {
        {32861, kKelMsgPlay},   {32862, kKelMsgPause},       {32863, kKelMsgStop},    {32885, kKelMsgForward},
        {32884, kKelMsgRewind}, {32900, kKelMsgStepForward}, {32899, kKelMsgStepBack}};
    main->messages.clear();
    // All seven commands are sent before the queue is pumped, so the comparison below also proves
    // that the messages arrive in the order of the commands.
    for (const auto& [id, message] : commands) {
        wxCommandEvent command(wxEVT_MENU, id);
        view->GetEventHandler()->ProcessEvent(command);
    }
    Pump();
    std::vector<int> expected;
    for (const auto& c : commands) {
        expected.push_back(c.second);
    }
    EXPECT_EQ(main->messages, expected);

    // Stopped at 0: Play and Forward are on, Pause, Stop and the rewinds off; the settings are on.
    const std::pair<int, bool> states[] = {{32861, true},  {32862, false}, {32863, false},
                                           {32885, true},  {32884, false}, {32900, true},
                                           {32899, false}, {40413, true},  {40424, true}};
    for (const auto& [id, enabled] : states) {
        SCOPED_TRACE(id);
        EXPECT_EQ(view->IsCommandEnabled(id), enabled);
    }
    // Starts as false so that the true below must have been written by the call. The next test
    // starts from true for the same reason.
    bool check = false;
    EXPECT_TRUE(view->IsCommandEnabled(KelPlayer::kDefaultRefreshMenu, &check));
    EXPECT_TRUE(check);
}

TEST_F(EmulatorWindows, BoardModeNeverOffersRepeat)
{
    WriteTerminal("a.cfg", "Alpha Phone");
    // Set before the window opens; the fixture passes 0 as the second argument, and 1 selects
    // board mode.
    controller->SetEditionFolder(dir / "EN", 1);
    KelEmulatorViewTQ5* view = ViewOf(OpenFirst());
    ASSERT_NE(view, nullptr);
    controller->GetPlayer().SetRepeatMenuId(KelPlayer::kRepeatMenu);
    bool check = true;
    EXPECT_FALSE(view->IsCommandEnabled(KelPlayer::kRepeatMenu, &check));
    EXPECT_FALSE(check);
    // The repeat chosen above does not last either: after the query the player is back at its
    // default.
    EXPECT_EQ(controller->GetPlayer().GetRepeatMenuId(), KelPlayer::kDefaultRepeatMenu);
}

TEST_F(EmulatorWindows, PlayingShowsThePictureAndClosingOnlyHides)
{
    MakePlayedDocument(root);
    // The document's own terminal, as a file of the conf folder.
    KelArchive archive;
    // The document's own configuration is saved as a file, so the scan offers a terminal that
    // matches the document. It becomes entry 0 and z.cfg entry 1.
    KelDisplayConfigOf(root).Write(archive);
    archive.SaveFile(dir / "EN/conf/doc.cfg");
    WriteTerminal("z.cfg", "Zeta Phone");
    KelEmulatorFrameTQ5* frame = OpenFirst();
    ASSERT_NE(frame, nullptr);
    KelEmulatorViewTQ5* view = ViewOf(frame);
    // Command 32783 selects magnification 2, on which the pixel count below relies.
    view->RunZoomCommand(32783);
    Pump();
    // The document has to be loaded before Play can start it.
    ASSERT_TRUE(controller->Reload());
    ASSERT_EQ(controller->Play(), 1);
    // The red text is up from 500 ms on.
    ASSERT_TRUE(Eventually([&] { return CountOnScreen(kTextColor) > 0; }));
    // Paused, the picture holds still while it is compared.
    controller->Pause();
    Pump();

    const wxSize client = view->GetClientSize();
    wxBitmap shot(client.x, client.y, 24);
    {
        // The inner block destroys the memory DC, which releases the bitmap; only then may it be
        // converted to an image.
        wxMemoryDC dc(shot);
        view->Draw(dc, false);
    }
    const wxImage image = shot.ConvertToImage();
    // When the variable holds a path, the picture is also saved there for a look by eye. The image
    // library takes ownership of the handler.
    if (const char* keep = std::getenv("VOSK_TEST_SHOT")) {
        wxImage::AddHandler(new wxPNGHandler);
        image.SaveFile(keep, wxBITMAP_TYPE_PNG);
    }
    const wxRect screen = view->ScreenRect();
    int red = 0;
    int redOutside = 0;
    for (int y = 0; y < client.y; ++y) {
        for (int x = 0; x < client.x; ++x) {
            if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0) {
                // Sorts each pure red pixel by whether it lies in the picture's rectangle. Nothing
                // around the picture may have that colour, or the second count would not stay 0.
                ++(screen.Contains(x, y) ? red : redOutside);
            }
        }
    }
    // Needed for the comparison below, which would also hold with no red pixel on either side.
    EXPECT_GT(red, 0);
    EXPECT_EQ(redOutside, 0);
    // Each canvas pixel is a block of 2 by 2 at magnification 2.
    EXPECT_EQ(red, 4 * static_cast<int>(CountOnScreen(kTextColor)));

    // Closing while it plays (or pauses) only hides; the next open of any terminal makes a fresh window.
    frame->Close();
    Pump();
    EXPECT_FALSE(frame->IsShown());
    // The hidden window still counts as open, since its terminal keeps it until another window is
    // opened.
    EXPECT_EQ(controller->CountOpenWindows(), 1);
    controller->OpenEmulatorWindow(controller->GetTerminalAt(1), true);
    Pump();
    EXPECT_NE(maker.LastFrame(), frame);
    // Opening the second terminal removed the hidden window, so the first entry no longer refers
    // to one.
    EXPECT_EQ(controller->GetTerminalAt(0)->window, nullptr);
    EXPECT_NE(controller->GetTerminalAt(1)->window, nullptr);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{});

    // A second terminal's window while one shows is refused.
    controller->OpenEmulatorWindow(controller->GetTerminalAt(0), true);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25030});
    controller->StopPlaying();
    controller->Stop();
}

TEST_F(EmulatorWindows, DialogSortsByTheStoredModeAndComesBackAfterFiveClicks)
{
    WriteTerminal("a.cfg", "Charlie");
    WriteTerminal("b.cfg", "alpha");
    WriteTerminal("c.cfg", "Bravo");
    controller->RescanTerminalFiles();
    struct Case {
        int stored;
        int mode;
        std::vector<std::string> names;
    };
    // A stored value outside 0 to 4 is brought to the nearest end: 7 becomes 4 and -1 becomes 0.
    // Mode 0 sorts by name without regard to case, mode 1 is its reverse, and mode 4 shows the
    // names in the order of their files, a.cfg to c.cfg.
    const Case cases[] = {
        {7, 4, {"Charlie", "alpha", "Bravo"}},
        {-1, 0, {"alpha", "Bravo", "Charlie"}},
        {1, 1, {"Charlie", "Bravo", "alpha"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        settings.WriteIniInt("Emulator", "list sort", c.stored);
        auto* dlg = new KelEmulatorWindowDlg(nullptr, settings, *controller, {});
        EXPECT_EQ(dlg->GetId(), 4108);
        EXPECT_EQ(dlg->SortMode(), c.mode);
        EXPECT_TRUE(controller->IsWindowDialogOpen());
        std::vector<std::string> names;
        for (int row = 0; row < dlg->List().GetItemCount(); ++row) {
            names.push_back(dlg->List().GetItemText(row).utf8_string());
        }
        EXPECT_EQ(names, c.names);
        // The dialog was given no preset, so no row is selected and there is nothing to open.
        EXPECT_FALSE(dlg->OpenButton().IsEnabled());
        // Five modes form a ring, so five clicks lead back to the first one, whichever that was.
        for (int i = 0; i < 5; ++i) {
            dlg->OnHeaderClick();
        }
        EXPECT_EQ(dlg->SortMode(), c.mode);
        dlg->Destroy();
        // The dialog signs off from the controller when it is deleted, so the flag is read only
        // after the pump.
        Pump();
        EXPECT_FALSE(controller->IsWindowDialogOpen());
    }
    // The last round started from 1 and came back to it. The default of -5 is no mode, so a
    // missing entry could not pass for a stored one.
    EXPECT_EQ(settings.ReadIniInt("Emulator", "list sort", -5), 1);
}

TEST_F(EmulatorWindows, DialogOpensThePresetAndOpenComesBackWhenTheWindowCloses)
{
    WriteTerminal("a.cfg", "Alpha");
    WriteTerminal("b.cfg", "Beta");
    controller->RescanTerminalFiles();
    // The preset names a file by its path; the matching row is selected at once, which is why
    // "Open" is enabled.
    auto* dlg = new KelEmulatorWindowDlg(nullptr, settings, *controller, {dir / "EN/conf/b.cfg"});
    ASSERT_EQ(dlg->List().GetItemCount(), 2);
    EXPECT_TRUE(dlg->OpenButton().IsEnabled());
    dlg->OnOpen();
    Pump();
    const KelTerminalEntry* beta = controller->FindTerminalByFile(dir / "EN/conf/b.cfg");
    ASSERT_TRUE(beta->IsWindowShown());
    // The result lists both terminals, not just the opened one, and marks the chosen row by its
    // selected flag.
    ASSERT_EQ(dlg->Result().size(), 2u);
    EXPECT_FALSE(dlg->Result()[0].selected);
    EXPECT_TRUE(dlg->Result()[1].selected);
    EXPECT_EQ(dlg->Result()[1].position, 1);
    EXPECT_EQ(dlg->GetReturnCode(), wxID_OK);
    dlg->Destroy();

    // A second run: the visible terminal's row keeps "Open" off until its window is closed.
    dlg = new KelEmulatorWindowDlg(nullptr, settings, *controller, {dir / "EN/conf/b.cfg"});
    // Shown without a modal loop, so the test can go on and close the window while the dialog is
    // up.
    dlg->Show();
    dlg->UpdateOpenButton();
    EXPECT_FALSE(dlg->OpenButton().IsEnabled());
    // Nothing is playing here, so closing really removes the window instead of hiding it, and the
    // entry's window pointer becomes null.
    maker.LastFrame()->Close();
    Pump();
    EXPECT_EQ(beta->window, nullptr);
    EXPECT_TRUE(dlg->OpenButton().IsEnabled()) << "the closed window told the dialog";
    dlg->Destroy();
}

} // namespace
