/*
 * Drives the splash window through its two stages and checks the text of the about title. The
 * fixture gives each splash test a main window that counts the keys and clicks reaching it, and a
 * handler that counts the splashes reported gone. The splash settings are static, so one test's
 * change would reach the next; SetUp switches the splash on again, and TearDown restores the
 * picture loader and choice and drops the handler.
 */
#include "app/dialogs/KelAboutDlg.h"
#include "app/dialogs/KelSplashWnd.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

namespace {

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelSplashWnd::SetEnabled(true);
        KelSplashWnd::SetGoneHandler([this] { ++m_gone; });
        m_main = new wxFrame(nullptr, wxID_ANY, "main");
        m_main->Show();
        m_main->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent&) { ++m_keysSeen; });
        m_main->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { ++m_clicksSeen; });
    }
    void TearDown() override
    {
        if (KelSplashWnd* s = KelSplashWnd::Current()) {
            s->Destroy();
        }
        m_main->Destroy();
        // wxWidgets puts off deleting top-level windows. Finishing that here, before the handler
        // is cleared, means a late call still finds a living fixture behind its captured this.
        wxTheApp->ProcessPendingEvents();
        KelSplashWnd::SetGoneHandler(nullptr);
        KelSplashWnd::SetPictureLoader(nullptr);
        KelSplashWnd::SetPictureChoice(2);
    }
    void PressKey()
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.SetEventObject(m_main);
        // ProcessEvent runs the handlers before it returns, so a test can check the stage and the
        // counters straight after the call.
        m_main->GetEventHandler()->ProcessEvent(key);
    }
    void Click()
    {
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetEventObject(m_main);
        m_main->GetEventHandler()->ProcessEvent(click);
    }

    wxFrame* m_main = nullptr;
    int m_gone = 0;
    int m_keysSeen = 0;
    int m_clicksSeen = 0;
};

TEST_F(SplashTest, SecondPictureFollowsThePlayMode)
{
    struct Case {
        int choice;
        int picture;
    };
    for (const Case c : {Case{1, 1383}, Case{2, 1382}, Case{3, 1384}}) {
        SCOPED_TRACE(c.choice);
        KelSplashWnd::SetPictureChoice(c.choice);
        KelSplashWnd::ShowSplash(nullptr);
        KelSplashWnd* splash = KelSplashWnd::Current();
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->GetShownPicture(), 1380);
        EXPECT_EQ(splash->GetPeriodMs(), 1000);
        // Taken at the first stage, so the later comparison shows that changing the picture leaves
        // the window's size alone.
        const wxSize size = splash->GetSize();
        splash->Advance();
        EXPECT_EQ(splash->GetStage(), 1);
        EXPECT_EQ(splash->GetShownPicture(), c.picture);
        EXPECT_EQ(splash->GetSize(), size);
        splash->Advance();
        EXPECT_EQ(KelSplashWnd::Current(), nullptr);
        // Lets the finished splash be deleted before the next choice opens its own.
        wxTheApp->ProcessPendingEvents();
    }
    EXPECT_EQ(m_gone, 3);
}

TEST_F(SplashTest, KeysAndClicksSkipAStageEachAndAreSwallowed)
{
    KelSplashWnd::ShowSplash(nullptr);
    ASSERT_NE(KelSplashWnd::Current(), nullptr);
    KelSplashWnd::ShowSplash(nullptr); // one at a time
    PressKey();
    ASSERT_NE(KelSplashWnd::Current(), nullptr);
    EXPECT_EQ(KelSplashWnd::Current()->GetStage(), 1);
    Click();
    EXPECT_EQ(KelSplashWnd::Current(), nullptr);
    EXPECT_EQ(m_keysSeen, 0);
    EXPECT_EQ(m_clicksSeen, 0);
    // One key and one click end the splash, and one end is counted, so the second ShowSplash
    // neither stacked another window nor restarted the first.
    EXPECT_EQ(m_gone, 1);
    PressKey();
    EXPECT_EQ(m_keysSeen, 1) << "with the splash gone keys reach the window";
}

TEST_F(SplashTest, WithoutTheCommonPictureTheSecondStaysTwoSeconds)
{
    KelSplashWnd::SetPictureLoader([](int id) {
        return id == KelSplashWnd::kCommonPicture ? wxNullBitmap : wxBitmap(40, 30);
    });
    KelSplashWnd::ShowSplash(nullptr);
    KelSplashWnd* splash = KelSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->GetStage(), 1);
    EXPECT_EQ(splash->GetShownPicture(), 1382);
    // The first stage, when it has its picture, lasts 1000 ms; here the splash opens at stage 1
    // and that stage gets 2000 ms.
    EXPECT_EQ(splash->GetPeriodMs(), 2000);
}

TEST_F(SplashTest, DisabledSplashShowsNothingAndNoPictureShowsNothing)
{
    KelSplashWnd::SetEnabled(false);
    KelSplashWnd::ShowSplash(nullptr);
    EXPECT_EQ(KelSplashWnd::Current(), nullptr);
    KelSplashWnd::SetEnabled(true);
    KelSplashWnd::SetPictureLoader([](int) { return wxNullBitmap; });
    KelSplashWnd::ShowSplash(nullptr);
    EXPECT_EQ(KelSplashWnd::Current(), nullptr);
    // The count covers both calls above, so just one of them reported a splash as gone.
    EXPECT_EQ(m_gone, 1) << "a splash that could not be made lets drops through at once";
}

TEST(AboutTitle, FollowsEditionAndPlayMode)
{
    struct Case {
        int edition;
        int playMode;
        const char* title;
    };
    // Play modes 0, 1 and 2 choose the text before the slash and other values leave the bare name,
    // as 9 and -1 show. Edition 35 has no text for mode 1 and falls back to the bare name too.
    const Case cases[] = {
        {16, 0, "VOSK TQ-3,5,7/Unicode Version.7.5.1"}, {64, 1, "VOSK TW-73/Unicode Version.7.5.1"},
        {16, 2, "VOSK TQ-3,5/Unicode Version.7.5.1"},   {16, 9, "VOSK/Unicode Version.7.5.1"},
        {33, 0, "VOSK TQ-3,5,7/ARVO Version.7.5.1"},    {33, 1, "VOSK TW-73/ARVO Version.7.5.1"},
        {35, 0, "VOSK TQ-3,5,7/ZANDREL Version.7.5.1"}, {35, 1, "VOSK/ZANDREL Version.7.5.1"},
        {35, 2, "VOSK TQ-3,5/ZANDREL Version.7.5.1"},   {48, 2, "VOSK TQ-3,5/Korean Version.7.5.1"},
        {34, 0, "VOSK TQ-3,5,7/Pellinor Version.7.5.1"}, {34, -1, "VOSK/Pellinor Version.7.5.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edition << "/" << c.playMode);
        EXPECT_EQ(KelAboutTitle(c.edition, c.playMode, "7.5.1"), c.title);
    }
}

TEST(AboutTitle, VersionTextIsCutAtTheThirdCommaAndSevenCharacters)
{
    EXPECT_EQ(KelFileVersionText("7, 5, 1, 0"), "7.5.1");
    EXPECT_EQ(KelFileVersionText("0, 1, 0, 0"), "0.1.0");
    // The first seven characters are "12, 34,". The comma followed by a space becomes a dot, while
    // the last one has no space after it and stays, giving "12.34,".
    EXPECT_EQ(KelFileVersionText("12, 34, 56, 0"), "12.34,") << "seven characters, then the commas";
    EXPECT_EQ(KelFileVersionText(""), "");
}

} // namespace
