// The start of the whole program: what each missing piece says, the command line, the splash and the
// pictures of the first windows.
#include "ProgramRun.h"

using namespace shelltest;

namespace {

// Each case takes one piece out of a complete installation, or asks for a play mode whose needs
// are not met, and expects the start to stop before the main window.
TEST_F(StartupTest, EachMissingPieceEndsTheStartWithItsOneMessage)
{
    struct Case {
        const char* name;
        Prepared prepared;
        std::string message;
    };
    Prepared noEdition;
    noEdition.editions = {};
    Prepared noToolSetting;
    noToolSetting.hasToolSetting = false;
    Prepared noTq7;
    // The play mode stays at the default 0, so this library is required there too.
    noTq7.libraries = {"T5_EmuRmw5", "T5_EmuTqpi30", "Xvd_XvsDlg"};
    Prepared noZu5;
    // This case asks for PlayMode=2 and leaves out T5_EmuRmw5 alone, so the message can only be
    // about that library.
    noZu5.toolSetting = "[Setting]\r\nToolType=16\r\nPlayMode=2\r\n";
    noZu5.libraries = {"T7_EmuRmw7", "T5_EmuTqpi30", "Xvd_XvsDlg"};
    Prepared noVoice;
    noVoice.libraries = {"T7_EmuRmw7", "T5_EmuRmw5", "T5_EmuTqpi30"};
    Prepared noBoard;
    // All files are present here. What is missing is VOSK_EMU_BOARD_TYPE, which the
    // second-instance test sets to get past this point.
    noBoard.toolSetting = "[Setting]\r\nToolType=16\r\nPlayMode=1\r\n";
    const Case cases[] = {
        {"no edition folder", noEdition, Msg(25012, kError, "Vosk.ini\\nFile is not found. ")},
        {"no ToolSetting.ini", noToolSetting, Msg(25012, kError, "ToolSetting.ini\\nFile is not found. ")},
        {"no TQ-7 library", noTq7, Msg(25012, kError, "T7_EmuRmw7.so\\nFile is not found. ")},
        {"no ZU-5 start library", noZu5, Msg(25012, kError, "T5_EmuRmw5.so\\nFile is not found. ")},
        {"no voice-script library", noVoice,
         Msg(33073, kError, "Xvd_XvsDlg.so not found.  Impossible to start.")},
        {"board mode without a board", noBoard,
         Msg(25066, kError, "Exit application.\\n- As board is not found.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files left from the case before would hide a missing piece: the first case writes
        // ToolSetting.ini, which the second must not find. Prepare could not create its links a
        // second time either.
        std::filesystem::remove_all(m_root.Path());
        std::filesystem::create_directories(m_root.Path());
        Prepare(c.prepared);
        const StartRun run = Start({});
        EXPECT_EQ(run.exitCode, kFailedStart);
        // The whole list is compared, so a second box after the right one fails the case too.
        EXPECT_EQ(run.Messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(run.Has("START failed"));
        EXPECT_FALSE(run.Has("MAINWINDOW shown"));
    }
}

TEST_F(StartupTest, CancelInTheToolSettingsEndsTheStartSilently)
{
    Prepared p;
    Prepare(p);
    const StartRun run = Start({}, {{"VOSK_TEST_TOOLSETTING", "cancel"}});
    EXPECT_EQ(run.exitCode, kFailedStart);
    EXPECT_TRUE(run.Messages().empty());
    EXPECT_TRUE(run.Has("START cancelled"));
    // Cancelling must leave the stored settings as they were, byte for byte.
    EXPECT_EQ(KelTempDir::ReadBytes(ProgramDir() + "/ToolSetting.ini"), p.toolSetting);
}

// The ToolType line is left out of the settings. StartVia still answers the dialog with "ok" by
// default, yet the start is expected to end as cancelled.
TEST_F(StartupTest, NoStoredEditionLeavesOkDisabledSoTheStartCannotGoOn)
{
    Prepared p;
    p.toolSetting = "[Setting]\r\nPlayMode=0\r\n";
    Prepare(p);
    const StartRun run = Start({});
    EXPECT_TRUE(run.Has("START cancelled"));
}

// Unlike the pieces in the first test, T5_EmuTqpi30 may be absent: the user gets one message, and
// the program still starts and leaves with exit code 0.
TEST_F(StartupTest, MissingPlayerLibraryIsReportedAndTheStartGoesOn)
{
    Prepared p;
    p.toolSetting = "[Setting]\r\nToolType=16\r\nPlayMode=2\r\n";
    p.libraries = {"T7_EmuRmw7", "T5_EmuRmw5", "Xvd_XvsDlg"};
    Prepare(p);
    const StartRun run = Start({});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Messages(),
              std::vector<std::string>{Msg(33074, kError, "TQ-7 Emulator DLL is not found.")});
    EXPECT_TRUE(run.Has("START done"));
    EXPECT_TRUE(run.Has("EXIT"));
}

TEST_F(StartupTest, SecondInstanceIsRefusedOnlyInBoardMode)
{
    // The test process itself plays the first instance. It holds the lock in the folder that the
    // child receives as XDG_RUNTIME_DIR, so both look in the same place.
    KelNamedLock running(RuntimeDir());
    // Prepare has not run yet, so the folder is made here before the lock is created.
    std::filesystem::create_directories(RuntimeDir());
    ASSERT_TRUE(running.Create("VOSK is already running - Lantern Mutex"));
    struct Case {
        int playMode;
        bool refused;
    };
    for (const Case c : {Case{0, false}, Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.playMode);
        // Only these two folders are cleared for the next Prepare. The runtime folder stays,
        // because the held lock was set up on it.
        std::filesystem::remove_all(ProgramDir());
        std::filesystem::remove_all(LibraryDir());
        Prepared p;
        p.toolSetting = "[Setting]\r\nToolType=16\r\nPlayMode=" + std::to_string(c.playMode) + "\r\n";
        Prepare(p);
        // The board type is given in each case, so that board mode is refused because of the lock
        // and not for want of a board.
        const StartRun run = Start({}, {{"VOSK_EMU_BOARD_TYPE", "23"}});
        if (c.refused) {
            EXPECT_EQ(run.exitCode, kFailedStart);
            EXPECT_EQ(run.Messages(),
                      std::vector<std::string>{Msg(25011, kError, "VOSK is already running.")});
        } else {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_TRUE(run.Messages().empty());
            EXPECT_TRUE(run.Has("START done"));
        }
    }
    // The lock has to go before the next start. The folders are still those of the last case,
    // PlayMode=1, so that start runs in board mode.
    running.Release();
    // Alone, board mode with a board starts.
    const StartRun alone = Start({}, {{"VOSK_EMU_BOARD_TYPE", "35"}});
    EXPECT_EQ(alone.exitCode, 0);
    EXPECT_TRUE(alone.Has("START done"));
    EXPECT_TRUE(alone.Has("SPLASH 1380"));
}

// One document is accepted, with or without --nosplash. A missing file, an unknown option or a
// second document ends the start with a message.
TEST_F(StartupTest, CommandLineDocumentOpensAfterTheMainWindow)
{
    Prepared p;
    Prepare(p);
    // The upper-case extension checks in passing that .KEL opens as well.
    const std::string doc = m_root / "song.KEL";
    KelTempDir::WriteBytes(doc, NewDocumentFile());
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {{doc}, 0, {}},
        {{"--nosplash", doc}, 0, {}},
        {{m_root / "missing.kel"}, kFailedStart, {Msg(25014, kError, "File reading failed. ")}},
        {{"--bogus"},
         kFailedStart,
         {Msg(25034, kError, "Command line parameter is wrong.  Exit application. ")}},
        {{doc, doc},
         kFailedStart,
         {Msg(25034, kError, "Command line parameter is wrong.  Exit application. ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // The prepared folders serve all the cases; only the log is new for each run.
        const StartRun run = Start(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.Messages(), c.messages);
        if (c.exitCode == 0) {
            const auto shown = run.IndexOf("MAINWINDOW shown");
            const auto opened = run.IndexOf("OPENED ");
            // IndexOf gives -1 for a line that is absent, and -1 would pass the comparison below,
            // so both lines must be found first.
            ASSERT_GE(shown, 0);
            ASSERT_GE(opened, 0);
            EXPECT_LT(shown, opened);
        }
    }
}

TEST_F(StartupTest, DroppingIsAllowedOnlyOnceTheSplashHasGone)
{
    Prepared p;
    Prepare(p);
    const StartRun withSplash = Start({});
    // Makes sure that the splash was really shown, since the order below is about a start with
    // one.
    ASSERT_GE(withSplash.IndexOf("SPLASH 1380"), 0);
    // If no drop line was logged, its index is -1 and this check fails as well.
    EXPECT_GT(withSplash.IndexOf("DROP allowed"), withSplash.IndexOf("START done"));

    const StartRun without = Start({"--nosplash"});
    EXPECT_LT(without.IndexOf("SPLASH"), 0);
    // Without a splash the order turns round: dropping is allowed before the start is done.
    EXPECT_LT(without.IndexOf("DROP allowed"), without.IndexOf("START done"));
}

TEST_F(StartupTest, ScreenshotsShowTheToolSettingsDialogThenTheMainWindow)
{
    Prepared p;
    Prepare(p);
    const std::string shots = m_root / "shots";
    const std::string fb = m_root / "fb";
    std::filesystem::create_directories(shots);
    std::filesystem::create_directories(fb);
    // A server of its own whose framebuffer is a file.
    const std::string program = VOSK_TEST_PROGRAM;
    // StartVia is used because the program has to run inside xvfb-run, which sets DISPLAY for it.
    // The -a option picks a free server number, and -fbdir makes the server keep its screen in
    // Xvfb_screen0 in that folder, where the program is told to find it.
    const StartRun run =
        StartVia({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -fbdir " + fb, program},
                 {{"VOSK_TEST_SCREENSHOT_DIR", shots}, {"VOSK_TEST_FRAMEBUFFER", fb + "/Xvfb_screen0"}});
    ASSERT_EQ(run.exitCode, 0);
    // The steps below read the files of these pictures, so the test stops here if one was not
    // taken.
    ASSERT_TRUE(run.Has("SCREENSHOT toolsetting"));
    ASSERT_TRUE(run.Has("SCREENSHOT mainwindow"));
    EXPECT_LT(run.IndexOf("SCREENSHOT toolsetting"), run.IndexOf("SCREENSHOT mainwindow"));
    ASSERT_TRUE(run.Has("SCREENSHOT splash"));
    // The pictures outlive the test for a person to look at; nothing compares them pixel by pixel.
    std::filesystem::create_directories(VOSK_TEST_ARTIFACT_DIR);
    for (const char* file : {"mainwindow.xwd", "mainwindow.rect"}) {
        std::filesystem::copy_file(shots + "/" + file, std::string(VOSK_TEST_ARTIFACT_DIR) + "/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    for (const char* name : {"toolsetting", "splash", "mainwindow"}) {
        SCOPED_TRACE(name);
        const Screen screen = Screen::Load(shots + "/" + name + ".xwd");
        ASSERT_GT(screen.width, 0);
        int x = 0, y = 0, w = 0, h = 0;
        // The file holds x, y, width and height as text. If it is missing or unreadable the
        // numbers do not get past 0, and the size checks below fail.
        std::istringstream(KelTempDir::ReadBytes(shots + "/" + name + ".rect")) >> x >> y >> w >> h;
        ASSERT_GT(w, 50);
        ASSERT_GT(h, 50);
        // An unpainted window shows one colour. The limit must stay below the 17 at which Colours
        // stops counting.
        EXPECT_GT(screen.Colours(x, y, w, h), 8u) << "the window is not painted";
    }

    // Where the main window's bars and panes are, as the program logged them before its picture.
    std::map<std::string, std::array<int, 4>> rects;
    for (const std::string& line : run.log) {
        std::istringstream in(line);
        std::string tag, name;
        std::array<int, 4> r{};
        // A log line of another kind lacks the tag or the four numbers and is skipped. "RECT
        // pane00 0 90 600 400" would store x 0, y 90, width 600 and height 400; a repeated name
        // keeps its latest place.
        if (in >> tag >> name >> r[0] >> r[1] >> r[2] >> r[3] && tag == "RECT") {
            rects[name] = r;
        }
    }
    for (const char* name : {"59424", "59425", "59426", "59427", "59428", "59429", "59430", "59431", "59432",
                             "59433", "59440", "59441", "status", "pane00", "pane01", "pane10", "pane11"}) {
        // Has to come before the helpers below: they use operator[], which would quietly add a
        // rectangle of zeros for an unknown name.
        ASSERT_EQ(rects.count(name), 1u) << name << " is not shown";
    }
    const auto x = [&](const char* n) { return rects[n][0]; };
    const auto y = [&](const char* n) { return rects[n][1]; };
    const auto w = [&](const char* n) { return rects[n][2]; };
    const auto h = [&](const char* n) { return rects[n][3]; };
    // Two rows of bars above the panes: the main tool bar first, the edit bar first on the second row.
    for (const char* bar : {"59424", "59425", "59426", "59427", "59428", "59429", "59430", "59431", "59432",
                            "59433", "59440", "59441"}) {
        SCOPED_TRACE(bar);
        // The bottom edge of each bar may touch the panes but not reach into them.
        EXPECT_LE(y(bar) + h(bar), y("pane00"));
        EXPECT_GT(w(bar), 10);
    }
    // The same y as 59424 puts these bars on the first row, and a larger x puts them to its right.
    // The next loop does the same for the second row with 59426.
    for (const char* bar : {"59425", "59427", "59428", "59429"}) {
        EXPECT_EQ(y(bar), y("59424")) << bar;
        EXPECT_GT(x(bar), x("59424")) << bar;
    }
    for (const char* bar : {"59430", "59431", "59432", "59433", "59440", "59441"}) {
        EXPECT_EQ(y(bar), y("59426")) << bar;
        EXPECT_GT(x(bar), x("59426")) << bar;
    }
    // The second row starts at or below the bottom of the first: with 59424 at y 0 and 28 high,
    // 59426 must be at 28 or lower.
    EXPECT_GE(y("59426"), y("59424") + h("59424"));
    EXPECT_LT(x("59425"), x("59427"));
    // The order on the second row does not follow the numbers: 59441 stands left of 59431, which
    // stands left of 59432.
    EXPECT_LT(x("59441"), x("59431"));
    EXPECT_LT(x("59431"), x("59432"));
    // The page and the graphics track view above, the information pane and the chart below, the
    // columns lined up, the status bar at the bottom.
    EXPECT_EQ(y("pane00"), y("pane01"));
    EXPECT_LT(x("pane00"), x("pane01"));
    // Equal x in both rows, and equal widths in the left column, keep the divider between the
    // columns in one straight line.
    EXPECT_EQ(x("pane10"), x("pane00"));
    EXPECT_EQ(x("pane11"), x("pane01"));
    EXPECT_EQ(w("pane10"), w("pane00"));
    // The lower pane may start right at the bottom edge of the upper one: with y 90 and height 400
    // the last row is 489, so 490 is the first value that passes.
    EXPECT_GT(y("pane10"), y("pane00") + h("pane00") - 1);
    EXPECT_EQ(y("pane10"), y("pane11"));
    EXPECT_GE(y("status"), y("pane10") + h("pane10"));
    // A lower row squeezed to almost nothing would still pass the order checks above.
    EXPECT_GT(h("pane10"), 20);
}

} // namespace
