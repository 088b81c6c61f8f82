/*
 * Drives the Generate dialog through its real controls: a test prepares a document, opens the
 * dialog on it, clicks or types, and reads back the checks, the enabled states, the message and
 * the result of OK. Opening already picks the terminal and runs the check, so OK is enabled or
 * disabled before the first click. The play mode and device type given to the opening helper
 * decide which terminals are offered. Message boxes are recorded and answered from a queue, and
 * accepting a path stores its folder in the shared settings.
 */
#include "GenerateUiSupport.h"
#include "KelTestHome.h"

#include "content/generate/KelGenerateRules.h"
#include "content/generate/QuorBuildEntry.h"
#include "content/generate/ui/KelGenerateCommand.h"
#include "core/KelEdition.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>
#include <wx/button.h>

#include <memory>

namespace {

// The document starts without bitmaps or score tracks, so each test adds just the content its
// terminal depends on. The root is declared after the registry overlay and is therefore destroyed
// before it.
class GenerateDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelRegisterBitmapEvents(KelCurrentModelRegistry());
        MakeNewDocument(root);
        settings.SetEdition(kKelEditionGeneric);
        settings.SetQuorFolder(folder.out);
    }

    KelGenerateEnvironment Environment(std::int32_t edition, int playMode, int device = 0)
    {
        KelGenerateEnvironment environment;
        environment.settings = &settings;
        environment.setting = {edition, playMode, false};
        // The lambda holds its own copy of the number, so it stays valid after this method
        // returns. An answer of 0 makes the dialog report that no board is found.
        environment.queryDeviceType = [device] { return device; };
        return environment;
    }

    // The document and file name are set before InitializeDialog, which picks the terminal, fills
    // in the path and runs the check from them. The dialog works on the fixture's root, not on a
    // copy.
    std::unique_ptr<KelQuorGenerateDlg> Open(int playMode = 0, int device = 0)
    {
        auto dialog = std::make_unique<KelQuorGenerateDlg>(nullptr, Environment(16, playMode, device));
        dialog->SetDataRoot(&root);
        dialog->SetDefaultFileName("song.mmf");
        dialog->InitializeDialog();
        return dialog;
    }

    // The id must belong to a control that exists, since the window found is used directly. A
    // hidden control can still be looked up.
    bool Enabled(wxWindow& dialog, int id) { return dialog.FindWindow(id)->IsEnabled(); }
    bool Shown(wxWindow& dialog, int id) { return dialog.FindWindow(id)->IsShown(); }

    KelTestHome home;
    ProgramFolder folder;
    KelAppSettings settings{folder.dir.Path(), folder.dir.Path()};
    KelRegistryOverlay registry;
    KelDataRoot root;
    MessageBoxes boxes;
};

using D = KelQuorGenerateDlg;

TEST_F(GenerateDialog, OpensOnTheTerminalTheDocumentAsksFor)
{
    struct Case {
        const char* name;
        std::function<void(KelDataRoot&)> setup;
        int checked;
        bool passes;
    };
    // Choosing a terminal and passing the check are separate results: the track 6 case selects
    // kZu5, yet its check fails and OK stays disabled.
    const Case cases[] = {
        {"51 referred, no score track",
         [](KelDataRoot& r) {
             AddBitmaps(r, 0, 3000, 0, 51);
             KelDataAccessor(r).CheckReferredImageLimit(true);
         },
         D::kTq7, true},
        {"50 referred, no score track",
         [](KelDataRoot& r) {
             AddBitmaps(r, 0, 3000, 0, 50);
             KelDataAccessor(r).CheckReferredImageLimit(true);
         },
         D::kTq3, true},
        {"score track 6 with notes",
         [](KelDataRoot& r) {
             AddBitmaps(r, 0, 3000, 5, 1);
             AddScore(r, 6);
         },
         D::kZu5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one root. Without this reset, the 51 images of the first case would
        // still be there when the second expects 50.
        root.ResetContents();
        MakeNewDocument(root);
        c.setup(root);
        auto dialog = Open();
        EXPECT_EQ(dialog->GetId(), D::kDialogId);
        EXPECT_EQ(dialog->GetTitle(), "Generate QUOR File");
        // The checked terminal is also the only enabled one, so the user sees the choice but
        // cannot change it.
        for (const int id : {D::kTq3, D::kZu5, D::kTq7}) {
            EXPECT_EQ(Checked(*dialog, id), id == c.checked) << id;
            EXPECT_EQ(Enabled(*dialog, id), id == c.checked) << id;
        }
        // The two board terminals stay hidden in play mode 0.
        EXPECT_FALSE(Shown(*dialog, D::kTw53));
        EXPECT_FALSE(Shown(*dialog, D::kTw73));
        EXPECT_EQ(dialog->IsCheckPassed(), c.passes) << dialog->GetMessageText();
        EXPECT_EQ(Enabled(*dialog, wxID_OK), c.passes);
        EXPECT_EQ(dialog->ShowsErrorIcon(), !c.passes);
        EXPECT_EQ(ControlOf<wxTextCtrl>(*dialog, D::kOutputPath)->GetValue().utf8_string(),
                  folder.out + "/song.mmf");
        // A click on another terminal puts the check back.
        for (const int other : {D::kTq3, D::kZu5, D::kTq7}) {
            Click(*dialog, other);
            EXPECT_TRUE(Checked(*dialog, c.checked)) << other;
        }
    }
}

TEST_F(GenerateDialog, ZuFiveEmulatorRefusesTq7)
{
    AddBitmaps(root, 0, 3000, 0, 51);
    KelDataAccessor(root).CheckReferredImageLimit(true);
    // The 51 images still select kTq7, but play mode 2 does not allow it. The button keeps its
    // check while it and OK are disabled.
    auto dialog = Open(2);
    EXPECT_TRUE(Checked(*dialog, D::kTq7));
    EXPECT_FALSE(Enabled(*dialog, D::kTq7));
    EXPECT_FALSE(Enabled(*dialog, wxID_OK));
    EXPECT_NE(dialog->GetMessageText().find("  Illegal QUOR format.\r\n"), std::string::npos);
}

TEST_F(GenerateDialog, BoardModeMarksTheBoardTerminals)
{
    AddBitmaps(root, 0, 3000, 5, 1);
    AddScore(root, 6);
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    // This data item and the board mode are what differ from the track 6 case above, whose check
    // fails; here the check passes.
    auto item = std::make_unique<KelChunkBuffer>();
    item->SetType(5);
    const std::uint8_t profile[12] = {};
    item->GetBytes().Assign(profile, sizeof profile);
    // Ownership moves into the list, so item is empty from here on.
    info.dataItems.push_back(std::move(item));
    KelSetContentsInfo(root, info);

    auto dialog = Open(1, 23);
    EXPECT_TRUE(Shown(*dialog, D::kTw53));
    EXPECT_TRUE(Shown(*dialog, D::kTw73));
    EXPECT_TRUE(Checked(*dialog, D::kTw53));
    for (const int id : {D::kTq3, D::kZu5, D::kTq7, D::kTw73}) {
        EXPECT_FALSE(Enabled(*dialog, id)) << id;
        EXPECT_FALSE(Checked(*dialog, id)) << id;
    }
    EXPECT_TRUE(Enabled(*dialog, D::kTw53));
    EXPECT_TRUE(dialog->IsCheckPassed()) << dialog->GetMessageText();
    Click(*dialog, D::kTw73);
    EXPECT_TRUE(Checked(*dialog, D::kTw53));
    ASSERT_TRUE(dialog->TryOk());
    // A track 6 with notes otherwise gives index 1 and target 5. In board mode the same track
    // leads to index 3, and so to target 7.
    EXPECT_EQ(dialog->GetTerminalIndex(), 3);
    EXPECT_EQ(KelGenerateTargetOf(dialog->GetTerminalIndex()), 7);

    // Without a board nothing can be written.
    auto missing = Open(1, 0);
    // The document is the one that has just passed; only the device type changed, from 23 to 0.
    // The whole text is compared, including its \r\n line ends.
    EXPECT_EQ(missing->GetMessageText(),
              "- ERROR.\r\n  As board is not found.\r\n  QUOR cannot be generated.\r\n");
    EXPECT_FALSE(Enabled(*missing, wxID_OK));
    EXPECT_TRUE(missing->ShowsErrorIcon());
}

TEST_F(GenerateDialog, OkChecksTheOutputPath)
{
    AddBitmaps(root, 0, 3000, 5, 1);
    // The file must exist beforehand for the replace question to come up.
    KelTempDir::WriteBytes(folder.out + "/old.mmf", "old");
    struct Case {
        std::string typed;
        std::deque<int> answers;
        bool ends;
        std::vector<std::uint32_t> boxes;
        std::string path;
    };
    // The first five paths are refused with box 25048 and leave the expected path empty, which
    // skips the comparison with the control. For old.mmf the answer to 25056 decides: Cancel keeps
    // the dialog open, OK ends it.
    const Case cases[] = {
        {folder.out + "/a<b", {}, false, {25048}, ""},
        {folder.out + "/   ", {}, false, {25048}, ""},
        {folder.out + "/", {}, false, {25048}, ""},
        {folder.out + "/gone//x", {}, false, {25048}, ""},
        {folder.dir / "missing/x.mmf", {}, false, {25048}, ""},
        {folder.out + "/my song", {}, true, {}, folder.out + "/my song.mmf"},
        {folder.out + "/tune.M3F", {}, true, {}, folder.out + "/tune.M3F.mmf"},
        {folder.out + "/tune.m3f", {}, true, {}, folder.out + "/tune.m3f"},
        {folder.out + "/old.mmf", {kKelAnswerCancel}, false, {25056}, folder.out + "/old.mmf"},
        {folder.out + "/old.mmf", {kKelAnswerOk}, true, {25056}, folder.out + "/old.mmf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto dialog = Open();
        // Cleared after opening, so only boxes raised by TryOk are counted.
        boxes.shown.clear();
        boxes.answers = c.answers;
        // ChangeValue sets the text without sending a text event, unlike SetValue.
        ControlOf<wxTextCtrl>(*dialog, D::kOutputPath)->ChangeValue(wxString::FromUTF8(c.typed));
        EXPECT_EQ(dialog->TryOk(), c.ends);
        EXPECT_EQ(boxes.Ids(), c.boxes);
        if (!c.boxes.empty() && c.boxes[0] == 25048) {
            EXPECT_EQ(boxes.shown[0].icon, KelMsgIcon::Error);
        }
        if (!c.boxes.empty() && c.boxes[0] == 25056) {
            EXPECT_EQ(boxes.shown[0].caption, "Save As");
            EXPECT_EQ(boxes.shown[0].text.utf8_string(),
                      c.path + " already exists.\nDo you want to replace it?");
        }
        // The completed name is expected in the control even when the user declines to replace the
        // file.
        if (!c.path.empty()) {
            EXPECT_EQ(ControlOf<wxTextCtrl>(*dialog, D::kOutputPath)->GetValue().utf8_string(), c.path);
        }
        if (c.ends) {
            EXPECT_EQ(dialog->GetOutputPath(), c.path);
            EXPECT_EQ(settings.GetQuorFolder(), folder.out);
            // An accepted path can leave a newly created file behind, which is removed before the
            // next case. The old.mmf case must not lose its file here, as the read after the loop
            // confirms.
            std::filesystem::remove(dialog->GetCreatedFile());
        }
    }
    // Agreeing to replace only ends the dialog. The contents are written later by the command, so
    // the old bytes are still there.
    EXPECT_EQ(KelTempDir::ReadBytes(folder.out + "/old.mmf"), "old");
}

TEST_F(GenerateDialog, KeepsItsMinimumAndItsSizeBetweenOpenings)
{
    AddBitmaps(root, 0, 3000, 5, 1);
    {
        // The inner scope destroys this dialog before the next one opens, so its size has to be
        // kept somewhere that outlives it.
        auto dialog = Open();
        EXPECT_EQ(dialog->GetMinSize(), wxSize(D::kMinWidth, D::kMinHeight));
        dialog->SetSize(wxSize(300, 200));
        EXPECT_GE(dialog->GetSize().x, D::kMinWidth);
        EXPECT_GE(dialog->GetSize().y, D::kMinHeight);
        dialog->SetSize(wxSize(640, 480));
    }
    auto again = Open();
    EXPECT_EQ(again->GetSize(), wxSize(640, 480));
    const wxRect screen = wxRect(wxPoint(0, 0), wxGetDisplaySize());
    // Half of 640 by 480 is 320 by 240, so this is the middle of the window. The 2 pixels allowed
    // below absorb rounding.
    const wxPoint centre = again->GetRect().GetPosition() + wxSize(320, 240);
    EXPECT_NEAR(centre.x, screen.width / 2, 2);
    EXPECT_NEAR(centre.y, screen.height / 2, 2);
}

TEST_F(GenerateDialog, LayoutFollowsTheClientSize)
{
    AddBitmaps(root, 0, 3000, 5, 1);
    auto dialog = Open();
    // Two sizes show that the controls follow the client area instead of standing at fixed
    // positions.
    for (const wxSize size : {wxSize(500, 400), wxSize(800, 600)}) {
        SCOPED_TRACE(size.x);
        dialog->SetSize(size);
        dialog->Layout();
        const wxSize client = dialog->GetClientSize();
        const wxRect browse = dialog->FindWindow(D::kBrowse)->GetRect();
        const wxRect path = dialog->FindWindow(D::kOutputPath)->GetRect();
        const wxRect ok = dialog->FindWindow(wxID_OK)->GetRect();
        const wxRect cancel = dialog->FindWindow(wxID_CANCEL)->GetRect();
        const wxRect message = dialog->FindWindow(D::kMessage)->GetRect();
        // GetRight and GetBottom name the last pixel inside a rectangle, so 1 is added to get the
        // edge: at x 10 and width 20, GetRight is 29 and the edge is 30. The gap to the client
        // border is then exactly 10.
        EXPECT_EQ(browse.GetRight() + 1, client.x - 10);
        EXPECT_EQ(path.GetRight() + 1, browse.x - 2);
        EXPECT_EQ(cancel.GetRight() + 1, client.x - 10);
        EXPECT_EQ(cancel.GetBottom() + 1, client.y - 10);
        EXPECT_EQ(ok.GetBottom() + 1, client.y - 10);
        // Positions chain from the right: Cancel sits at the margin, OK ends 2 pixels before it,
        // and the message ends 10 pixels above OK.
        EXPECT_EQ(ok.GetRight() + 1, cancel.x - 2);
        EXPECT_EQ(message.GetRight() + 1, client.x - 10);
        EXPECT_EQ(message.GetBottom() + 1, ok.y - 10);
    }
    auto* message = ControlOf<wxTextCtrl>(*dialog, D::kMessage);
    EXPECT_FALSE(message->IsEditable());
    EXPECT_TRUE(message->IsMultiLine());
    // A fixed-width font keeps the indented lines of the check's message aligned.
    EXPECT_TRUE(message->GetFont().IsFixedWidth());
}

} // namespace
