// Files dropped on the main window: ignored while the splash is up or an editor holds a track; a file
// on a pane must be one of the known kinds and hold bytes; a document opens; other files are refused.
#include "tests/mainframe/FrameTestSupport.h"

#include "app/dialogs/KelSplashWnd.h"
#include "app/mainframe/KelPanePlaceholder.h"

namespace {

class FrameDropTest : public FrameCommandsTest {
protected:
    void SetUp() override
    {
        FrameCommandsTest::SetUp();
        context.openDocument = [this](const wxString& path) { opened.push_back(path.utf8_string()); };
    }
    std::string File(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_home / name;
        KelTempDir::WriteBytes(path, bytes);
        return path;
    }
    // A point on pane (1,1), in the frame's client coordinates.
    wxPoint OnPane() const
    {
        const wxRect pane = frame->GetPane11()->GetScreenRect();
        return frame->ScreenToClient(pane.GetPosition() + wxPoint(pane.width / 2, pane.height / 2));
    }
    std::vector<std::string> opened;
};

TEST_F(FrameDropTest, FilesOnAPaneMustBeOfAKnownKindAndHoldBytes)
{
    Open();
    struct Case {
        const char* name;
        const char* bytes;
        std::vector<std::uint32_t> messages;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"empty.mmf", "", {25014}, {}},
        {"EMPTY.MMF", "", {25014}, {}},
        {"picture.txt", "text", {25014}, {}},
        {"song.kel", "KEL", {}, {"song.kel"}},
        {"Song.KEL", "KEL", {}, {"Song.KEL"}},
        // A QUOR file holds bytes but has no reader yet; an AAC file outside board mode is not taken.
        {"tune.mmf", "MMMD", {25010}, {}},
        {"tune.M4A", "....", {25010}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        opened.clear();
        frame->DropFile(wxString::FromUTF8(File(c.name, c.bytes)), OnPane());
        EXPECT_EQ(messages, c.messages);
        std::vector<std::string> names;
        for (const std::string& path : opened) {
            names.push_back(std::filesystem::path(path).filename().string());
        }
        EXPECT_EQ(names, c.opened);
    }
}

TEST_F(FrameDropTest, OutsideThePanesAKnownKindIsNotCheckedForBytes)
{
    Open();
    frame->DropFile(wxString::FromUTF8(File("empty.kel", "")), wxPoint(-20, -20));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(opened.size(), 1u);
    frame->DropFile(wxString::FromUTF8(File("notes.doc", "x")), wxPoint(-20, -20));
    EXPECT_EQ(messages, std::vector<std::uint32_t>{25010});
}

TEST_F(FrameDropTest, DropsAreIgnoredWhileTheSplashIsUpOrAnEditorHoldsATrack)
{
    Open();
    const std::string doc = File("song.kel", "KEL");
    KelTrack* track = AddTrack();
    track->AddBusy();
    frame->DropFile(wxString::FromUTF8(doc), OnPane());
    track->ReleaseBusy();
    EXPECT_TRUE(opened.empty());

    KelSplashWnd::SetEnabled(true);
    KelSplashWnd::SetPictureLoader([](int) { return wxBitmap(8, 8); });
    KelSplashWnd::ShowSplash(nullptr);
    ASSERT_NE(KelSplashWnd::Current(), nullptr);
    frame->DropFile(wxString::FromUTF8(doc), OnPane());
    EXPECT_TRUE(opened.empty());
    KelSplashWnd::Current()->Destroy();
    KelSplashWnd::SetPictureLoader(nullptr);
    wxTheApp->ProcessPendingEvents();
    frame->DropFile(wxString::FromUTF8(doc), OnPane());
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrameDropTest, TheDropEventReachesTheFrameWithItsFirstFileOnly)
{
    Open();
    // The event owns its list of names.
    auto* files = new wxString[2]{wxString::FromUTF8(File("a.kel", "KEL")), wxString::FromUTF8(File("b.kel", "KEL"))};
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 2, files);
    drop.m_pos = OnPane();
    frame->GetEventHandler()->ProcessEvent(drop);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(std::filesystem::path(opened[0]).filename(), "a.kel");
}

} // namespace
