// The main frame's menu commands: planes, zoom, the lower row's display kind, the windows other
// folders register, the text export, the help files, Delete Play Information and the quantize check box.
#include "tests/mainframe/FrameTestSupport.h"

#include "app/bars/KelMainDialogBars.h"
#include "app/bars/KelToolBarBase.h"
#include "app/commands/KelWindowOpeners.h"
#include "app/dialogs/KelConfirmDialogs.h"
#include "app/mainframe/KelPanePlaceholder.h"
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelDocumentHost.h"
#include "core/KelViewHint.h"
#include "core/accessor/KelDataAccessor.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelTextEvent.h"
#include "tests/mainframe/KelModalAnswer.h"

#include <wx/checkbox.h>
#include <wx/statusbr.h>
#include <wx/frame.h>

#include <fstream>
#include <sstream>

namespace {

// Works on the base fixture's data root and frame. The helpers below put tracks and blocks
// straight into the root, so a test can fill it before or after Open.
class FrameMenuTest : public FrameCommandsTest {
protected:
    void TearDown() override
    {
        // The openers are registered for the whole program and some refer to a test's local
        // counter. Left in place, a later test could call one after that counter is gone.
        for (int id : {kCmdWipeEdit, kCmdEditUserFont, kCmdFileInformation}) {
            KelWindowOpeners::Unregister(id);
        }
        FrameCommandsTest::TearDown();
    }
    KelGraphicsTrack* GraphicsTrack()
    {
        // Makes the track when the root has none and otherwise finds the existing one, so tests
        // call this again simply to reach the track.
        KelDataAccessor(root).EnsureGraphicsTrack();
        return dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
    }
    // Builds a block 3000 long that holds the texts in the order given. The block gets its events
    // before it goes into the track, and nothing here deletes the objects, which are handed over
    // to the block and the track.
    KelGraphicsBlock* AddTextBlock(std::uint32_t time, const std::vector<std::string>& texts)
    {
        KelGraphicsTrack* track = GraphicsTrack();
        auto* block = new KelGraphicsBlock(&root, track, time, 3000);
        for (const std::string& text : texts) {
            auto* event = new KelTextEvent(&root, block);
            event->SetText(text);
            block->InsertEventSorted(event, false, false);
        }
        track->InsertEntrySorted(block, false);
        return block;
    }
};

TEST_F(FrameMenuTest, PlanesToggleTheirBitsOfTheDataRootsMask)
{
    Open();
    const std::uint32_t start = root.GetPlaneMask();
    const std::pair<int, std::uint32_t> planes[] = {{kCmdPlane0, 1}, {kCmdPlane1, 2}, {kCmdPlane2, 4}};
    for (const auto& [command, bit] : planes) {
        SCOPED_TRACE(command);
        Command(command);
        // Works from whatever mask the root starts with. From 7, for example, kCmdPlane1 gives 7 ^
        // 2 = 5, and the second command gives 7 again.
        EXPECT_EQ(root.GetPlaneMask(), start ^ bit);
        // The check marks are brought up to date by this call, so it has to come before IsChecked.
        frame->UpdateWindowUI();
        EXPECT_EQ(frame->GetMenuBar()->IsChecked(command), (root.GetPlaneMask() & bit) != 0);
        Command(command);
        EXPECT_EQ(root.GetPlaneMask(), start);
    }
}

TEST_F(FrameMenuTest, ZoomInAndOutStayWithinOneAndTheMaximum)
{
    Open();
    const int max = frame->GetPane01()->GetTimeScale().GetMaxZoom();
    // The limit of 200 keeps the test from running forever if the command does not turn grey at
    // the end of the range.
    for (int i = 0; i < 200 && Enabled(kCmdZoomIn); ++i) {
        Command(kCmdZoomIn);
    }
    EXPECT_EQ(frame->GetZoom(), 1);
    Command(kCmdZoomIn); // grey: nothing
    EXPECT_EQ(frame->GetZoom(), 1);
    for (int i = 0; i < 200 && Enabled(kCmdZoomOut); ++i) {
        Command(kCmdZoomOut);
        EXPECT_LE(frame->GetZoom(), max);
    }
    EXPECT_EQ(frame->GetZoom(), max);
    // The lower pane has its own time scale, which must have followed the frame to the same zoom.
    EXPECT_EQ(frame->GetPane11()->GetTimeScale().GetZoom(), max);
    EXPECT_FALSE(Enabled(kCmdZoomOut));
}

TEST_F(FrameMenuTest, PianoRollDisplayTwiceRebuildsTheLowerRowOnce)
{
    Open();
    Command(kCmdPianoRollDisplay);
    Command(kCmdPianoRollDisplay);
    // The second command finds the piano roll already shown and must not build the row again; a
    // rebuild at each command would give 2.
    EXPECT_EQ(frame->GetDisplayRebuildCount(), 1);
    EXPECT_EQ(frame->GetPane11()->GetDisplayKind(), KelPanePlaceholder::kKindPianoRoll);
    EXPECT_EQ(frame->GetPane10()->GetViewName(), "KelTrackPianoRollInfoView");
    EXPECT_TRUE(frame->GetBarManager().GetPane(frame->GetBar(kBarScoreTrackSelect)).IsShown());
    frame->UpdateWindowUI();
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(kCmdPianoRollDisplay));
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(kCmdChartDisplay));
    Command(kCmdChartDisplay);
    EXPECT_EQ(frame->GetDisplayRebuildCount(), 2);
    EXPECT_EQ(frame->GetPane11()->GetViewName(), "KelTrackChartView");
    // The track selection bar belongs to the piano roll, so it goes away again with the change to
    // the chart.
    EXPECT_FALSE(frame->GetBarManager().GetPane(frame->GetBar(kBarScoreTrackSelect)).IsShown());
}

TEST_F(FrameMenuTest, AWindowWithoutItsOpenerIsGreyAndAStandInOpenerEnablesItByItsRule)
{
    Open();
    EXPECT_FALSE(Enabled(kCmdWipeEdit));
    int opened = 0;
    KelWindowOpeners::Register(kCmdWipeEdit, [&opened](const KelWindowOpenContext& c) -> wxWindow* {
        ++opened;
        return new wxFrame(c.frame, wxID_ANY, "wipe");
    });
    // The rule: at least one block.
    EXPECT_FALSE(Enabled(kCmdWipeEdit));
    AddTextBlock(0, {"a"});
    EXPECT_TRUE(Enabled(kCmdWipeEdit));
    Command(kCmdWipeEdit);
    wxWindow* first = frame->GetOpenedWindow(kCmdWipeEdit);
    ASSERT_NE(first, nullptr);
    // A second open leaves one editor: the first goes.
    Command(kCmdWipeEdit);
    // Lets queued events run before the windows are compared. From here on first is compared as an
    // address and not used as a window.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(opened, 2);
    EXPECT_NE(frame->GetOpenedWindow(kCmdWipeEdit), nullptr);
    EXPECT_NE(frame->GetOpenedWindow(kCmdWipeEdit), first);
}

TEST_F(FrameMenuTest, EditUserFontIsGreyInTheEditionsWithoutUserCharacters)
{
    // An opener is registered for all the editions, so a grey row in the loop comes from the
    // edition and not from a missing window.
    KelWindowOpeners::Register(kCmdEditUserFont,
                               [](const KelWindowOpenContext& c) -> wxWindow* { return new wxFrame(c.frame, wxID_ANY, "font"); });
    const std::pair<int, bool> editions[] = {{16, false}, {33, true}, {34, true}, {35, true}, {48, false}, {64, false}};
    for (const auto& [edition, enabled] : editions) {
        SCOPED_TRACE(edition);
        UseEdition(edition);
        // The frame is made again after each change of edition, so the row is judged in a frame
        // that started with it.
        Reopen();
        EXPECT_EQ(Enabled(kCmdEditUserFont), enabled);
    }
    // Open, it is grey; a second open brings it to the front instead of making another.
    Command(kCmdEditUserFont);
    EXPECT_FALSE(Enabled(kCmdEditUserFont));
}

TEST_F(FrameMenuTest, TextExportWritesEachBlocksTextsAndSaysWhenItCannotWrite)
{
    AddTextBlock(0, {"one", "two"});
    AddTextBlock(4000, {"three"});
    Open();
    EXPECT_FALSE(Enabled(kCmdExportText)) << "the graphics track is not selected";
    GraphicsTrack()->SetSelected(true);
    EXPECT_TRUE(Enabled(kCmdExportText));
    const std::string path = m_home / "out.txt";
    ASSERT_TRUE(frame->WriteTextExport(path));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Each text ends its line and each block is followed by an empty line, the last one included.
    EXPECT_EQ(text.str(), "one\ntwo\n\nthree\n\n");
    EXPECT_TRUE(messages.empty());
    // The folder does not exist and opening a file does not create it, so the write fails. This
    // way in also reports the failure, with message 25048.
    EXPECT_FALSE(frame->ExportTextTo(m_home / "no-such-folder/out.txt"));
    EXPECT_EQ(messages, std::vector<std::uint32_t>{25048});
}

TEST_F(FrameMenuTest, HelpAndLinksLookAtTheFileFirst)
{
    std::vector<std::string> launched;
    bool launchAnswer = true;
    // Captures launchAnswer by reference, so the launcher can be made to fail later without
    // installing another function.
    context.launch = [&](const std::string& url) {
        launched.push_back(url);
        return launchAnswer;
    };
    Open();
    const std::string folder = settings->GetEditionDir();
    // Missing: the launcher is not even asked.
    Command(kCmdHelp);
    Command(kCmdLinks);
    EXPECT_EQ(messages, (std::vector<std::uint32_t>{25004, 25005}));
    EXPECT_TRUE(launched.empty());

    messages.clear();
    KelTempDir::WriteBytes(std::filesystem::path(folder) / "VOSK_UM_EN.pdf", "%PDF");
    KelTempDir::WriteBytes(std::filesystem::path(folder) / "help/links.html", "<html/>");
    Command(kCmdHelp);
    Command(kCmdLinks);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(launched, (std::vector<std::string>{"file://" + folder + "/VOSK_UM_EN.pdf",
                                                 "file://" + folder + "/help/links.html"}));
    // The file is there but the launcher fails, which gives the same message as the missing file
    // did.
    launchAnswer = false;
    Command(kCmdHelp);
    EXPECT_EQ(messages, std::vector<std::uint32_t>{25004});
}

TEST_F(FrameMenuTest, DeletePlayInformationAsksWithItsDialogAndKeepsOnlyTheGraphicsTrack)
{
    AddTextBlock(0, {"kept"});
    // With the graphics track made by AddTextBlock the root now has four tracks, the count that
    // must survive Cancel.
    for (std::uint32_t type : {kKelTrackTypeScore, kKelTrackTypeAudio, kKelTrackTypeMaster}) {
        root.AddTrackTail(root.CreateTrack(type, true), false);
    }
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    // The imported file's name stands for the information that goes with the play tracks: it shows
    // in the status bar first and must be empty after the deletion.
    info.importedFileName = "song.mmf";
    KelSetContentsInfo(root, info);
    Open();
    ASSERT_TRUE(Enabled(kCmdDeletePlayInformation));
    frame->ShowContentsStatus();
    EXPECT_EQ(frame->GetMainStatusBar()->GetStatusText(1), "song.mmf");

    // Cancel changes nothing.
    KelAnswerNextModal(wxID_CANCEL);
    Command(kCmdDeletePlayInformation);
    EXPECT_EQ(root.GetTrackCount(), 4);

    wxString title;
    int dialogId = 0;
    // The function is given the dialog while it still exists, so title and id are copied out here
    // for the checks below.
    KelAnswerNextModal(wxID_OK, [&](wxDialog& dialog) {
        title = dialog.GetTitle();
        dialogId = dialog.GetId();
    });
    Command(kCmdDeletePlayInformation);
    EXPECT_EQ(dialogId, 2018);
    EXPECT_EQ(title, "VOSK");
    ASSERT_EQ(root.GetTrackCount(), 1);
    EXPECT_EQ(root.GetTrack(0)->GetTypeCode(), kKelTrackTypeGraphics);
    EXPECT_EQ(root.GetTrack(0)->GetEntryCount(), 1);
    KelGetContentsInfo(root, info);
    EXPECT_EQ(info.importedFileName, "");
    EXPECT_EQ(frame->GetMainStatusBar()->GetStatusText(1), "");
    // Only the graphics track is left, so there is no more play information to delete.
    EXPECT_FALSE(Enabled(kCmdDeletePlayInformation));
}

TEST_F(FrameMenuTest, TheQuantizeCheckBoxSetsTheValueOfTheTimeModeAndWritesIt)
{
    // Written before the frame opens. This is the value kept for when the box is ticked, while the
    // value in force is written under the other key, Quantize Meter.
    settings->WriteIniInt("Main Window", "Real Quantize Meter", 8);
    Open();
    auto* box = wxDynamicCast(frame->GetQuantizeBar()->FindWindow(kCmdQuantizeSwitch), wxCheckBox);
    ASSERT_NE(box, nullptr);
    // SetValue does not send an event, so the click's event is built and sent by hand after it.
    box->SetValue(true);
    wxCommandEvent ticked(wxEVT_CHECKBOX, kCmdQuantizeSwitch);
    ticked.SetEventObject(box);
    ticked.SetInt(1);
    box->GetEventHandler()->ProcessEvent(ticked);
    EXPECT_EQ(root.GetQuantizeMeter(), 8);
    // The default given here is 0 and further down it is 8, the opposite of what is expected each
    // time, so a key that was not written fails the check.
    EXPECT_EQ(settings->ReadIniInt("Main Window", "Quantize Meter", 0), 8);
    EXPECT_TRUE(box->GetValue());
    box->SetValue(false);
    // The event is sent again with its value still 1, yet the meter goes to 0: the state of the
    // box decides and not the event.
    box->GetEventHandler()->ProcessEvent(ticked);
    EXPECT_EQ(root.GetQuantizeMeter(), 0);
    EXPECT_EQ(settings->ReadIniInt("Main Window", "Quantize Meter", 8), 0);
}

} // namespace

namespace {

TEST_F(FrameMenuTest, TheFileInformationWindowComesBackWhenItWasOpenAtTheLastClose)
{
    int opened = 0;
    KelWindowOpeners::Register(kCmdFileInformation, [&opened](const KelWindowOpenContext& c) -> wxWindow* {
        ++opened;
        auto* window = new wxFrame(c.frame, wxID_ANY, "file information");
        // The window has to be visible, because SaveLayoutAndSettings stores that state and the
        // next frame reopens the window by it.
        window->Show();
        return window;
    });
    Open();
    EXPECT_EQ(opened, 0);
    Command(kCmdFileInformation);
    EXPECT_EQ(opened, 1);
    // A second choice brings the same window forward.
    Command(kCmdFileInformation);
    EXPECT_EQ(opened, 1);
    frame->SaveLayoutAndSettings();
    EXPECT_EQ(settings->ReadIniInt("File Info dialog", "IsVisible", 0), 1);
    Reopen();
    // One opening by the command and one by the new frame. The second choice of the command did
    // not add to the count.
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(player.Take().front(), "load settings");
}

} // namespace

namespace {

TEST_F(FrameMenuTest, AnEmptyRecentFilesListShowsOneGreyLine)
{
    Open();
    wxMenu* recent = frame->GetRecentFileMenu();
    ASSERT_EQ(recent->GetMenuItemCount(), 1u);
    wxMenuItem* line = recent->FindItemByPosition(0);
    EXPECT_FALSE(line->IsEnabled());
    EXPECT_EQ(line->GetItemLabelText(), "(No recent files)");

    const std::string file = m_home / "song.kel";
    manager.GetFileHistory()->AddFileToHistory(wxString::FromUTF8(file));
    // The list is filled when its menu opens, so that event is sent by hand. The count stays 1
    // because the file takes the place of the grey line.
    wxMenuEvent opened(wxEVT_MENU_OPEN, 0, recent);
    frame->GetEventHandler()->ProcessEvent(opened);
    ASSERT_EQ(recent->GetMenuItemCount(), 1u);
    EXPECT_TRUE(recent->FindItemByPosition(0)->GetItemLabelText().Contains("song.kel"));
    // Takes the file out again, so the history is left as empty as the test found it.
    manager.GetFileHistory()->RemoveFileFromHistory(0);
}

TEST_F(FrameMenuTest, ToolBarButtonsOfCommandsNotBuiltAreGreyFromTheStart)
{
    Open();
    auto* bar = dynamic_cast<KelToolBarBase*>(frame->GetBar(kBarMainTool));
    ASSERT_NE(bar, nullptr);
    // No update pass is asked for between Open and this check, so the button must already be grey
    // from the way the bar is set up.
    EXPECT_FALSE(bar->GetToolEnabled(kCmdGenerateQuor));
    EXPECT_FALSE(Enabled(kCmdGenerateQuor));
}

} // namespace

namespace {

// Each hint of the data root with the link and context the root carried when it was sent.
class LinkRecordingHost : public KelDocumentHost {
public:
    // Puts itself in as the root's document and takes itself out when it is destroyed, so it must
    // not outlive the root. Hints sent before it is made are not recorded.
    explicit LinkRecordingHost(KelDataRoot& root) : m_root(root) { root.SetDocument(this); }
    ~LinkRecordingHost() override { m_root.SetDocument(nullptr); }
    void UpdateAllViews(const KelViewHint& hint) override
    {
        // Link and context are copied at the moment of the hint, because the root gets its old
        // ones back when the edit ends.
        seen.push_back({hint.GetCode(), m_root.GetOwnerLink(), m_root.GetCurrentContext()});
    }
    void SetModifiedFlag(bool) override {}

    struct Seen {
        std::uint32_t code;
        KelLinkValue link;
        std::uint32_t context;
    };
    std::vector<Seen> seen;

private:
    KelDataRoot& m_root;
};

TEST_F(FrameMenuTest, TheFramesEditsCarryItsOwnLinkAndGiveTheOldOneBack)
{
    AddTextBlock(0, {"kept"});
    root.AddTrackTail(root.CreateTrack(kKelTrackTypeScore, true), false);
    Open();
    const KelLinkValue frameLink = frame->GetOwnerLink().GetOwnerLink();
    // A link of 0 would make the comparisons below worthless, as an edit without an owner could
    // match it too.
    ASSERT_NE(frameLink, 0u);
    const KelLinkValue before = root.GetOwnerLink();
    LinkRecordingHost host(root);

    KelAnswerNextModal(wxID_OK);
    Command(kCmdDeletePlayInformation);
    // Without a hint the loop below would check nothing and pass, so an empty record stops the
    // test.
    ASSERT_FALSE(host.seen.empty());
    for (const LinkRecordingHost::Seen& seen : host.seen) {
        SCOPED_TRACE(seen.code);
        EXPECT_EQ(seen.link, frameLink);
        EXPECT_EQ(seen.context, 0u);
    }
    EXPECT_EQ(root.GetOwnerLink(), before) << "given back at the end";
}

TEST_F(FrameMenuTest, TheTextImportEditsInTheImportContextAndRefreshesInTheNormalOne)
{
    const std::string path = m_home / "notes.txt";
    // The empty line separates two blocks, which gives the entry count of 2 expected below.
    KelTempDir::WriteBytes(path, "one\n\ntwo\n");
    context.chooseFile = [path](const wxString&, const wxString&) { return wxString::FromUTF8(path); };
    context.runModal = [](wxDialog&) { return wxID_OK; };
    // Makes the graphics track before the frame opens, so the import has a track to put its blocks
    // into.
    GraphicsTrack();
    Open();
    const KelLinkValue frameLink = frame->GetOwnerLink().GetOwnerLink();
    LinkRecordingHost host(root);
    Command(kCmdImportText);
    ASSERT_EQ(GraphicsTrack()->GetEntryCount(), 2);
    ASSERT_FALSE(host.seen.empty());
    EXPECT_EQ(host.seen.back().code, kKelHintRefreshAll);
    EXPECT_EQ(host.seen.back().context, 0u);
    for (const LinkRecordingHost::Seen& seen : host.seen) {
        SCOPED_TRACE(seen.code);
        EXPECT_EQ(seen.link, frameLink);
        // The last hint, the refresh, is told apart by its address because an earlier hint could
        // have the same code. The hints before it belong to the import and carry its context.
        if (&seen != &host.seen.back()) {
            EXPECT_EQ(seen.context, CMainFrame::kImportContext);
        }
    }
    EXPECT_EQ(root.GetCurrentContext(), 0u);
}

TEST_F(FrameMenuTest, PageMagnificationIsKeptByThePagePaneAndChecked)
{
    Open();
    const int commands[] = {kCmdPageZoom1, kCmdPageZoom2, kCmdPageZoom3, kCmdPageZoom4};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(Enabled(commands[n - 1]));
        Command(commands[n - 1]);
        EXPECT_EQ(frame->GetPane00()->GetMagnification(), n);
        frame->UpdateWindowUI();
        // Looks at all four rows after each command, so a mark left behind on the earlier
        // magnification is noticed as well.
        for (int other = 1; other <= 4; ++other) {
            EXPECT_EQ(frame->GetMenuBar()->IsChecked(commands[other - 1]), other == n);
        }
    }
}

} // namespace
