// The main frame's imports: the AAC import in board mode (the file dialog and the confirmation answered
// by the test) and its refusals.
#include "tests/mainframe/FrameTestSupport.h"

#include "app/dialogs/KelConfirmDialogs.h"
#include "core/accessor/KelDataAccessor.h"
#include "sound/KelAacDataList.h"
#include "sound/KelSoundParts.h"
#include "tests/support/AdtsFrames.h"

#include <wx/checkbox.h>
#include <wx/filename.h>

namespace {

// Runs the import commands with both dialogs answered by the test. The path comes from chosen and
// the button from answer, while the vectors keep what was asked and shown for the tests to
// compare.
class FrameImportTest : public FrameCommandsTest {
protected:
    void SetUp() override
    {
        FrameCommandsTest::SetUp();
        // Set before the tests call Open, because the menu's import items depend on the play mode
        // when the frame is made.
        context.playMode = 1;
        player.deviceType = 35;
        context.chooseFile = [this](const wxString& filter, const wxString& extension) {
            filters.push_back(filter.utf8_string() + " " + extension.utf8_string());
            // Read through this at the time of the call, so a test can set chosen after SetUp has
            // installed the function.
            return wxString::FromUTF8(chosen);
        };
        context.runModal = [this](wxDialog& dialog) {
            shown.push_back(dialog.GetId());
            if (auto* confirm = dynamic_cast<KelImportConfirmDlg*>(&dialog)) {
                // The dialog is not really shown, so the data transfer and the init event that
                // showing it would bring are done by hand. Title, text and boxes are read after
                // that.
                confirm->TransferDataToWindow();
                wxInitDialogEvent init(dialog.GetId());
                confirm->GetEventHandler()->ProcessEvent(init);
                captions.push_back(confirm->GetTitle().utf8_string());
                texts.push_back(confirm->GetShownText().utf8_string());
                for (auto option : {KelImportConfirmDlg::kContents, KelImportConfirmDlg::kClearPlay,
                                    KelImportConfirmDlg::kClearGraphics}) {
                    enabled.push_back(confirm->GetBox(option)->IsEnabled());
                    ticked.push_back(confirm->GetBox(option)->GetValue());
                }
            }
            return answer;
        };
    }
    std::string chosen;
    int answer = wxID_OK;
    std::vector<std::string> filters;
    std::vector<int> shown;
    std::vector<std::string> captions;
    std::vector<std::string> texts;
    std::vector<bool> enabled;
    std::vector<bool> ticked;
};

TEST_F(FrameImportTest, AnAdtsFileInBoardModeMakesTheAacTrack)
{
    chosen = m_home / "tune.aac";
    const std::vector<std::uint8_t> adts = MakeAdtsFrames(40, 4, 2);
    KelTempDir::WriteBytes(chosen, std::string(adts.begin(), adts.end()));
    Open();
    ASSERT_NE(frame->GetMenuBar()->FindItem(kCmdImportAac), nullptr) << "board mode keeps the item";
    ASSERT_TRUE(Enabled(kCmdImportAac));
    Command(kCmdImportAac);
    EXPECT_EQ(filters.size(), 1u);
    EXPECT_EQ(shown, std::vector<int>{101});
    EXPECT_EQ(captions, std::vector<std::string>{"Import AAC file"});
    EXPECT_EQ(texts, std::vector<std::string>{"Import?"});
    // The order is that of the loop in SetUp: contents, clear play, clear graphics. All three
    // boxes are grey for this file.
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false}));
    KelTrack* aac = root.FindTrackOfType(kKelTrackTypeAac);
    ASSERT_NE(aac, nullptr);
    ASSERT_NE(KelAacDataListOf(root).GetAt(0), nullptr);
    EXPECT_TRUE(KelAacDataListOf(root).GetAt(0)->HasBytes());
    EXPECT_EQ(settings->GetLastFolder(), wxFileName(wxString::FromUTF8(chosen)).GetPath().utf8_string());
    EXPECT_FALSE(frame->IsImporting());

    // A second import replaces the data; the track stays the one track.
    const KelAacData* first = KelAacDataListOf(root).GetAt(0);
    Command(kCmdImportAac);
    EXPECT_NE(KelAacDataListOf(root).GetAt(0), first);
    EXPECT_EQ(root.FindTrackOfType(kKelTrackTypeAac), aac);
}

TEST_F(FrameImportTest, RefusalsChangeNothing)
{
    chosen = m_home / "tune.aac";
    const std::vector<std::uint8_t> adts = MakeAdtsFrames(40, 4, 2);
    KelTempDir::WriteBytes(chosen, std::string(adts.begin(), adts.end()));
    Open();
    // An editor holds a track.
    KelDataAccessor(root).EnsureGraphicsTrack();
    KelTrack* held = root.FindTrackOfType(kKelTrackTypeGraphics);
    ASSERT_NE(held, nullptr);
    // Holds the track as an open editor would, which makes the import refuse with message 20005.
    // It is released before the checks, so the next import is refused for its own reason or not at
    // all.
    held->AddBusy();
    Command(kCmdImportAac);
    held->ReleaseBusy();
    EXPECT_EQ(messages, std::vector<std::uint32_t>{20005});
    // Cancelled confirmation.
    messages.clear();
    answer = wxID_CANCEL;
    Command(kCmdImportAac);
    EXPECT_EQ(root.FindTrackOfType(kKelTrackTypeAac), nullptr);
    // An audio track makes the document unsuitable: the item is grey and the command says why.
    answer = wxID_OK;
    root.AddTrackTail(root.CreateTrack(kKelTrackTypeAudio, true), false);
    EXPECT_FALSE(Enabled(kCmdImportAac));
    // The command is run directly, because a grey menu row would not let it through and the
    // message that explains the refusal would not appear.
    frame->RunFrameCommand(kCmdImportAac);
    EXPECT_EQ(messages, std::vector<std::uint32_t>{20016});
    EXPECT_EQ(root.FindTrackOfType(kKelTrackTypeAac), nullptr);
}

TEST_F(FrameImportTest, OutsideBoardModeTheAacItemsAreAbsent)
{
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        context.playMode = mode;
        // The frame is made anew for each mode, since the check is on whether the items are in the
        // menu and not on their greying.
        Reopen();
        for (int id : {kCmdImportAac, kCmdDeleteAac, kCmdAacInformation}) {
            EXPECT_EQ(frame->GetMenuBar()->FindItem(id), nullptr) << id;
        }
    }
}

} // namespace
