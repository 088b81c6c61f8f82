/*
 * Checks the base classes for dialog bars, property sheets, frames and document handling. The
 * dialog bar tests send mouse events to real buttons and call OnTimer() by hand, then run the
 * pending events, because the bar queues its commands and does not deliver them at once. The other
 * tests call the objects directly and look at the state left behind: the registered windows, the
 * frame title, the cleaned path or the list of recent files.
 */
#include "app/base/KelDialogBar.h"
#include "app/base/KelDocManager.h"
#include "app/base/KelFrameWnd.h"
#include "app/base/KelMessageBox.h"
#include "app/base/KelPopupGuard.h"
#include "app/base/KelPropertySheetOnTop.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/filehistory.h>
#include <wx/frame.h>

#include <vector>

namespace {

// Sets up a bar with two buttons, of which only 500 is registered for repeating; 501 is the
// counterexample.
class DialogBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "frame");
        // Button events climb from child to parent in wxWidgets, so a handler on the frame records
        // the commands of the bar below it.
        m_frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { m_posted.push_back(e.GetId()); });
        m_bar = new KelDialogBar(m_frame);
        m_repeating = new wxButton(m_bar, 500, "+");
        m_plain = new wxButton(m_bar, 501, "x");
        m_bar->AddRepeatCommand(500);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        // Delivers what a test left in the queue while m_posted, which the frame's handler writes
        // to, still exists.
        wxTheApp->ProcessPendingEvents();
    }
    void Press(wxWindow* button)
    {
        // The event is processed at once, so the bar's state can be checked straight after the
        // call.
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(down);
    }
    void Release(wxWindow* button)
    {
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(up);
    }

    wxFrame* m_frame = nullptr;
    KelDialogBar* m_bar = nullptr;
    wxButton* m_repeating = nullptr;
    wxButton* m_plain = nullptr;
    std::vector<int> m_posted;
};

TEST_F(DialogBarTest, RepeatCommandsAreKeptOnce)
{
    // SetUp() has already added 500, so this call reports success without a second entry. 502 is
    // accepted although no button has that id.
    EXPECT_TRUE(m_bar->AddRepeatCommand(500));
    EXPECT_TRUE(m_bar->AddRepeatCommand(502));
    EXPECT_EQ(m_bar->GetRepeatCommands(), (std::vector<unsigned int>{500, 502}));
}

TEST_F(DialogBarTest, HeldButtonPostsAfterTheFirstDelayThenEveryPeriod)
{
    Press(m_repeating);
    EXPECT_EQ(m_bar->GetCurrentCommand(), 500);
    ASSERT_TRUE(m_bar->GetFirstDelayTimer().IsRunning());
    EXPECT_EQ(m_bar->GetFirstDelayTimer().GetInterval(), 500);
    // The first delay is one-shot: it fires once and hands over to the repeat timer, which has its
    // own, shorter interval.
    EXPECT_TRUE(m_bar->GetFirstDelayTimer().IsOneShot());

    // 500 ms: the repeat timer takes over; 700 and 900 ms: a command each.
    m_bar->OnTimer(KelDialogBar::kFirstDelayTimerId);
    EXPECT_FALSE(m_bar->GetFirstDelayTimer().IsRunning());
    ASSERT_TRUE(m_bar->GetRepeatTimer().IsRunning());
    EXPECT_EQ(m_bar->GetRepeatTimer().GetInterval(), 200);
    m_bar->OnTimer(KelDialogBar::kRepeatTimerId);
    m_bar->OnTimer(KelDialogBar::kRepeatTimerId);
    // The ticks only queue the commands; without this call m_posted would still be empty.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(m_posted, (std::vector<int>{500, 500}));

    Release(m_repeating);
    EXPECT_FALSE(m_bar->GetRepeatTimer().IsRunning());
    EXPECT_EQ(m_bar->GetCurrentCommand(), 0);
    // A tick may already be under way when the button is released. With the current command back
    // at 0 it has nothing to post.
    m_bar->OnTimer(KelDialogBar::kRepeatTimerId);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(m_posted.size(), 2u) << "a late tick after the release posts nothing";
}

TEST_F(DialogBarTest, ReleaseBeforeTheFirstDelayAndUnregisteredButtonsPostNothing)
{
    Press(m_repeating);
    Release(m_repeating);
    EXPECT_FALSE(m_bar->GetFirstDelayTimer().IsRunning());

    // A button that is not registered still becomes the current command, but neither timer starts.
    Press(m_plain);
    EXPECT_EQ(m_bar->GetCurrentCommand(), 501);
    EXPECT_FALSE(m_bar->GetFirstDelayTimer().IsRunning());
    EXPECT_FALSE(m_bar->GetRepeatTimer().IsRunning());
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(m_posted.empty());
}

TEST_F(DialogBarTest, BarTellsItselfOnceItExists)
{
    auto* bar = new KelDialogBar(m_frame);
    int created = 0;
    // Binding after construction is early enough only because the constructor queues the event. An
    // event sent from inside the constructor would be gone before a handler could be attached.
    bar->Bind(KEL_EVT_DIALOGBAR_CREATED, [&created](wxCommandEvent&) { ++created; });
    EXPECT_EQ(created, 0) << "posted, not sent";
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(created, 1);
}

TEST(PropertySheetOnTop, HasNoApplyButtonAndOwnsMessageBoxesWhileShown)
{
    auto* main = new wxFrame(nullptr, wxID_ANY, "main");
    auto* sheet = new KelPropertySheetOnTop(main, "sheet");
    EXPECT_NE(sheet->FindWindow(wxID_OK), nullptr);
    EXPECT_NE(sheet->FindWindow(wxID_CANCEL), nullptr);
    EXPECT_EQ(sheet->FindWindow(wxID_APPLY), nullptr);
    // The close code starts at 0 and keeps negative values as they are.
    EXPECT_EQ(sheet->GetCloseCode(), 0);
    sheet->SetCloseCode(-5);
    EXPECT_EQ(sheet->GetCloseCode(), -5);

    // Showing the sheet registers it with the popup guard and makes it the owner of message boxes.
    // Hiding must undo both, or boxes would go on using a hidden window as their parent.
    sheet->Show();
    EXPECT_EQ(KelPopupGuard::HasWindow(sheet), 1);
    EXPECT_EQ(KelMessageBox::GetModelessOwner(), sheet);
    sheet->Hide();
    EXPECT_EQ(KelPopupGuard::HasWindow(sheet), 0);
    EXPECT_FALSE(KelMessageBox::HasModelessOwner());
    sheet->Destroy();
    main->Destroy();
    wxTheApp->ProcessPendingEvents();
}

TEST(FrameWnd, TitleShowsThePromptOfTheHighlightedCommandWhileTheMenuIsOpen)
{
    auto* frame = new KelFrameWnd(nullptr, wxID_ANY, "Untitled - VOSK");
    // Prompts replace the title only between EnterMenuLoop() and ExitMenuLoop().
    frame->EnterMenuLoop();
    frame->SelectMenuItem(57344); // a string with no line break
    EXPECT_EQ(frame->GetTitle(), "VOSK");
    frame->SelectMenuItem(999999); // no string: an empty title
    EXPECT_EQ(frame->GetTitle(), "");
    // A separator has no prompt, so the original title returns while the menu is still open. This
    // differs from a command without a string, which blanks the title.
    frame->SelectMenuItem(wxID_SEPARATOR);
    EXPECT_EQ(frame->GetTitle(), "Untitled - VOSK");
    frame->SelectMenuItem(57344);
    // Leaving the loop with a prompt on display must bring the original title back.
    frame->ExitMenuLoop();
    EXPECT_EQ(frame->GetTitle(), "Untitled - VOSK");
    frame->SelectMenuItem(57344);
    EXPECT_EQ(frame->GetTitle(), "Untitled - VOSK") << "outside the menu loop nothing changes";
    frame->Destroy();
}

TEST(DocManager, PathsLoseTheirQuotesAndBecomeAbsoluteWithoutALengthLimit)
{
    const wxString cwd = wxGetCwd();
    const wxString longName = wxString('a', 300) + ".kel";
    struct Case {
        wxString given;
        wxString expected;
    };
    // A quote is dropped at either end even without its partner. A relative name is put behind the
    // current directory. The long path has 5 + 300 + 4 = 309 characters and must come back whole.
    // An empty pair of quotes stays empty and does not turn into the current directory.
    const Case cases[] = {
        {"\"/tmp/x.kel\"", "/tmp/x.kel"},
        {"/tmp/x.kel\"", "/tmp/x.kel"},
        {"\"/tmp/x.kel", "/tmp/x.kel"},
        {"x.kel", cwd + "/x.kel"},
        {"/tmp/" + longName, "/tmp/" + longName},
        {"\"\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.utf8_string());
        EXPECT_EQ(KelDocManager::NormalizePath(c.given), c.expected);
    }
}

TEST(DocManager, RecentFilesUseTheProgramsIdsAndKeepFour)
{
    KelDocManager manager;
    int changes = 0;
    manager.SetHistoryObserver([&changes] { ++changes; });
    ASSERT_NE(manager.GetFileHistory(), nullptr);
    EXPECT_EQ(manager.GetFileHistory()->GetBaseId(), 57616);
    // The fifth file pushes out the oldest, /a.kel, and the newest stands at index 0.
    for (const char* f : {"/a.kel", "/b.kel", "/c.kel", "/d.kel", "/e.kel"}) {
        manager.AddFileToHistory(f);
    }
    EXPECT_EQ(manager.GetHistoryFilesCount(), 4u);
    EXPECT_EQ(manager.GetHistoryFile(0), "/e.kel");
    manager.RemoveFileFromHistory(1);
    EXPECT_EQ(manager.GetHistoryFilesCount(), 3u);
    // The observer runs once for each change: five additions and one removal.
    EXPECT_EQ(changes, 6);
}

} // namespace
